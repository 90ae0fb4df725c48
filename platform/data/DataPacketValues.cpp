/*
 * Translates between a packet's texts and typed values: field types go through one constant table,
 * values through a pair of writing and reading functions that branch on the field's family.
 * Writers take a position in the caller's buffer and answer the position after the last character,
 * so the pieces of a date or number are chained by passing that pointer on. Readers answer false
 * for a bad text and leave the caller to report it or to try another way. Nothing is kept between
 * calls.
 */
#include "platform/data/DataPacketValues.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace DataPacketValues {

// --- field types -----------------------------------------------------------------

// The first entry of a type is the one written.
const PacketType packetTypes[] = {
    {"string", nullptr, ftString},
    {"string", "FixedChar", ftFixedChar},
    {"string.uni", nullptr, ftWideString},
    {"string.uni", "FixedWideChar", ftWideString},
    {"i1", nullptr, ftShortint},
    {"ui1", nullptr, ftByte},
    {"i2", nullptr, ftSmallint},
    {"ui2", nullptr, ftWord},
    {"i4", nullptr, ftInteger},
    {"i4", "Autoinc", ftAutoInc},
    {"ui4", nullptr, ftLongWord},
    {"i8", nullptr, ftLargeint},
    {"boolean", nullptr, ftBoolean},
    {"r8", nullptr, ftFloat},
    {"r8", "Money", ftCurrency},
    {"fixed", nullptr, ftFMTBcd},
    {"fixedFMT", nullptr, ftFMTBcd},
    {"date", nullptr, ftDate},
    {"time", nullptr, ftTime},
    {"dateTime", nullptr, ftDateTime},
    {"SQLdateTime", nullptr, ftDateTime},
    {"bin.hex", "Text", ftMemo},
    {"bin.hex", "WideText", ftWideMemo},
    {"bin.hex", "Binary", ftBlob},
    {"bin.hex", "Graphics", ftGraphic},
    {"bin.hex", nullptr, ftBlob},
};

// Takes the first entry of the type, so the table's order decides the names: ftBlob is written
// with the subtype Binary because that entry stands before the one without a subtype.
const PacketType *WrittenType(TFieldType type)
{
    for (const PacketType &entry : packetTypes) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

TFieldType ReadType(QStringView fieldType, QStringView subType)
{
    // The exact pair is sought first. "i4" with "Autoinc" gives ftAutoInc here, while "i4" with an
    // unlisted subtype matches nothing and reaches the second loop, which gives ftInteger.
    for (const PacketType &entry : packetTypes) {
        if (fieldType != QLatin1String(entry.fieldType))
            continue;
        if (entry.subType ? subType == QLatin1String(entry.subType) : subType.isEmpty())
            return entry.type;
    }
    // An unknown subtype keeps the base type of its field type.
    for (const PacketType &entry : packetTypes) {
        if (fieldType == QLatin1String(entry.fieldType) && !entry.subType)
            return entry.type;
    }
    return ftUnknown;
}

// --- values ----------------------------------------------------------------------

namespace {

// Numbers, dates and times are written digit by digit into one reused buffer: a
// packet carries many of them, and a text per value would cost an allocation each.
char16_t *PutDigits(char16_t *out, int value, int count)
{
    // Filled from the right, so short values get leading zeros: 7 with count 2 becomes "07".
    // Digits beyond count are dropped.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return out + count;
}

char16_t *PutDate(char16_t *out, double value)
{
    int year, month, day;
    DecodeDate(value, year, month, day);
    out = PutDigits(out, year, 4);
    out = PutDigits(out, month, 2);
    return PutDigits(out, day, 2);
}

char16_t *PutTime(char16_t *out, double value)
{
    int hour, min, sec, msec;
    DecodeTime(value, hour, min, sec, msec);
    out = PutDigits(out, hour, 2);
    *out++ = u':';
    out = PutDigits(out, min, 2);
    *out++ = u':';
    out = PutDigits(out, sec, 2);
    // The milliseconds follow the seconds without a separator, as in "12:34:56789". ReadTime
    // counts on this, telling the two forms apart by their lengths of 8 and 11.
    return PutDigits(out, msec, 3);
}

char16_t *PutDateTime(char16_t *out, double value, TFieldType type)
{
    // A time alone has no date part and a date alone no time part; the T stands only between the
    // two, which is where ReadValue looks for it, at index 8.
    if (type != ftTime)
        out = PutDate(out, value);
    if (type == ftDateTime)
        *out++ = u'T';
    if (type != ftDate)
        out = PutTime(out, value);
    return out;
}

char16_t *PutInteger(char16_t *out, qlonglong value)
{
    // Unsigned, so that the most negative value has its digits too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    if (value < 0)
        *out++ = u'-';
    // The digits come out lowest first and are copied back in reverse. The largest magnitude,
    // 9223372036854775808, has 19 digits.
    char16_t digits[20];
    int count = 0;
    // The body runs once even for zero, which therefore gets its single digit.
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count)
        *out++ = digits[--count];
    return out;
}

// The shortest text that reads back as the same double, in the form that
// QString::number(value, 'g', QLocale::FloatingPointShortest) has always given the
// packets: fixed notation unless the exponent form is shorter, zeros in place of the
// digits a large number does not need. The value must be finite.
char16_t *PutReal(char16_t *out, double value)
{
    // Negative zero compares equal to zero and is written without a sign.
    if (value == 0) {
        *out++ = u'0';
        return out;
    }
    char scientific[40];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific).ptr;
    const char *p = scientific;
    if (*p == '-') {
        *out++ = u'-';
        ++p;
    }
    // The significant digits without the point: 1234.5 is "1.2345e+03" in scientific form, which
    // leaves the digits 12345 and the exponent 3.
    char digits[24];
    int count = 0;
    const char *e = p;
    for (; *e != 'e'; ++e) {
        if (*e != '.')
            digits[count++] = *e;
    }
    int exponent = 0;
    // Starts after the e and the sign, which to_chars always writes in the exponent.
    for (const char *q = e + 2; q < end; ++q)
        exponent = exponent * 10 + (*q - '0');
    if (e[1] == '-')
        exponent = -exponent;
    const int exponentDigits = exponent <= -100 || exponent >= 100 ? 3 : 2;
    // Both lengths leave out the minus sign, which is already written. For 100000 the exponent
    // form "1e+05" takes 5 characters and the fixed form 6, so the former is used; for 10000 both
    // take 5, and a tie stays fixed.
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = exponent < 0 ? 1 - exponent + count : exponent + 1 >= count ? exponent + 1 : count + 1;
    if (fixedLength > scientificLength) {
        // Here p is already past a minus sign, so the sign is not written twice.
        for (; p < end; ++p)
            *out++ = char16_t(*p);
        return out;
    }
    if (exponent < 0) {
        *out++ = u'0';
        *out++ = u'.';
        // The zeros between the point and the first significant digit: 0.05 has the exponent -2
        // and gets one.
        for (int i = 0; i < -exponent - 1; ++i)
            *out++ = u'0';
        for (int i = 0; i < count; ++i)
            *out++ = char16_t(digits[i]);
        return out;
    }
    // Runs until both the whole part and the digits are used up. With digits 12 and exponent 3 it
    // pads to "1200"; with digits 125 and exponent 1 the point goes in before the third digit,
    // giving "12.5".
    for (int i = 0; i <= exponent || i < count; ++i) {
        if (i == exponent + 1)
            *out++ = u'.';
        *out++ = i < count ? char16_t(digits[i]) : u'0';
    }
    return out;
}

} // namespace

char16_t *PutValue(char16_t *out, const QVariant &raw, TFieldFamily family, TFieldType type)
{
    switch (family) {
    case TFieldFamily::Integer:
        return PutInteger(out, raw.toLongLong());
    case TFieldFamily::Float: {
        const double value = raw.toDouble();
        if (std::isfinite(value))
            return PutReal(out, value);
        // The texts Qt has always given these.
        const char *text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        while (*text)
            *out++ = char16_t(*text++);
        return out;
    }
    case TFieldFamily::DateTime:
        return PutDateTime(out, raw.toDouble(), type);
    // The other families write nothing, and the unchanged pointer tells the caller so.
    default:
        return out;
    }
}

namespace {

bool Digits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    // The bounds are checked here, so ReadDate can ask for any position without testing the length
    // first.
    if (from + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + (c - u'0');
            continue;
        }
        // Decimal digits of other scripts count by their numeric value; any other character fails
        // the read.
        const QChar other(c);
        if (!other.isDigit())
            return false;
        value = value * 10 + other.digitValue();
    }
    return true;
}

// Looks at the first eight characters only, so the caller must make sure that nothing follows
// them. Whether the day exists is left to TryEncodeDate.
bool ReadDate(QStringView text, double &value)
{
    int year, month, day;
    if (!Digits(text, 0, 4, year) || !Digits(text, 4, 2, month) || !Digits(text, 6, 2, day))
        return false;
    return TryEncodeDate(year, month, day, value);
}

// "hh:nn:ss" with or without three digits of milliseconds.
bool ReadTime(QStringView text, double &value)
{
    int hour, min, sec, msec = 0;
    // The length test comes first because the colons are then read by index without further
    // checks.
    if (text.size() != 8 && text.size() != 11)
        return false;
    if (!Digits(text, 0, 2, hour) || text.at(2) != QLatin1Char(':') || !Digits(text, 3, 2, min)
        || text.at(5) != QLatin1Char(':') || !Digits(text, 6, 2, sec))
        return false;
    if (text.size() == 11 && !Digits(text, 8, 3, msec))
        return false;
    return TryEncodeTime(hour, min, sec, msec, value);
}

// On false, min and max stay unset, so they may be read only after true. ftLargeint has no entry,
// as any qlonglong fits it.
bool IntegerRange(TFieldType type, qint64 &min, qint64 &max)
{
    switch (type) {
    case ftShortint: min = -128; max = 127; return true;
    case ftByte: min = 0; max = 255; return true;
    case ftSmallint: min = -32768; max = 32767; return true;
    case ftWord: min = 0; max = 65535; return true;
    case ftInteger:
    case ftAutoInc: min = std::numeric_limits<qint32>::min(); max = std::numeric_limits<qint32>::max(); return true;
    case ftLongWord: min = 0; max = 4294967295LL; return true;
    default: return false;
    }
}

// Plain decimal digits, as the packets carry them, are read here; any other form
// goes to Qt's conversion, which has the last word on what is a number.
bool ReadInteger(QStringView text, qlonglong &value)
{
    const qsizetype size = text.size();
    const bool negative = size > 0 && text.at(0) == u'-';
    const qsizetype first = negative ? 1 : 0;
    // 18 digits cannot overflow.
    bool plain = size > first && size - first <= 18;
    qlonglong magnitude = 0;
    for (qsizetype i = first; plain && i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        // After a bad character the magnitude is meaningless, but plain is then false and ends the
        // loop, so it is never used.
        plain = c >= u'0' && c <= u'9';
        magnitude = magnitude * 10 + (c - u'0');
    }
    if (plain) {
        value = negative ? -magnitude : magnitude;
        return true;
    }
    // Reached by an empty text, a lone minus, a leading plus or 19 digits and more; Qt also
    // refuses what overflows.
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

bool ReadReal(QStringView text, double &value)
{
    char ascii[64];
    const qsizetype size = text.size();
    // One place short of the array's size; longer texts go straight to Qt.
    bool plain = size > 0 && size < qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E' || c == u'+';
        ascii[i] = char(c);
    }
    if (plain) {
        const std::from_chars_result result = std::from_chars(ascii, ascii + size, value);
        // The whole text must be used up: from_chars would stop after "1.5" in "1.5-2" and still
        // report success. Failures, such as a leading plus, are tried again below.
        if (result.ec == std::errc() && result.ptr == ascii + size)
            return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

} // namespace

// Assigns raw only when it answers true, so a refused text leaves the caller's value as it was.
bool ReadValue(QStringView text, TFieldType type, QVariant &raw)
{
    switch (FieldFamily(type)) {
    case TFieldFamily::Text:
        raw = text.toString();
        return true;
    case TFieldFamily::Integer: {
        qlonglong value = 0;
        qint64 min, max;
        // The range applies to the narrow types: "256" is a number, yet refused for ftByte. The
        // order of the tests matters, as min and max are set only when IntegerRange answers true.
        if (!ReadInteger(text, value) || (IntegerRange(type, min, max) && (value < min || value > max)))
            return false;
        raw = value;
        return true;
    }
    case TFieldFamily::Float: {
        double value = 0;
        // Qt's conversion accepts texts such as "inf" and "nan", so the value has to be tested
        // after a successful read as well.
        if (!ReadReal(text, value) || !std::isfinite(value))
            return false;
        raw = value;
        return true;
    }
    case TFieldFamily::Boolean:
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
            raw = true;
        else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
            raw = false;
        else
            return false;
        return true;
    case TFieldFamily::DateTime: {
        double value = 0;
        if (type == ftDate) {
            if (text.size() != 8 || !ReadDate(text, value))
                return false;
        } else if (type == ftTime) {
            if (!ReadTime(text, value))
                return false;
        } else {
            double date = 0, time = 0;
            // The length is tested before the T at index 8 is read. In "20240131T12:34:56" the
            // date is the first eight characters and the time everything from index 9, whose
            // length ReadTime checks.
            if (text.size() < 9 || text.at(8) != QLatin1Char('T') || !ReadDate(text.left(8), date)
                || !ReadTime(text.mid(9), time))
                return false;
            value = ComposeDateTime(date, time);
        }
        raw = value;
        return true;
    }
    case TFieldFamily::Binary: {
        const QByteArray base64 = text.toLatin1();
        // With this option a character outside the base64 alphabet fails the whole value; by
        // default Qt would skip it and decode the rest.
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        raw = *decoded;
        return true;
    }
    case TFieldFamily::Unknown:
        break;
    }
    return false;
}

// For errors that end the reading. ReadValue does not raise it but answers false, since only its
// caller knows the field and row to name.
[[noreturn]] void PacketError(const QString &why)
{
    throw EDatabaseError(QStringLiteral("Invalid data packet: ") + why);
}

} // namespace DataPacketValues
