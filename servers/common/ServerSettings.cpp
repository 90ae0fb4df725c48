#include "servers/common/ServerSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

namespace {

QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

bool isSafePart(const QString &part)
{
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    for (const QChar c : part) {
        if (c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

// The entry of `folder` called `name` in any letter case; the name as written when
// there is no such entry (a file about to be created), the exact match when several.
QString resolvePart(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!dir.exists() || dir.exists(name))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

} // namespace

QString ServerSettings::systemFolder()
{
    return QStringLiteral("C:\\VARNEL\\VERSION\\");
}

QString ServerSettings::settingsFolder()
{
    const QString configured = environment("REINPAY_SETTINGS_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    const QString dataHome = environment("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        return QDir::cleanPath(dataHome + QLatin1String("/reinpay"));
    return QDir::cleanPath(QDir::homePath() + QLatin1String("/.local/share/reinpay"));
}

QString ServerSettings::databaseFile()
{
    const QString configured = environment("REINPAY_DATABASE");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    return settingsFolder() + QLatin1String("/reinpay.db");
}

std::optional<QString> ServerSettings::mapSystemPath(const QString &systemPath)
{
    QString path = systemPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString prefix = systemFolder();
    const QString folderItself = prefix.chopped(1);
    if (path.compare(folderItself, Qt::CaseInsensitive) == 0)
        return settingsFolder();
    if (!path.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;

    const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString mapped = settingsFolder();
    for (const QString &part : parts) {
        if (!isSafePart(part))
            return std::nullopt;
        mapped += QLatin1Char('/') + resolvePart(mapped, part);
    }
    return mapped;
}
