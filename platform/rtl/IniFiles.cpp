/*
 * Looks up settings in sectioned text files, keeping no state but the file name. For each query
 * InSection loads the whole file and hands the lines of the matching section to a visitor.
 * ReadString's visitor picks out one key, and ReadInteger converts what ReadString returns.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SystemPaths.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Settings files of the suite are written by hand on Windows: UTF-8 when they say so,
// otherwise the Western code page.
QString ReadAllText(const QString &fileName, bool &found)
{
    QFile file(fileName);
    found = file.open(QIODevice::ReadOnly);
    if (!found)
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid sequence switches the whole file to Latin-1, where every byte is a character: a
    // lone byte 0xE9 then reads as é.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Walks the lines of the first section of that name; `visit` returns true to stop.
template<typename Visit>
bool InSection(const QString &fileName, const QString &section, Visit visit)
{
    bool found = false;
    const QString text = ReadAllText(LocalFileName(fileName), found);
    if (!found)
        return false;
    bool inside = false;
    bool seen = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = Trim(rawLine);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The next header ends the walk, so a later section with the same name is not read.
            if (inside)
                return true;
            const int close = line.indexOf(QLatin1Char(']'));
            // For "[Main]" close is 5 and mid(1, 4) gives "Main"; without a closing bracket the
            // rest of the line is the name.
            const QString name = Trim(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            seen = seen || inside;
            continue;
        }
        if (inside && visit(line))
            return true;
    }
    // Still true when the section is the last one and has no lines, which SectionExists depends
    // on.
    return seen;
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : FFileName(fileName)
{
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    QString value = defaultValue;
    InSection(FFileName, section, [&](const QString &line) {
        const int equals = line.indexOf(QLatin1Char('='));
        // The first matching key stops the walk, so later duplicates are ignored; lines without
        // "=" are skipped.
        if (equals < 0 || Trim(line.left(equals)).compare(key, Qt::CaseInsensitive) != 0)
            return false;
        value = Trim(line.mid(equals + 1));
        return true;
    });
    return value;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text = ReadString(section, key, QString());
    // Turns 0x1F into $1F, the platform's own hexadecimal notation, before the conversion.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = QLatin1Char('$') + text.mid(2);
    return StrToIntDef(text, defaultValue);
}

bool TIniFile::SectionExists(const QString &section) const
{
    return InSection(FFileName, section, [](const QString &) { return true; });
}
