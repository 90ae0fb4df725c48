/*
 * Turns integers into text and back, trims and compares strings, splits file names and carries
 * error messages as exceptions. Integer reading goes through ParseInteger, which reports failure
 * as a bool; the Try functions pass that on, the Def functions replace it with a default, and the
 * plain ones throw EConvertError. The file-name functions share one backward search for a
 * delimiter. Apart from exception objects, nothing here keeps state between calls.
 */
#include "platform/rtl/SysUtils.h"

#include <chrono>
#include <limits>
#include <thread>

Exception::Exception(const QString &message)
    : FMessage(message)
    , FUtf8(message.toUtf8())
{
}

// Defined here rather than inline, so that the vtable and type information of Exception are
// emitted once, in this library.
Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    FMessage = message;
    // The UTF-8 copy must follow each change of the message, because what() cannot convert on
    // demand: it may not throw and returns a bare pointer. That pointer is good until the next
    // SetMessage or the end of the object.
    FUtf8 = message.toUtf8();
}

const char *Exception::what() const noexcept
{
    return FUtf8.constData();
}

// ---------------------------------------------------------------------------------
// Integers and text rules


namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads an integer the way the platform's text-to-integer conversion does: blanks in
// front, an optional sign, decimal digits or "$"/"0x"/"x" and hexadecimal digits, and
// nothing after them. Hexadecimal texts may use the whole unsigned range of the type.
bool ParseInteger(const QString &text, int bits, qint64 &value)
{
    int i = 0;
    const int n = text.size();
    // Only the space character is skipped; a tab in front ends up in the digit loop and fails the
    // conversion.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    }
    // Refuses an empty text, a lone sign and a prefix without digits, such as "$" or "0x".
    if (i >= n)
        return false;

    const quint64 unsignedMax = bits == 64 ? std::numeric_limits<quint64>::max()
                                           : quint64(std::numeric_limits<quint32>::max());
    const quint64 signedMax = unsignedMax >> 1;
    // A negative decimal may go one further than a positive one: with 32 bits "-2147483648" passes
    // and "2147483648" does not.
    const quint64 limit = base == 16 ? unsignedMax : signedMax + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = HexValue(text.at(i));
        if (digit < 0 || digit >= base)
            return false;
        // Tests before multiplying, so magnitude cannot overflow. At limit 2147483647 with
        // magnitude 214748364 and digit 8, the bound is 2147483639 / 10 = 214748363, and the text
        // is refused.
        if (magnitude > (limit - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Sign-extends a 32-bit pattern, so "$FFFFFFFF" reads as -1 and not as 4294967295. The
    // negation below stays unsigned, where wrapping is well defined.
    if (base == 16 && bits == 32)
        magnitude = quint64(qint64(qint32(quint32(magnitude))));
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

EConvertError InvalidInteger(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

} // namespace

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString IntToHex(qint64 value, int digits)
{
    // A negative value appears as its 64-bit two's complement, so -1 gives sixteen F whatever
    // digits says; digits is a minimum width and cuts nothing off.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool TryStrToInt(const QString &text, int &value)
{
    qint64 v = 0;
    // On failure the caller's value stays untouched.
    if (!ParseInteger(text, 32, v))
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw InvalidInteger(text);
    return value;
}

int StrToIntDef(const QString &text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToInt64(const QString &text, qint64 &value)
{
    return ParseInteger(text, 64, value);
}

qint64 StrToInt64(const QString &text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        throw InvalidInteger(text);
    return value;
}

qint64 StrToInt64Def(const QString &text, qint64 defaultValue)
{
    qint64 value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

QString Trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    // The bound is first, not 0: for a text of blanks only, both indexes meet at the end and the
    // result is empty.
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString TrimLeft(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text.at(first)))
        ++first;
    return text.mid(first);
}

QString TrimRight(const QString &text)
{
    qsizetype last = text.size();
    while (last > 0 && IsBlank(text.at(last - 1)))
        --last;
    return text.left(last);
}

QString UpperCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    }
    return result;
}

QString LowerCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    }
    return result;
}

int CompareText(const QString &a, const QString &b)
{
    // Orders by UTF-16 code after folding to capitals, so "_" (95) sorts behind the letters, "a"
    // included.
    return UpperCase(a).compare(UpperCase(b));
}

bool SameText(const QString &a, const QString &b)
{
    return CompareText(a, b) == 0;
}

QString QuotedStr(const QString &text)
{
    QString result = text;
    // Inner quotes are doubled before the outer ones are added: it's becomes 'it''s'.
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

QString StringReplace(const QString &text, const QString &oldPattern, const QString &newPattern,
                      TReplaceFlags flags)
{
    // An empty pattern would match at every position, so the text is returned as it is.
    if (oldPattern.isEmpty())
        return text;
    // Qt's case folding covers accented letters too, which UpperCase and SameText leave distinct.
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & rfReplaceAll) {
        QString result = text;
        return result.replace(oldPattern, newPattern, cs);
    }
    const qsizetype at = text.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return text;
    return text.left(at) + newPattern + text.mid(at + oldPattern.size());
}

namespace {

qsizetype LastDelimiter(const QString &fileName, const QString &delimiters)
{
    // Searches backwards for the last delimiter. Callers add 1 to the result, so the -1 for "none"
    // becomes 0: an empty path and the whole text as name.
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        if (delimiters.contains(fileName.at(i)))
            return i;
    }
    return -1;
}

const QString PathDelimiters = QStringLiteral("\\/:");

} // namespace

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(LastDelimiter(fileName, PathDelimiters) + 1);
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(LastDelimiter(fileName, PathDelimiters) + 1);
}

QString ExtractFileExt(const QString &fileName)
{
    // The path delimiters join the search so that a dot in a folder name is not taken for an
    // extension: "a.b/c" stops at the slash and has none. The extension returned includes its dot.
    const qsizetype dot = LastDelimiter(fileName, PathDelimiters + QLatin1Char('.'));
    if (dot >= 0 && fileName.at(dot) == QLatin1Char('.'))
        return fileName.mid(dot);
    return QString();
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    // With the same rule, "a.b/c" and ".txt" give "a.b/c.txt"; the new extension has to bring its
    // own dot.
    const qsizetype dot = LastDelimiter(fileName, PathDelimiters + QLatin1Char('.'));
    if (dot >= 0 && fileName.at(dot) == QLatin1Char('.'))
        return fileName.left(dot) + extension;
    return fileName + extension;
}

// ---------------------------------------------------------------------------------
// Waiting

void Sleep(unsigned milliseconds)
{
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
