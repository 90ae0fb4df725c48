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

QString ServerSettings::databaseFile()
{
    const QString configured = qEnvironmentVariable("REINPAY_DATABASE");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    return settingsFolder() + QLatin1String("/reinpay.db");
}

std::optional<QString> ServerSettings::mapSystemPath(const QString &systemPath)
{
    return MapSystemPath(systemPath);
}
