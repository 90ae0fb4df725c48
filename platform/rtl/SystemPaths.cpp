#include "platform/rtl/SystemPaths.h"

#include <QDir>
#include <QStringList>

namespace {

const QLatin1String SystemFolder("C:\\VARNEL\\VERSION\\");

// The entry of `folder` called `name` in any letter case, or `name` as written when
// there is none (a file about to be created).
QString ResolvePart(const QString &folder, const QString &name)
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

QString SettingsFolder()
{
    const QString configured = qEnvironmentVariable("REINPAY_SETTINGS_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        return QDir::cleanPath(dataHome + QLatin1String("/reinpay"));
    return QDir::cleanPath(QDir::homePath() + QLatin1String("/.local/share/reinpay"));
}

QString LocalFileName(const QString &fileName)
{
    QString path = fileName;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!path.startsWith(SystemFolder, Qt::CaseInsensitive))
        return fileName;

    QString local = SettingsFolder();
    const QStringList parts = path.mid(SystemFolder.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return QString();
        local += QLatin1Char('/') + ResolvePart(local, part);
    }
    return local;
}
