/*
 * Writes lines of text to a file as Windows-1252 bytes, raising EInOutError when a step fails. A
 * name is assigned first, Rewrite or Append then opens it through OpenForOutput, WriteLn converts
 * and flushes each line, and CloseFile ends the output.
 */
#include "platform/rtl/TextFile.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SystemPaths.h"

namespace {

// The code page's characters 0x80 to 0x9F; the zeros are the five codes it leaves
// undefined.
const char16_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Codes below 0x80 and from 0xA0 to 0xFF are the same in both sets; the rest are searched in the
// table, where the index gives the byte: U+2019 sits at index 18 and becomes 0x92.
char ToWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] != 0 && Windows1252High[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

[[noreturn]] void FileNotOpen()
{
    throw EInOutError(QStringLiteral("File not open"));
}

} // namespace

QByteArray ToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one character, written as one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // For a pair, c still holds the high surrogate, which is not in the table and so gives the
        // "?".
        bytes += ToWindows1252(c.unicode());
    }
    return bytes;
}

// A file left open is closed by the QFile member, with no error raised.
TTextFile::~TTextFile() = default;

void TTextFile::AssignFile(const QString &fileName)
{
    if (FFile.isOpen())
        throw EInOutError(QStringLiteral("File access denied: %1 is open").arg(FFileName));
    FFileName = fileName;
}

void TTextFile::OpenForOutput(QIODevice::OpenMode mode)
{
    if (FFileName.isEmpty())
        throw EInOutError(QStringLiteral("File not assigned"));
    // Opening again without CloseFile is allowed and starts from a closed file.
    if (FFile.isOpen())
        FFile.close();
    // Only the QFile gets the mapped name; FFileName keeps the assigned one for the error
    // messages. A refused path maps to an empty name, which fails to open.
    FFile.setFileName(LocalFileName(FFileName));
    if (!FFile.open(mode))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, FFile.errorString()));
}

void TTextFile::Rewrite()
{
    OpenForOutput(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TTextFile::Append()
{
    OpenForOutput(QIODevice::WriteOnly | QIODevice::Append);
}

void TTextFile::WriteLn(const QString &line)
{
    if (!FFile.isOpen())
        FileNotOpen();
    const QByteArray bytes = ToWindows1252(line) + "\r\n";
    // Written through at once, so a failing disk is told to the line that hit it.
    if (FFile.write(bytes) != bytes.size() || !FFile.flush())
        throw EInOutError(QStringLiteral("I/O error writing \"%1\": %2").arg(FFileName, FFile.errorString()));
}

void TTextFile::CloseFile()
{
    if (!FFile.isOpen())
        FileNotOpen();
    // The result is taken before closing because QFile's close ignores flush errors. The file is
    // closed before anything is raised.
    const bool flushed = FFile.flush();
    FFile.close();
    if (!flushed || FFile.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("I/O error closing \"%1\": %2").arg(FFileName, FFile.errorString()));
}
