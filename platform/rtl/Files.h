#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QString>

// File services of the run-time library. Names under the suite's system folder are
// mapped under the settings folder (SystemPaths.h); every other name is used as given.

// True for an existing file (not a folder).
PLATFORM_API bool FileExists(const QString &fileName);

// Creates the folder with every missing parent; true when it exists afterwards. An
// empty name raises EInOutError.
PLATFORM_API bool ForceDirectories(const QString &folder);

// The full file name of the running program's executable.
PLATFORM_API QString ExeName();

// A file carries the read-only attribute when nobody may write it. The attribute
// holds for every process, the superuser's too, as it does on the suite's platform.
PLATFORM_API bool FileIsReadOnly(const QString &fileName);

// True when the existing file can be opened for writing: it is not read-only and no
// other program holds it opened exclusively (TExclusiveFile). Nothing is written.
PLATFORM_API bool FileCanOpenForWrite(const QString &fileName);

// An existing file opened for reading and writing with no sharing allowed: while it is
// open, no other TExclusiveFile, in this or another process, opens the same file, and
// FileCanOpenForWrite reports it as taken. The lock is an advisory one (flock), the
// form that programs on this system agree on. A read-only file does not open.
class PLATFORM_API TExclusiveFile
{
public:
    explicit TExclusiveFile(const QString &fileName);
    ~TExclusiveFile();

    TExclusiveFile(const TExclusiveFile &) = delete;
    TExclusiveFile &operator=(const TExclusiveFile &) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    void Close();

private:
    int FHandle = -1;
};
