/*
 * Resolves the servers' folders and database files through the platform's path functions, with an
 * environment variable able to move each database.
 */
#include "servers/common/ServerSettings.h"

#include "platform/rtl/SystemPaths.h"

#include <QDir>
#include <QtGlobal>

QString ServerSettings::systemFolder()
{
    return SystemFolder();
}

QString ServerSettings::settingsFolder()
{
    return SettingsFolder();
}

namespace {

QString configuredFile(const char *variable, const QString &defaultName)
{
    // Unset and empty both lead to the default file. A relative value counts from the current
    // directory: "data/../x.db" in /srv becomes /srv/x.db.
    const QString configured = qEnvironmentVariable(variable);
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    return SettingsFolder() + QLatin1Char('/') + defaultName;
}

} // namespace

QString ServerSettings::databaseFile()
{
    return configuredFile("REINPAY_DATABASE", QStringLiteral("reinpay.db"));
}

QString ServerSettings::settlementDatabaseFile()
{
    return configuredFile("REINPAY_SETTLEMENT_DATABASE", QStringLiteral("vdefpay.db"));
}

std::optional<QString> ServerSettings::mapSystemPath(const QString &systemPath)
{
    return MapSystemPath(systemPath);
}
