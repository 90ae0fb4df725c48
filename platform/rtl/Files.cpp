/*
 * Answers questions about files and takes exclusive hold of them through Qt and POSIX calls. File
 * names given by callers pass through LocalFileName first. FileCanOpenForWrite and TExclusiveFile
 * follow the same sequence: test the permission bits, open without creating, then let a
 * non-blocking flock decide.
 */
#include "platform/rtl/Files.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SystemPaths.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray NativeName(const QString &fileName)
{
    return QFile::encodeName(LocalFileName(fileName));
}

// Opens without creating; -1 when the file does not open.
int OpenExisting(const QString &fileName, int flags)
{
    // Without O_CLOEXEC a program started by this one would inherit the descriptor, and its copy
    // would keep the lock alive after Close.
    return ::open(NativeName(fileName).constData(), flags | O_CLOEXEC | O_NOCTTY);
}

} // namespace

bool FileExists(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(LocalFileName(fileName));
    return info.exists() && !info.isDir();
}

bool ForceDirectories(const QString &folder)
{
    if (folder.isEmpty())
        throw EInOutError(QStringLiteral("Unable to create directory"));
    return QDir().mkpath(LocalFileName(folder));
}

QString ExeName()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

bool FileIsReadOnly(const QString &fileName)
{
    struct stat status {};
    if (::stat(NativeName(fileName).constData(), &status) != 0)
        return false;
    // One write bit is enough to make the file writable here: mode 0444 is read-only, 0464 is not.
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool FileCanOpenForWrite(const QString &fileName)
{
    if (FileIsReadOnly(fileName))
        return false;
    const int handle = OpenExisting(fileName, O_WRONLY);
    if (handle < 0)
        return false;
    // A shared lock is refused only while another opening holds the file exclusively.
    const bool free = ::flock(handle, LOCK_SH | LOCK_NB) == 0;
    ::close(handle);
    return free;
}

TExclusiveFile::TExclusiveFile(const QString &fileName)
{
    if (FileIsReadOnly(fileName))
        return;
    const int handle = OpenExisting(fileName, O_RDWR);
    if (handle < 0)
        return;
    // The lock belongs to this opening, not to the process, so a second object in the same program
    // is refused too.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return;
    }
    FHandle = handle;
}

TExclusiveFile::~TExclusiveFile()
{
    Close();
}

void TExclusiveFile::Close()
{
    if (FHandle < 0)
        return;
    ::close(FHandle);
    // Makes a repeated Close, or the destructor after it, do nothing; the system may have reused
    // the number.
    FHandle = -1;
}
