#include "platform/oleauto/ComObj.h"

#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <dlfcn.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

#include <map>
#include <optional>

namespace {

constexpr const char *EntryPointName = "ReinpayCreateServerObject";
using TCreateServerObject = IDispatch *(*)(const char16_t *progId);

struct TServerEntry
{
    QString ProgId;
    QString ClassGuid;
    QString LibraryPath;
};

thread_local int ApartmentCount = 0;

// The registry named by REINPAY_REGISTRY, else servers.reg beside the executable. Asked
// for at every activation, so the last answer is kept for the same setting.
QString RegistryPath()
{
    static QMutex mutex;
    static std::optional<QByteArray> lastSetting;
    static QString lastPath;
    QMutexLocker lock(&mutex);
    const char *setting = getenv("REINPAY_REGISTRY");
    const QByteArray current = setting && *setting ? QByteArray::fromRawData(setting, qsizetype(strlen(setting)))
                                                   : QByteArray();
    if (lastSetting && *lastSetting == current)
        return lastPath;
    if (!current.isEmpty()) {
        lastPath = QFile::decodeName(current);
    } else {
        const QFileInfo exe(QStringLiteral("/proc/self/exe"));
        lastPath = QFileInfo(exe.symLinkTarget()).absolutePath() + QStringLiteral("/servers.reg");
    }
    lastSetting = QByteArray(current.constData(), current.size());
    return lastPath;
}

bool IsClassGuid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return pattern.match(text).hasMatch();
}

QList<TServerEntry> ParseRegistry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot read the server registry '%1': %2")
                            .arg(path, file.errorString()));
    const QDir folder = QFileInfo(path).absoluteDir();
    QList<TServerEntry> entries;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() != 3 || parts.at(0).trimmed().isEmpty()
            || !IsClassGuid(parts.at(1).trimmed()) || parts.at(2).trimmed().isEmpty())
            throw Exception(QStringLiteral("Malformed server registry line %1 in '%2': "
                                           "expected ProgId;{GUID};library-file")
                                .arg(lineNumber)
                                .arg(path));
        entries.append({parts.at(0).trimmed(), parts.at(1).trimmed(),
                        QDir::cleanPath(folder.absoluteFilePath(parts.at(2).trimmed()))});
    }
    return entries;
}

// Which version of the registry file was read: a changed file differs in one of these.
struct TRegistryVersion
{
    QString Path;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;
    timespec Modified{};

    bool operator==(const TRegistryVersion &other) const
    {
        return Path == other.Path && Device == other.Device && Inode == other.Inode && Size == other.Size
            && Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// A file's modification time moves in steps of a clock tick: a file changed within
// the tick of the time it was read may look unchanged afterwards. Without a watch, a
// version this close to its reading is read again at every activation.
constexpr qint64 TimestampTrustNs = 1000000000;

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Tells, with one read of pending events and no look-up of the path, whether the
// registry file may have changed since the watch began: written in place, replaced,
// moved or removed. Any doubt counts as a change.
class TRegistryWatch
{
public:
    ~TRegistryWatch() { Stop(); }

    // Begins a new watch; false when the system offers none.
    bool Start(const QString &path)
    {
        Stop();
        const QFileInfo info(path);
        FName = QFile::encodeName(info.fileName());
        FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FFd < 0)
            return false;
        constexpr uint32_t content = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
        FFolder = inotify_add_watch(FFd, QFile::encodeName(info.absolutePath()).constData(),
                                    content | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                        | IN_DELETE_SELF | IN_MOVE_SELF);
        // The file itself as well, for a registry reached through a link.
        FFile = inotify_add_watch(FFd, QFile::encodeName(path).constData(), content | IN_DELETE_SELF | IN_MOVE_SELF);
        if (FFolder < 0 || FFile < 0) {
            Stop();
            return false;
        }
        return true;
    }

    bool Unchanged()
    {
        if (FFd < 0)
            return false;
        // Most often nothing is pending: one question, no events to copy.
        int pending = 0;
        if (ioctl(FFd, FIONREAD, &pending) == 0 && pending == 0)
            return true;
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        while (true) {
            const ssize_t size = read(FFd, buffer, sizeof buffer);
            if (size < 0)
                return errno == EAGAIN && !changed;
            if (size == 0)
                return false;
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                changed = changed || !OtherFileOfTheFolder(*event);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    bool OtherFileOfTheFolder(const inotify_event &event) const
    {
        return event.wd == FFolder && event.len > 0 && !(event.mask & IN_Q_OVERFLOW)
            && FName != QByteArray(event.name);
    }

    void Stop()
    {
        if (FFd >= 0)
            close(FFd);
        FFd = FFolder = FFile = -1;
    }

    int FFd = -1;
    int FFolder = -1;
    int FFile = -1;
    QByteArray FName;
};

// The registry is parsed once for each version of its file, so that activating an
// object does not read it again, while a changed registry still takes effect at once.
// A watch on the file says at little cost that nothing changed; where there is none,
// the file's version (path, inode, size, modification time) is compared. A registry
// that cannot be read or parsed is not kept and raises at every activation.
QList<TServerEntry> ReadRegistry()
{
    static QMutex mutex;
    static std::optional<TRegistryVersion> cachedVersion;
    static QList<TServerEntry> cachedEntries;
    static TRegistryWatch watch;

    const QString path = RegistryPath();
    QMutexLocker lock(&mutex);
    if (cachedVersion && cachedVersion->Path == path && watch.Unchanged())
        return cachedEntries;
    // The watch begins before the file is looked at, so that no change after the
    // look goes unseen.
    const bool watching = watch.Start(path);
    TRegistryVersion version;
    version.Path = path;
    struct stat info;
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        cachedVersion.reset();
        return ParseRegistry(path); // raises, saying why
    }
    version.Device = info.st_dev;
    version.Inode = info.st_ino;
    version.Size = info.st_size;
    version.Modified = info.st_mtim;
    if (!watching && cachedVersion && *cachedVersion == version)
        return cachedEntries;
    cachedVersion.reset();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    cachedEntries = ParseRegistry(path);
    if (watching || Nanoseconds(now) - Nanoseconds(version.Modified) > TimestampTrustNs)
        cachedVersion = version;
    return cachedEntries;
}

void CheckApartment()
{
    if (ApartmentCount <= 0)
        throw Exception(QStringLiteral("CoInitialize has not been called"));
}

// Libraries stay loaded for the life of the process: the objects they made may
// outlive any one connection.
TCreateServerObject EntryPointOf(const QString &libraryPath)
{
    static QMutex mutex;
    static std::map<QString, TCreateServerObject> loaded;
    QMutexLocker lock(&mutex);
    const auto found = loaded.find(libraryPath);
    if (found != loaded.end())
        return found->second;

    void *handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw Exception(QStringLiteral("Cannot load the server library '%1': %2")
                            .arg(libraryPath, QString::fromLocal8Bit(dlerror())));
    auto entry = reinterpret_cast<TCreateServerObject>(dlsym(handle, EntryPointName));
    if (!entry) {
        dlclose(handle);
        throw Exception(QStringLiteral("The server library '%1' has no entry point %2")
                            .arg(libraryPath, QLatin1String(EntryPointName)));
    }
    loaded.emplace(libraryPath, entry);
    return entry;
}

Variant Activate(const TServerEntry &entry)
{
    const TCreateServerObject create = EntryPointOf(entry.LibraryPath);
    IDispatch *object = create(reinterpret_cast<const char16_t *>(entry.ProgId.utf16()));
    if (!object)
        throw Exception(QStringLiteral("The server library '%1' does not create '%2'")
                            .arg(entry.LibraryPath, entry.ProgId));
    return Variant::FromDispatch(std::shared_ptr<IDispatch>(object));
}

TServerEntry FindByGuid(const QString &classGuid)
{
    for (const TServerEntry &entry : ReadRegistry()) {
        if (entry.ClassGuid.compare(classGuid.trimmed(), Qt::CaseInsensitive) == 0)
            return entry;
    }
    throw Exception(QStringLiteral("Class not registered: %1").arg(classGuid));
}

} // namespace

Variant CreateOleObject(const QString &progId)
{
    CheckApartment();
    for (const TServerEntry &entry : ReadRegistry()) {
        if (entry.ProgId.compare(progId.trimmed(), Qt::CaseInsensitive) == 0)
            return Activate(entry);
    }
    throw Exception(QStringLiteral("Invalid class string: %1").arg(progId));
}

Variant CreateComObjectFromGuid(const QString &classGuid)
{
    CheckApartment();
    return Activate(FindByGuid(classGuid));
}

Variant CreateRemoteComObject(const QString &computer, const QString &classGuid)
{
    Q_UNUSED(computer);
    return CreateComObjectFromGuid(classGuid);
}

QString ProgIDFromCLSID(const QString &classGuid)
{
    return FindByGuid(classGuid).ProgId;
}

long CoInitialize(void *reserved)
{
    Q_UNUSED(reserved);
    return ApartmentCount++ == 0 ? 0 : 1;
}

void CoUninitialize()
{
    if (ApartmentCount > 0)
        --ApartmentCount;
}

bool CoIsInitialized()
{
    return ApartmentCount > 0;
}
