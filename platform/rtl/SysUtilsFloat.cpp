// Floating-point conversions, number patterns and Format of the run-time library.

#include "platform/rtl/FormatLiteral.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// The payroll's amounts are decimal: every number is first reduced to the 15
// significant digits a double holds reliably, and all rounding then works on those
// decimal digits, so 2.675 rounds to 2.68 as the user reads it.
constexpr int SignificantDigits = 15;

// value = 0.D1 D2 ... Dn x 10^Exponent, without trailing zeros; zero has no digits.
struct TDecimal
{
    // Taken from the sign bit and kept when rounding leaves zero, so whoever writes a sign must
    // also ask IsZero.
    bool Negative = false;
    QByteArray Digits;
    // Places the decimal point relative to the first digit: 123.45 is "12345" with 3, and 0.05 is
    // "5" with -1.
    int Exponent = 0;

    bool IsZero() const { return Digits.isEmpty(); }
    char DigitAt(int index) const
    {
        // Positions outside the stored digits read as zeros. This supplies the zeros dropped at
        // the end as well as those between the point and the first digit of a small fraction.
        return index >= 0 && index < Digits.size() ? Digits.at(index) : '0';
    }
};

void DropTrailingZeros(TDecimal &d)
{
    // Dropping digits at the end leaves Exponent valid, since it counts from the front: "1200"
    // with 4 becomes "12" with 4. Zero gets exponent 0, its single normal form.
    while (!d.Digits.isEmpty() && d.Digits.endsWith('0'))
        d.Digits.chop(1);
    if (d.Digits.isEmpty())
        d.Exponent = 0;
}

// The value must be finite; callers deal with NaN and infinities first, as those have no digits to
// collect.
TDecimal ToDecimal(double value)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return d;
    char buffer[64];
    // One digit before the point and 14 after it make the 15 significant ones. The longest such
    // text, with a three-digit exponent, takes 21 characters, well within the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, SignificantDigits - 1);
    const char *p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.Digits += *p;
    }
    // The text to_chars writes is not terminated: read the exponent within its bounds.
    int exponent = 0;
    if (p != result.ptr) {
        // from_chars accepts a minus but no plus, so the plus of "e+02" has to be stepped over.
        const char *digits = p + 1;
        if (digits != result.ptr && *digits == '+')
            ++digits;
        std::from_chars(digits, result.ptr, exponent);
    }
    // The text has one digit before the point and TDecimal has none, hence one more: 1.2345e+02
    // becomes 0.12345 x 10^3.
    d.Exponent = exponent + 1;
    DropTrailingZeros(d);
    return d;
}

// Keeps the first `count` digits, rounding what is cut off half away from zero.
void RoundDigits(TDecimal &d, int count)
{
    if (count >= d.Digits.size())
        return;
    // The cut lies before a zero preceding the first digit, so the value is less than a tenth of
    // the last kept place. 0.004 to one decimal has exponent -2 and count -1, and becomes zero.
    if (count < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool roundUp = d.Digits.at(count) >= '5';
    d.Digits.truncate(count);
    if (roundUp) {
        int i = count - 1;
        // Carries through nines: 9.996 to two decimals keeps "999", turns it into "000" and gets a
        // 1 in front with the exponent raised, which reads 10. With count 0 the loop is skipped
        // and the 1 stands alone, as when 0.05 rounds to 0.1.
        while (i >= 0 && d.Digits.at(i) == '9') {
            d.Digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.prepend('1');
            ++d.Exponent;
        } else {
            d.Digits[i] = char(d.Digits.at(i) + 1);
        }
    }
    DropTrailingZeros(d);
}

QString IntegerDigits(const TDecimal &d)
{
    QString digits;
    // Runs zero times for a value below 1, so the result is then empty and callers decide whether
    // to show a "0".
    for (int i = 0; i < d.Exponent; ++i)
        digits += QLatin1Char(d.DigitAt(i));
    return digits;
}

QString FractionDigits(const TDecimal &d, int places)
{
    QString digits;
    for (int j = 0; j < places; ++j)
        digits += QLatin1Char(d.DigitAt(d.Exponent + j));
    return digits;
}

// Rounds `d` to `decimals` places and writes it without sign or separators.
QString FixedText(TDecimal &d, int decimals)
{
    // Rounds the caller's number in place; FormatOne relies on that to see whether the result
    // became zero.
    RoundDigits(d, d.Exponent + decimals);
    QString text = IntegerDigits(d);
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (decimals > 0)
        text += FormatSettings.DecimalSeparator + FractionDigits(d, decimals);
    return text;
}

// ---------------------------------------------------------------------------------
// Number patterns

struct TPattern
{
    QString Text;
    int IntPlaces = 0;
    int FracPlaces = 0;
    // Index of the last "0" among the fraction placeholders, -1 without one. In "0.0#0#" it is 2,
    // and the "#" before it is then printed as well.
    int LastForcedFrac = -1;
    bool Thousands = false;
    bool Scientific = false;
};

bool IsExponentMarker(const QString &text, int i)
{
    // An E counts as exponent only with a sign behind it; otherwise it is ordinary text.
    return (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e')) && i + 1 < text.size()
           && (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'));
}

QStringList SplitSections(const QString &format)
{
    QStringList sections;
    int start = 0;
    int i = 0;
    while (i < format.size()) {
        if (IsFormatQuote(format.at(i))) {
            // Jumps over the whole literal, so a semicolon inside quotes does not split.
            i = int(ReadFormatLiteral(format, i).End);
        } else if (format.at(i) == QLatin1Char(';')) {
            sections << format.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // The rest is added even when empty, so there is at least one section, and "0;" has two.
    // FormatFloat depends on both.
    sections << format.mid(start);
    return sections;
}

// Counts the placeholders before anything is written, because the digit that belongs to the first
// one depends on how many follow.
TPattern Analyze(const QString &section)
{
    TPattern p;
    p.Text = section;
    bool inFraction = false;
    int i = 0;
    while (i < section.size()) {
        const QChar c = section.at(i);
        if (IsFormatQuote(c)) {
            i = int(ReadFormatLiteral(section, i).End);
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!inFraction) {
                ++p.IntPlaces;
            } else {
                if (c == QLatin1Char('0'))
                    p.LastForcedFrac = p.FracPlaces;
                ++p.FracPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            inFraction = true;
        } else if (c == QLatin1Char(',')) {
            p.Thousands = true;
        } else if (!p.Scientific && IsExponentMarker(section, i)) {
            p.Scientific = true;
            i += 2;
            // The zeros behind the exponent sign set the exponent's width and must not be counted
            // as digit placeholders.
            while (i < section.size() && section.at(i) == QLatin1Char('0'))
                ++i;
            continue;
        }
        ++i;
    }
    return p;
}

// The digits a pattern lays out: the integer digits (no leading zeros, empty for a
// zero integer part), exactly FracPlaces fraction digits, and the exponent shown.
struct TLayout
{
    QString IntDigits;
    QString FracDigits;
    int Exponent = 0;
    bool Zero = true;
};

TLayout Lay(const TPattern &p, double magnitude)
{
    TDecimal d = ToDecimal(magnitude);
    TLayout layout;
    if (p.Scientific && !d.IsZero()) {
        // Rounding comes before the exponent is taken, since a carry can change it. With
        // "0.00E+00", 12345 keeps "123" and shows exponent 5 - 1 = 4, thus 1.23E+04; 9.996 becomes
        // 1.00E+01.
        RoundDigits(d, p.IntPlaces + p.FracPlaces);
        layout.Exponent = d.Exponent - p.IntPlaces;
        for (int i = 0; i < p.IntPlaces; ++i)
            layout.IntDigits += QLatin1Char(d.DigitAt(i));
        for (int j = 0; j < p.FracPlaces; ++j)
            layout.FracDigits += QLatin1Char(d.DigitAt(p.IntPlaces + j));
    } else if (!p.Scientific) {
        RoundDigits(d, d.Exponent + p.FracPlaces);
        layout.IntDigits = IntegerDigits(d);
        layout.FracDigits = FractionDigits(d, p.FracPlaces);
    } else {
        // Zero has no first digit to scale by: the exponent stays 0, the integer digits stay
        // empty, and the writer fills in forced zeros.
        layout.FracDigits = QString(p.FracPlaces, QLatin1Char('0'));
    }
    // Judged after rounding, so 0.004 laid out with two decimals counts as zero.
    layout.Zero = d.IsZero();
    return layout;
}

// Walks the pattern once, copying ordinary characters and putting laid-out digits in place of
// placeholders. The counters and the output are not reset, so one object serves one Write, and the
// pattern and layout it refers to must outlive it.
class TPatternWriter
{
public:
    TPatternWriter(const TPattern &pattern, const TLayout &layout)
        : P(pattern)
        , L(layout)
    {
        int lastSignificant = int(L.FracDigits.size()) - 1;
        while (lastSignificant >= 0 && L.FracDigits.at(lastSignificant) == QLatin1Char('0'))
            --lastSignificant;
        // Fraction digits are shown up to the last forced or last nonzero one, whichever is later.
        // "0.0##" shows one digit for 1.5 and two for 1.25; the index plus one is the count.
        FracShown = std::max(P.LastForcedFrac, lastSignificant) + 1;
    }

    QString Write()
    {
        const QString &t = P.Text;
        int i = 0;
        while (i < t.size()) {
            const QChar c = t.at(i);
            if (IsFormatQuote(c)) {
                const TFormatLiteral literal = ReadFormatLiteral(t, i);
                Out += literal.Text;
                i = int(literal.End);
                continue;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                Placeholder(c);
            } else if (c == QLatin1Char('.')) {
                DecimalPoint();
            } else if (c == QLatin1Char(',')) {
                // switches thousands separators on; prints nothing itself
            } else if (P.Scientific && !ExponentDone && IsExponentMarker(t, i)) {
                i = Exponent(i);
                continue;
            } else {
                Out += c;
            }
            ++i;
        }
        return Out;
    }

private:
    void IntegerDigit(int position)
    {
        // Positions count from the right, with the units at 0, while the digits are stored from
        // the left.
        const int n = int(L.IntDigits.size());
        Out += L.IntDigits.at(n - 1 - position);
        ThousandsAfter(position);
    }

    void ThousandsAfter(int position)
    {
        // A separator follows the digits at positions 3, 6 and so on, but not the units: 1234567
        // gets one after the 1 and one after the 4.
        if (P.Thousands && position > 0 && position % 3 == 0)
            Out += FormatSettings.ThousandSeparator;
    }

    void LeadingIntegerDigits(int fromPosition)
    {
        for (int position = int(L.IntDigits.size()) - 1; position >= fromPosition; --position)
            IntegerDigit(position);
    }

    void Placeholder(QChar c)
    {
        if (InFraction) {
            if (FracIndex < FracShown)
                Out += L.FracDigits.at(FracIndex);
            // Counts hidden placeholders too, so that each one stays tied to its own digit.
            ++FracIndex;
            return;
        }
        const int position = P.IntPlaces - 1 - IntIndex;
        // Digits that exceed the placeholders go out before the first one: 1234 in the pattern "0"
        // writes 123 here and 4 through the placeholder, so no integer digit is lost.
        if (IntIndex == 0)
            LeadingIntegerDigits(P.IntPlaces);
        // Where the number has no digit left, "0" pads and "#" prints nothing: 7 in "000" gives
        // 007. Padding takes separators as well, so "0,000" shows four digits and one separator.
        if (position < L.IntDigits.size()) {
            IntegerDigit(position);
        } else if (c == QLatin1Char('0')) {
            Out += QLatin1Char('0');
            ThousandsAfter(position);
        }
        ++IntIndex;
    }

    void DecimalPoint()
    {
        if (InFraction)
            return;
        InFraction = true;
        // Without an integer placeholder the integer part is written at the point, so ".00" still
        // shows the 12 of 12.5.
        if (P.IntPlaces == 0)
            LeadingIntegerDigits(0);
        // The separator goes when no fraction digit follows: "0.##" shows 3 as "3".
        if (FracShown > 0)
            Out += FormatSettings.DecimalSeparator;
    }

    int Exponent(int i)
    {
        // From here on, a second exponent marker is copied as plain text.
        ExponentDone = true;
        const QString &t = P.Text;
        Out += t.at(i);
        // A minus is shown under either marker, a plus only under "E+" or "e+".
        if (L.Exponent < 0)
            Out += QLatin1Char('-');
        else if (t.at(i + 1) == QLatin1Char('+'))
            Out += QLatin1Char('+');
        i += 2;
        int digits = 0;
        while (i < t.size() && t.at(i) == QLatin1Char('0')) {
            ++digits;
            ++i;
        }
        // Pads to the number of zeros in the pattern, four at most; a longer exponent is written
        // in full.
        Out += QString::number(std::abs(L.Exponent)).rightJustified(std::min(digits, 4), QLatin1Char('0'));
        return i;
    }

    const TPattern &P;
    const TLayout &L;
    QString Out;
    int FracShown = 0;
    int IntIndex = 0;
    int FracIndex = 0;
    bool InFraction = false;
    bool ExponentDone = false;
};

QString WritePattern(const QString &section, double magnitude, bool &zero)
{
    const TPattern pattern = Analyze(section);
    const TLayout layout = Lay(pattern, magnitude);
    // Hands back whether the rounded value is zero, which decides on the sign and the zero section
    // in FormatFloat.
    zero = layout.Zero;
    return TPatternWriter(pattern, layout).Write();
}

// ---------------------------------------------------------------------------------
// Format

EConvertError BadFormat(const QString &format)
{
    return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Widths, precisions and argument indexes go up to this; a larger one is refused, since
// no text of the suite needs more and it would only ask for a huge text.
constexpr int MaxFormatNumber = 4096;

// The number written at `i` (moving past it), -1 when there is none.
int ReadNumber(const QString &format, int &i)
{
    int n = -1;
    // isDigit also accepts digits of other scripts; the bound of 128 keeps to ASCII, for which
    // subtracting '0' is right.
    while (i < format.size() && format.at(i).isDigit() && format.at(i).unicode() < 128) {
        n = (n < 0 ? 0 : n * 10) + (format.at(i).unicode() - '0');
        // Checked at each digit, so n cannot overflow however long the number is.
        if (n > MaxFormatNumber)
            throw BadFormat(format);
        ++i;
    }
    return n;
}

QString FormatOne(QChar type, int precision, const TVarRec &arg, const QString &format)
{
    const auto &value = arg.Value();
    switch (type.toLower().unicode()) {
    case 'd': {
        if (!std::holds_alternative<qint64>(value))
            throw BadFormat(format);
        const qint64 v = std::get<qint64>(value);
        // Negates as unsigned, because the smallest qint64 has no positive counterpart. The sign
        // stays outside the zero padding: -42 with precision 5 gives -00042.
        const QString digits = QString::number(v < 0 ? quint64(0) - quint64(v) : quint64(v))
                                   .rightJustified(std::max(precision, 0), QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + digits : digits;
    }
    case 'x': {
        if (!std::holds_alternative<qint64>(value))
            throw BadFormat(format);
        const qint64 v = std::get<qint64>(value);
        // A negative number that fits 32 bits shows its 32-bit pattern: -1 is FFFFFFFF. Below that
        // range it takes sixteen digits.
        const quint64 bits = v < 0 && v >= std::numeric_limits<qint32>::min() ? quint64(quint32(v)) : quint64(v);
        return QString::number(bits, 16).toUpper().rightJustified(std::max(precision, 0), QLatin1Char('0'));
    }
    case 's': {
        if (!std::holds_alternative<QString>(value))
            throw BadFormat(format);
        const QString &s = std::get<QString>(value);
        // For texts the precision is a maximum length.
        return precision >= 0 ? s.left(precision) : s;
    }
    case 'f': {
        if (!std::holds_alternative<double>(value))
            throw BadFormat(format);
        const double v = std::get<double>(value);
        if (!std::isfinite(v))
            return FloatToStr(v);
        TDecimal d = ToDecimal(v);
        const QString text = FixedText(d, precision < 0 ? 2 : precision);
        // Asks IsZero after FixedText has rounded, so -0.001 with two decimals is written without
        // a sign.
        return d.Negative && !d.IsZero() ? QLatin1Char('-') + text : text;
    }
    default:
        throw BadFormat(format);
    }
}

} // namespace

bool TryStrToFloat(const QString &text, double &value)
{
    const QString s = Trim(text);
    // Collects the number anew with "." as separator, the form from_chars reads regardless of
    // settings.
    QByteArray normal;
    int i = 0;
    const int n = s.size();
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        normal += char(s.at(i++).unicode());
    int digits = 0;
    while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9') {
        normal += char(s.at(i++).unicode());
        ++digits;
    }
    if (i < n && s.at(i) == FormatSettings.DecimalSeparator) {
        normal += '.';
        ++i;
        while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9') {
            normal += char(s.at(i++).unicode());
            ++digits;
        }
    }
    // Digits on either side of the separator suffice, so ".5" and "5." pass where "." is the
    // separator, but a lone separator does not.
    if (digits == 0)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e'))) {
        normal += 'e';
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            normal += char(s.at(i++).unicode());
        int expDigits = 0;
        while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9') {
            normal += char(s.at(i++).unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over fails the conversion, thousands separators included.
    if (i != n)
        return false;
    const char *first = normal.constData();
    if (*first == '+')
        ++first;
    double parsed = 0;
    const auto result = std::from_chars(first, normal.constData() + normal.size(), parsed);
    // A number beyond the range of double, such as 1E999, fails here; value is only written on
    // success.
    if (result.ec != std::errc() || result.ptr != normal.constData() + normal.size())
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString &text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const TDecimal d = ToDecimal(value);
    if (d.IsZero())
        return QStringLiteral("0");
    QString text = d.Negative ? QStringLiteral("-") : QString();
    // An exponent of 15 still fits in fixed form; 1E15 has 16 and goes scientific. At the small
    // end 0.00001 has -4 and stays fixed, while 0.000001 has -5 and becomes 1E-6.
    if (d.Exponent > SignificantDigits || d.Exponent < -4) {
        text += QLatin1Char(d.Digits.at(0));
        if (d.Digits.size() > 1)
            text += FormatSettings.DecimalSeparator + QString::fromLatin1(d.Digits.mid(1));
        const int exponent = d.Exponent - 1;
        text += QLatin1Char('E');
        if (exponent < 0)
            text += QLatin1Char('-');
        return text + QString::number(std::abs(exponent));
    }
    const QString integer = IntegerDigits(d);
    text += integer.isEmpty() ? QStringLiteral("0") : integer;
    // Counts the stored digits behind the point; the zeros before them are added in the call
    // below. For 0.05 that is 1, plus 1 for exponent -1, giving "05". For 1200 it is negative, and
    // no separator appears.
    const int decimals = int(d.Digits.size()) - std::max(d.Exponent, 0);
    if (decimals > 0)
        text += FormatSettings.DecimalSeparator + FractionDigits(d, decimals - std::min(d.Exponent, 0));
    return text;
}

QString FormatFloat(const QString &format, double value)
{
    if (format.isEmpty() || !std::isfinite(value))
        return FloatToStr(value);
    const QStringList sections = SplitSections(format);
    const bool negative = value < 0;
    // An empty negative section counts as absent: the first one is used and a minus is put in
    // front. A section of its own gets the magnitude and must show the sign itself, as "(0.00)"
    // does.
    const bool ownNegativeSection = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    bool zero = false;
    const QString text = WritePattern(sections.at(ownNegativeSection ? 1 : 0), std::fabs(value), zero);
    // Depends on the rounding of the section just written: 0.004 with "0.00;;none" prints the
    // third section.
    if (zero && sections.size() > 2 && !sections.at(2).isEmpty())
        return WritePattern(sections.at(2), 0.0, zero);
    // A value that rounds to zero carries no sign: "-0" is no amount.
    if (negative && !ownNegativeSection && !zero)
        return QLatin1Char('-') + text;
    return text;
}

QString Format(const QString &format, std::initializer_list<TVarRec> args)
{
    const std::vector<TVarRec> list(args);
    QString out;
    int next = 0;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i < format.size() && format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        int number = ReadNumber(format, i);
        // The first number is an index if a colon follows, otherwise the width. An index also
        // moves the position for later specifiers: "%1:s %0:s %s" with a and b gives "b a b".
        if (number >= 0 && i < format.size() && format.at(i) == QLatin1Char(':')) {
            next = number;
            ++i;
            number = -1;
        }
        bool left = false;
        if (number < 0 && i < format.size() && format.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        const int width = number >= 0 ? number : ReadNumber(format, i);
        int precision = -1;
        if (i < format.size() && format.at(i) == QLatin1Char('.')) {
            ++i;
            // A point without digits means precision 0, unlike no point at all, which leaves -1
            // and the type's default.
            precision = std::max(ReadNumber(format, i), 0);
        }
        if (i >= format.size() || next >= int(list.size()))
            throw BadFormat(format);
        const QString item = FormatOne(format.at(i++), precision, list.at(next++), format);
        // The width only pads with blanks; a longer item is kept whole.
        out += left ? item.leftJustified(width) : item.rightJustified(width);
    }
    return out;
}
