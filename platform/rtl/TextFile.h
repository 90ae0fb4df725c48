#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QFile>
#include <QString>

// The platform's text file: a name is assigned, the file is opened for output
// (Rewrite creates or empties it, Append adds to its end and creates it when missing),
// lines are written in the system's 8-bit code page (Windows-1252), each ended by a
// carriage return and a line feed, and the file is closed. Every operation checks its
// input/output result: writing to or closing a file that is not open, or a failed
// opening or write, raises EInOutError.
class PLATFORM_API TTextFile
{
public:
    TTextFile() = default;
    ~TTextFile();

    TTextFile(const TTextFile &) = delete;
    TTextFile &operator=(const TTextFile &) = delete;

    // Names under the suite's system folder are mapped under the settings folder.
    void AssignFile(const QString &fileName);
    const QString &FileName() const { return FFileName; }

    void Rewrite();
    void Append();
    void WriteLn(const QString &line);
    void CloseFile();

    bool IsOpen() const { return FFile.isOpen(); }

private:
    void OpenForOutput(QIODevice::OpenMode mode);

    QString FFileName;
    QFile FFile;
};

// The text in the Western 8-bit code page (Windows-1252); a character it lacks is
// written as "?".
PLATFORM_API QByteArray ToWindows1252(const QString &text);
