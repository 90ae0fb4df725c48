/*
 * Maps file names written as Windows paths under one fixed system folder onto a settings folder
 * chosen by environment variables. MapSystemPath does the work: it normalises the separators,
 * strips the prefix, then walks the remaining parts, checking each one and matching it to an entry
 * on disk. LocalFileName wraps it for names that may also lie elsewhere.
 */
#include "platform/rtl/SystemPaths.h"

#include <QDir>
#include <QStringList>

namespace {

const QLatin1String SystemFolderText("C:\\VARNEL\\VERSION\\");

bool IsSafePart(const QString &part)
{
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    for (const QChar c : part) {
        if (c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

// The entry of `folder` called `name` in any letter case, or `name` as written when
// there is none (a file about to be created).
QString ResolvePart(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // An exact match wins over one in another letter case. A folder that does not exist yet has
    // nothing to match, so the name stands.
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

QString SystemFolder()
{
    return SystemFolderText;
}

std::optional<QString> MapSystemPath(const QString &systemPath)
{
    QString path = systemPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The folder may also be named without its closing backslash, which the prefix test below
    // would miss.
    if (path.compare(SystemFolderText.chopped(1), Qt::CaseInsensitive) == 0)
        return SettingsFolder();
    if (!path.startsWith(SystemFolderText, Qt::CaseInsensitive))
        return std::nullopt;

    QString local = SettingsFolder();
    const QStringList parts = path.mid(SystemFolderText.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!IsSafePart(part))
            return std::nullopt;
        // Each part is looked up in the folder resolved so far, so the order matters: with DATA on
        // disk, "c:/varnel/version/data//a.txt" ends in "/DATA/a.txt".
        local += QLatin1Char('/') + ResolvePart(local, part);
    }
    return local;
}

QString LocalFileName(const QString &fileName)
{
    QString path = fileName;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!path.startsWith(SystemFolderText, Qt::CaseInsensitive))
        return fileName;
    // A refused path turns into an empty name, not the original one.
    return MapSystemPath(fileName).value_or(QString());
}
