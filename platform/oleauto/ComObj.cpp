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

QString RegistryPath()
{
    const QString fromEnvironment = qEnvironmentVariable("REINPAY_REGISTRY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath() + QStringLiteral("/servers.reg");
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
// the tick of the time it was read may look unchanged afterwards. A version this close
// to its reading is read again at every activation.
constexpr qint64 TimestampTrustNs = 1000000000;

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The registry is parsed once for each version of its file, so that activating an
// object does not read it again, while a changed registry still takes effect at once.
// A registry that cannot be read or parsed is not kept and raises at every activation.
QList<TServerEntry> ReadRegistry()
{
    static QMutex mutex;
    static std::optional<TRegistryVersion> cachedVersion;
    static QList<TServerEntry> cachedEntries;

    TRegistryVersion version;
    version.Path = RegistryPath();
    struct stat info;
    if (stat(QFile::encodeName(version.Path).constData(), &info) != 0)
        return ParseRegistry(version.Path); // raises, saying why
    version.Device = info.st_dev;
    version.Inode = info.st_ino;
    version.Size = info.st_size;
    version.Modified = info.st_mtim;

    QMutexLocker lock(&mutex);
    if (cachedVersion && *cachedVersion == version)
        return cachedEntries;
    cachedVersion.reset();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    cachedEntries = ParseRegistry(version.Path);
    if (Nanoseconds(now) - Nanoseconds(version.Modified) > TimestampTrustNs)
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
