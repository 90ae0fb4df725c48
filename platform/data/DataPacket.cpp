/*
 * Turns field definitions and records into XML packet text and back. Writing puts the column
 * descriptions first and the rows after them; reading takes them in the same order, because a
 * row's attributes are matched against the columns known by then. A column's position in the field
 * definitions is also its position in a record, and both directions share one type table. Large
 * packets are split over threads either way. A split read that meets trouble is dropped and the
 * text is read again in one piece, and that second pass supplies the error message.
 */
#include "platform/data/DataPacket.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QXmlStreamReader>
#include <QThread>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iterator>
#include <optional>
#include <limits>

namespace {

// --- field types -----------------------------------------------------------------

struct PacketType
{
    const char *fieldType;
    const char *subType; // null when none
    TFieldType type;
};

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

// Takes the first table entry of the type, so the table's order decides the output: ftBlob is
// written as "bin.hex" with "Binary" and ftDateTime as "dateTime", although later entries name the
// same types. Null means the type has no packet form, and Write raises an error on it.
const PacketType *WrittenType(TFieldType type)
{
    for (const PacketType &entry : packetTypes) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

// Tries the exact pair of field type and subtype first, then the field type alone. "i4" with
// "Autoinc" gives ftAutoInc, while "i4" with an unlisted subtype gives ftInteger. The comparison
// is case-sensitive, and an unlisted field type gives ftUnknown, which ReadField refuses.
TFieldType ReadType(QStringView fieldType, QStringView subType)
{
    for (const PacketType &entry : packetTypes) {
        if (fieldType != QLatin1String(entry.fieldType))
            continue;
        // An entry without a subtype matches only an absent or empty one here. Otherwise plain
        // "i4", which stands earlier in the table, would win before "Autoinc" was looked at.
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

// Numbers, dates and times are written digit by digit into one reused buffer: a
// packet carries many of them, and a text per value would cost an allocation each.
char16_t *PutDigits(char16_t *out, int value, int count)
{
    // Fills from the right, so short numbers get leading zeros and digits beyond count are
    // dropped: 7 in three places becomes 007. The value must not be negative, since the remainder
    // would then give characters below '0'.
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

// Milliseconds follow the seconds with no separator, so the text always has 11 characters, as in
// 09:05:07042. ReadTime relies on that length to know that milliseconds are present.
char16_t *PutTime(char16_t *out, double value)
{
    int hour, min, sec, msec;
    DecodeTime(value, hour, min, sec, msec);
    out = PutDigits(out, hour, 2);
    *out++ = u':';
    out = PutDigits(out, min, 2);
    *out++ = u':';
    out = PutDigits(out, sec, 2);
    return PutDigits(out, msec, 3);
}

// A date gives 8 characters, a time 11, and a date-time both parts with a T between them, 20 in
// all. ReadValue expects the T at index 8.
char16_t *PutDateTime(char16_t *out, double value, TFieldType type)
{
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
    // Twenty places hold the largest unsigned 64-bit number. Digits come out lowest first and are
    // copied back in reverse: for -305 the array holds 5, 0, 3. The loop runs at least once, so
    // zero still gets its digit.
    char16_t digits[20];
    int count = 0;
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
    // Negative zero compares equal to zero as well, so it is written as "0" without a sign.
    if (value == 0) {
        *out++ = u'0';
        return out;
    }
    // With no precision given, to_chars yields the fewest digits that read back as the same
    // double, at most 17. With sign, point and exponent that is 24 characters, well within the
    // array.
    char scientific[40];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific).ptr;
    const char *p = scientific;
    if (*p == '-') {
        *out++ = u'-';
        ++p;
    }
    // Collects the significant digits without the point, so that both notations can be built from
    // one digit run and an exponent. For 12.5 the text is 1.25e+01, giving the digits 125 and the
    // exponent 1.
    char digits[24];
    int count = 0;
    const char *e = p;
    for (; *e != 'e'; ++e) {
        if (*e != '.')
            digits[count++] = *e;
    }
    int exponent = 0;
    // Starts two characters after the 'e' because to_chars writes a sign there for positive
    // exponents too.
    for (const char *q = e + 2; q < end; ++q)
        exponent = exponent * 10 + (*q - '0');
    if (e[1] == '-')
        exponent = -exponent;
    const int exponentDigits = exponent <= -100 || exponent >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    // Compares the lengths of both notations without the minus sign, and a tie goes to fixed.
    // 10000 takes 5 characters either way and stays fixed, while 100000 would take 6 against 5 and
    // becomes 1e+05. Likewise 0.001 stays fixed and 0.0001 becomes 1e-04. The choice also bounds
    // the output: fixed text is never longer than the exponent form, so the caller's small buffer
    // is enough.
    const int fixedLength = exponent < 0 ? 1 - exponent + count : exponent + 1 >= count ? exponent + 1 : count + 1;
    if (fixedLength > scientificLength) {
        for (; p < end; ++p)
            *out++ = char16_t(*p);
        return out;
    }
    if (exponent < 0) {
        *out++ = u'0';
        *out++ = u'.';
        // The first significant digit stands at decimal place -exponent, so one zero fewer goes
        // before it: 0.025 has the exponent -2 and gets one zero after the point.
        for (int i = 0; i < -exponent - 1; ++i)
            *out++ = u'0';
        for (int i = 0; i < count; ++i)
            *out++ = char16_t(digits[i]);
        return out;
    }
    // Runs until both the integer part and the digits are used up. 1500 has the digits 15 and the
    // exponent 3, so two zeros fill the rest; 12.5 has digits left after index 1, so the point
    // goes in before index 2.
    for (int i = 0; i <= exponent || i < count; ++i) {
        if (i == exponent + 1)
            *out++ = u'.';
        *out++ = i < count ? char16_t(digits[i]) : u'0';
    }
    return out;
}

// Writes the value of a column into text, reusing its storage. Texts and blobs are
// written by the caller.
void PutValue(QString &text, const QVariant &raw, TFieldFamily family, TFieldType type)
{
    // The longest texts built here are 20 characters for an integer or a date-time and 24 for a
    // real. A new format must be checked against this size, as the Put functions do not know where
    // the buffer ends.
    char16_t buffer[40];
    char16_t *end = buffer;
    switch (family) {
    case TFieldFamily::Integer:
        end = PutInteger(buffer, raw.toLongLong());
        break;
    case TFieldFamily::Float: {
        const double value = raw.toDouble();
        // Infinity and NaN must not reach PutReal: their text has no 'e', and the loop there that
        // searches for it has no other stop.
        if (!std::isfinite(value)) {
            text = QString::number(value, 'g', QLocale::FloatingPointShortest);
            return;
        }
        end = PutReal(buffer, value);
        break;
    }
    case TFieldFamily::DateTime:
        end = PutDateTime(buffer, raw.toDouble(), type);
        break;
    default:
        text = raw.toString();
        return;
    }
    // Shrinking or growing within the reserved capacity keeps the same storage, which is what
    // spares an allocation for each value.
    text.resize(end - buffer);
    std::copy(buffer, end, reinterpret_cast<char16_t *>(text.data()));
}

// Reads exactly count digits starting at from, and also takes decimal digits of other scripts
// through QChar. A text that is too short is refused before any character is touched. After a
// false result the value may be half built and must not be used.
bool Digits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    if (from + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + (c - u'0');
            continue;
        }
        const QChar other(c);
        if (!other.isDigit())
            return false;
        value = value * 10 + other.digitValue();
    }
    return true;
}

// Looks at the first eight characters only, so the caller has to make sure that nothing follows
// them. Whether the month and day exist is left to TryEncodeDate.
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
    // Fixing the length first makes the direct character accesses below valid and rules out
    // partial milliseconds such as 09:05:0704.
    if (text.size() != 8 && text.size() != 11)
        return false;
    if (!Digits(text, 0, 2, hour) || text.at(2) != QLatin1Char(':') || !Digits(text, 3, 2, min)
        || text.at(5) != QLatin1Char(':') || !Digits(text, 6, 2, sec))
        return false;
    if (text.size() == 11 && !Digits(text, 8, 3, msec))
        return false;
    return TryEncodeTime(hour, min, sec, msec, value);
}

// False means there is no narrower limit to check, as for ftLargeint, whose range is already that
// of qlonglong. The limits are then left unset, so a caller may look at them only after a true
// result.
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
        // A character that is no digit ends the loop and spoils the magnitude, which does no harm
        // because it is used only while plain still holds.
        plain = c >= u'0' && c <= u'9';
        magnitude = magnitude * 10 + (c - u'0');
    }
    if (plain) {
        value = negative ? -magnitude : magnitude;
        return true;
    }
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

bool ReadReal(QStringView text, double &value)
{
    char ascii[64];
    const qsizetype size = text.size();
    bool plain = size > 0 && size < qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E' || c == u'+';
        ascii[i] = char(c);
    }
    if (plain) {
        const std::from_chars_result result = std::from_chars(ascii, ascii + size, value);
        // The whole text must be consumed: for "1.5-2" from_chars stops after 1.5 and reports
        // success. A leading plus sign, which from_chars does not take, and results out of range
        // also fall through to Qt's conversion.
        if (result.ec == std::errc() && result.ptr == ascii + size)
            return true;
    }
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// Converts one attribute text into the variant kept in the record and leaves raw untouched when it
// returns false. Dates and times are kept as doubles, the form PutValue takes them from. An empty
// text column becomes a valid empty string, which differs from the invalid variant that stands for
// null.
bool ReadValue(QStringView text, TFieldType type, QVariant &raw)
{
    switch (FieldFamily(type)) {
    case TFieldFamily::Text:
        raw = text.toString();
        return true;
    case TFieldFamily::Integer: {
        qlonglong value = 0;
        qint64 min, max;
        // The limits are read only when IntegerRange has set them, so the order of this condition
        // matters. "300" parses as a number but is refused for ftByte, whose maximum is 255.
        if (!ReadInteger(text, value) || (IntegerRange(type, min, max) && (value < min || value > max)))
            return false;
        raw = value;
        return true;
    }
    case TFieldFamily::Float: {
        double value = 0;
        // Qt's conversion accepts words such as "inf" and "nan", so finiteness needs its own test.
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
            // The length test comes first because index 8 is read right after it.
            // 20240131T09:05:07042 splits into 20240131 and 09:05:07042; a date without a time
            // part is refused for this type.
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
        // By default Qt skips characters that are not base64, which would turn a damaged value
        // into wrong bytes without notice. The abort option makes it a refusal instead.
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

[[noreturn]] void PacketError(const QString &why)
{
    throw EDatabaseError(QStringLiteral("Invalid data packet: ") + why);
}

// --- reading ---------------------------------------------------------------------

class PacketReader
{
public:
    explicit PacketReader(const QString &xml) : FXml(xml) {}
    explicit PacketReader(const QByteArray &xml) : FXml(xml) {}

    // Where the rows of ROWDATA begin in the text, as the last Read saw it; -1 when
    // the packet has no ROWDATA element with content.
    qint64 RowsOffset() const { return FRowsOffset; }

    // The rows of <ROWDATA>...</ROWDATA> standing alone, for the given columns.
    std::vector<TRecord> ReadRowFragment(const TFieldDefs &defs)
    {
        // A fragment carries no metadata, so the columns come from the caller, and the names must
        // be resolved before the rows because ReadFields does not run here.
        FContent.FieldDefs = defs;
        ResolveColumns();
        if (!NextElement() || FXml.name() != QLatin1String("ROWDATA"))
            Fail(QStringLiteral("ROWDATA expected"));
        ReadRows();
        // Reading on to the end brings out errors behind the ROWDATA element, such as text left
        // over from a cut in the wrong place. The loop also ends on an error, which CheckXml then
        // raises.
        while (!FXml.atEnd())
            FXml.readNext();
        CheckXml();
        return std::move(FContent.Records);
    }

    TDataPacketContent Read()
    {
        if (!NextElement() || FXml.name() != QLatin1String("DATAPACKET"))
            Fail(QStringLiteral("DATAPACKET expected"));
        while (NextElement()) {
            if (FXml.name() == QLatin1String("METADATA"))
                ReadMetadata();
            else if (FXml.name() == QLatin1String("ROWDATA")) {
                // The offset just after the start tag is where the content begins. A second
                // ROWDATA changes it to -2, which equals no position in the text, so ReadInParts
                // gives up; read in one piece, the rows of both are appended in order.
                FRowsOffset = FRowsOffset == -1 ? FXml.characterOffset() : -2;
                ReadRows();
            }
            else
                FXml.skipCurrentElement();
        }
        CheckXml();
        return std::move(FContent);
    }

private:
    [[noreturn]] void Fail(const QString &why) const
    {
        // An XML error takes precedence over the given reason, because an unexpected element is
        // then likely just a result of the broken text. It also brings the line number.
        if (FXml.hasError())
            PacketError(QStringLiteral("%1 (line %2)").arg(FXml.errorString()).arg(FXml.lineNumber()));
        PacketError(why);
    }

    void CheckXml() const
    {
        if (FXml.hasError())
            Fail(QString());
    }

    // The next child element of the current one; false at its end.
    bool NextElement()
    {
        // The stream reader returns false both at the end of the element and on an error. Without
        // the check a truncated packet would look like a complete one with fewer rows.
        const bool found = FXml.readNextStartElement();
        CheckXml();
        return found;
    }

    void ReadMetadata()
    {
        while (NextElement()) {
            if (FXml.name() == QLatin1String("FIELDS"))
                ReadFields();
            else
                FXml.skipCurrentElement();
        }
    }

    void ReadFields()
    {
        while (NextElement()) {
            if (FXml.name() != QLatin1String("FIELD")) {
                FXml.skipCurrentElement();
                continue;
            }
            ReadField();
            // Moves past the end tag of FIELD. Without it the next NextElement would meet that end
            // tag, return false and stop the loop after the first field.
            FXml.skipCurrentElement();
        }
        ResolveColumns();
    }

    void ResolveColumns()
    {
        FNames.clear();
        for (int i = 0; i < FContent.FieldDefs.Count(); ++i)
            FNames.push_back(FContent.FieldDefs.Items(i).Name);
    }

    void ReadField()
    {
        // The views taken from the attributes, such as fieldType, point into this object, so it
        // has to live until the end of the method.
        const QXmlStreamAttributes attributes = FXml.attributes();
        const QString name = attributes.value(QLatin1String("attrname")).toString();
        const QStringView fieldType = attributes.value(QLatin1String("fieldtype"));
        if (name.isEmpty())
            Fail(QStringLiteral("a field without attrname"));
        // Row attributes find their column by name alone, so two fields of one name could not be
        // told apart.
        if (FContent.FieldDefs.IndexOf(name) >= 0)
            Fail(QStringLiteral("field '%1' appears twice").arg(name));
        TFieldDef def;
        def.Name = name;
        def.DataType = ReadType(fieldType, attributes.value(QLatin1String("SUBTYPE")));
        if (def.DataType == ftUnknown)
            Fail(QStringLiteral("field '%1' has the unknown type '%2'").arg(name, fieldType.toString()));
        const int width = attributes.value(QLatin1String("WIDTH")).toInt();
        // A wide string's WIDTH counts two per character, so 40 in the packet is a Size of 20;
        // Write doubles it again. A missing or unreadable number gives 0.
        def.Size = def.DataType == ftWideString ? width / 2 : width;
        def.Precision = attributes.value(QLatin1String("DECIMALS")).toInt();
        def.Required = attributes.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        def.ReadOnly = attributes.value(QLatin1String("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        FContent.FieldDefs.Add(def);
    }

    // Looks at the guessed column first and searches the names only when that fails. Attributes in
    // column order hit at once; a null leaves its attribute out, costs one search, and the guess
    // is in step again afterwards. Names must match exactly, and -1 means there is no such column.
    int ColumnOf(QStringView name, int guess) const
    {
        const int count = int(FNames.size());
        if (guess < count && FNames[size_t(guess)] == name)
            return guess;
        for (int i = 0; i < count; ++i) {
            if (FNames[size_t(i)] == name)
                return i;
        }
        return -1;
    }

    void ReadRows()
    {
        const size_t columns = size_t(FContent.FieldDefs.Count());
        while (NextElement()) {
            if (FXml.name() != QLatin1String("ROW")) {
                FXml.skipCurrentElement();
                continue;
            }
            // Each record gets one place per field, and places without an attribute stay null. The
            // count was taken before the loop, so fields must not be added while rows are read.
            TRecord record = TRecord(columns);
            const QXmlStreamAttributes attributes = FXml.attributes();
            int guess = 0;
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QStringView name = attribute.name();
                const int column = ColumnOf(name, guess);
                if (column < 0) {
                    // RowState is ignored only when no field has that name; a real column called
                    // RowState is filled like the others.
                    if (name == QLatin1String("RowState"))
                        continue;
                    Fail(QStringLiteral("row %1 has the attribute '%2', which names no field")
                             .arg(FContent.Records.size() + 1)
                             .arg(name.toString()));
                }
                const TFieldDef &def = FContent.FieldDefs.Items(column);
                if (!ReadValue(attribute.value(), def.DataType, record[size_t(column)])) {
                    // The record is not yet in the list, so the size plus one is its number
                    // counted from 1.
                    Fail(QStringLiteral("'%1' is not a valid value for field '%2' (%3) in row %4")
                             .arg(attribute.value().toString(), def.Name, FieldTypeName(def.DataType))
                             .arg(FContent.Records.size() + 1));
                }
                guess = column + 1;
            }
            FContent.Records.push_back(std::move(record));
            FXml.skipCurrentElement();
        }
    }

    QXmlStreamReader FXml;
    TDataPacketContent FContent;
    std::vector<QString> FNames;
    qint64 FRowsOffset = -1; // -2 when there is more than one ROWDATA
};

// A large packet is read in parts on helper threads, each part a run of whole rows
// read by a stream reader of its own. The text is cut only in front of a "<ROW" that
// the XML makes a row's start: every part and the packet without its rows must read
// without error, and the packet's own reader must see the rows begin where the cut
// put them. Anything else -- a bad packet above all -- is read in one piece by the
// packet's reader, which then says what is wrong as it always has.
constexpr qsizetype CharactersPerPart = 1 << 19;

// Tells "<ROW" as a full tag name from longer names such as "<ROWDATA", by the character behind
// it. The length test keeps that access inside the text.
bool RowStartAt(const QString &xml, qsizetype at)
{
    if (at + 4 >= xml.size())
        return false;
    const char16_t next = xml.at(at + 4).unicode();
    return next == u' ' || next == u'/' || next == u'>' || next == u'\t' || next == u'\r' || next == u'\n';
}

// The places where the parts of the rows begin, the first right after the ROWDATA
// start tag, the last followed by the end of the rows.
std::vector<qsizetype> PartBounds(const QString &xml, qsizetype rowsBegin, qsizetype rowsEnd)
{
    const qsizetype threads = std::max(1, QThread::idealThreadCount());
    // Rows of 3145728 characters make 6 parts of 524288 on a machine with 8 threads and 4 parts on
    // one with 4. Fewer than two parts gives an empty result, and the packet is read in one piece.
    const qsizetype parts = std::min(threads, (rowsEnd - rowsBegin) / CharactersPerPart);
    std::vector<qsizetype> bounds{rowsBegin};
    if (parts < 2)
        return {};
    const qsizetype step = (rowsEnd - rowsBegin) / parts;
    for (qsizetype i = 1; i < parts; ++i) {
        // Starting at least one past the last bound keeps the bounds strictly rising, even when
        // one long row reaches beyond the next step. If no further row start is found, there are
        // simply fewer parts.
        qsizetype at = xml.indexOf(QLatin1String("<ROW"), std::max(bounds.back() + 1, rowsBegin + i * step));
        while (at >= 0 && at < rowsEnd && !RowStartAt(xml, at))
            at = xml.indexOf(QLatin1String("<ROW"), at + 1);
        if (at < 0 || at >= rowsEnd)
            break;
        bounds.push_back(at);
    }
    bounds.push_back(rowsEnd);
    return bounds;
}

// Wraps a run of rows in a ROWDATA element so that it is a document of its own. It goes as UTF-8,
// which the stream reader assumes for bytes without a declaration. Both the view and the
// definitions belong to the caller and must outlive the call.
std::vector<TRecord> ReadRowPart(QStringView rows, const TFieldDefs &defs)
{
    QByteArray fragment;
    fragment.reserve(rows.size() + 32);
    fragment += "<ROWDATA>";
    fragment += rows.toUtf8();
    fragment += "</ROWDATA>";
    return PacketReader(fragment).ReadRowFragment(defs);
}

std::optional<TDataPacketContent> ReadInParts(const QString &xml)
{
    const qsizetype start = xml.indexOf(QLatin1String("<ROWDATA"));
    // A missing '>' makes this 0 and a missing tag -1, so the test below for a value above zero
    // covers both. The slash before the '>' marks an empty ROWDATA, which has no rows to split.
    const qsizetype rowsBegin = start < 0 ? -1 : xml.indexOf(u'>', start) + 1;
    const qsizetype rowsEnd = xml.lastIndexOf(QLatin1String("</ROWDATA>"));
    if (rowsBegin <= 0 || rowsEnd < rowsBegin || xml.at(rowsBegin - 2) == u'/')
        return std::nullopt;
    const std::vector<qsizetype> bounds = PartBounds(xml, rowsBegin, rowsEnd);
    if (bounds.size() < 3)
        return std::nullopt;
    try {
        // Up to the cut this text equals the packet, so the offset the reader reports can be
        // compared directly with rowsBegin. A mismatch means the plain search hit something else,
        // such as a comment; records found here mean there are rows outside the cut.
        QString withoutRows = xml.left(rowsBegin);
        withoutRows += QStringView(xml).mid(rowsEnd);
        PacketReader skeleton(withoutRows);
        TDataPacketContent content = skeleton.Read();
        if (skeleton.RowsOffset() != rowsBegin || !content.Records.empty())
            return std::nullopt;
        // Declared after content on purpose: if an exception leaves the block, the futures go
        // first, and those of std::async wait for their threads. The field definitions the threads
        // refer to therefore still exist while they run.
        std::vector<std::future<std::vector<TRecord>>> parts;
        for (size_t i = 0; i + 1 < bounds.size(); ++i) {
            const QStringView rows = QStringView(xml).mid(bounds[i], bounds[i + 1] - bounds[i]);
            parts.push_back(std::async(std::launch::async, ReadRowPart, rows, std::cref(content.FieldDefs)));
        }
        std::vector<std::vector<TRecord>> records;
        size_t count = 0;
        for (auto &part : parts) {
            // Taking the results in the order of the bounds keeps the rows in packet order,
            // whichever thread ends first. An exception from a part is raised again here.
            records.push_back(part.get());
            count += records.back().size();
        }
        content.Records.reserve(count);
        for (std::vector<TRecord> &part : records)
            std::move(part.begin(), part.end(), std::back_inserter(content.Records));
        return content;
    } catch (const Exception &) {
        // A part counts its rows from 1, so its message would name the wrong row. The error is
        // dropped and Read finds the right number when it goes through the whole text.
        return std::nullopt;
    }
}

// Room for the whole packet, judged from the first rows, so that writing does not
// keep moving a growing text.
qsizetype EstimatedSize(const TFieldDefs &defs, const std::vector<TRecord> &records)
{
    const size_t sample = std::min<size_t>(records.size(), 64);
    qsizetype sampled = 0;
    for (size_t row = 0; row < sample; ++row) {
        sampled += 8; // <ROW />
        for (int i = 0; i < defs.Count() && size_t(i) < records[row].size(); ++i) {
            const QVariant &value = records[row][size_t(i)];
            if (!value.isValid())
                continue;
            // Base64 makes 4 characters of 3 bytes, with a little room for padding. Numbers, dates
            // and booleans are taken as 21 characters without being formatted.
            const qsizetype width = value.typeId() == QMetaType::QString ? value.toString().size()
                : value.typeId() == QMetaType::QByteArray               ? value.toByteArray().size() * 4 / 3 + 4
                                                                        : 21;
            // The 4 stands for the space, the equals sign and the two quotes around an attribute.
            sampled += defs.Items(i).Name.size() + 4 + width;
        }
    }
    const qsizetype perRow = sample ? sampled / qsizetype(sample) + 1 : 0;
    // Adds a tenth on top: 1000 rows of 50 characters with 5 fields give 512 + 480 + 55000. A
    // wrong estimate costs only memory or another growth of the text, never correctness.
    return 512 + defs.Count() * 96 + perRow * qsizetype(records.size()) * 11 / 10;
}


// What writing a row needs of each column, resolved once per packet.
struct RowColumns
{
    // The three lists run in parallel, one entry per column at the same index. They are not
    // changed after construction, so the helper threads can share one object by reference.
    explicit RowColumns(const TFieldDefs &defs)
    {
        for (int i = 0; i < defs.Count(); ++i) {
            names.push_back(defs.Items(i).Name);
            types.push_back(defs.Items(i).DataType);
            families.push_back(FieldFamily(types.back()));
        }
    }

    std::vector<QString> names;
    std::vector<TFieldType> types;
    std::vector<TFieldFamily> families;
};

// Writes the records from first up to but not including last, so equal pointers write nothing. A
// null value gets no attribute, which is how the reader recognises it.
void WriteRowRange(QXmlStreamWriter &writer, const RowColumns &columns, const TRecord *first, const TRecord *last)
{
    const QString row = QStringLiteral("ROW");
    const QString trueText = QStringLiteral("TRUE");
    const QString falseText = QStringLiteral("FALSE");
    QString value;
    value.reserve(64);
    for (const TRecord *record = first; record != last; ++record) {
        writer.writeEmptyElement(row);
        // A record shorter than the column list has its missing values left out like nulls, and
        // values beyond the last column are ignored.
        const size_t count = std::min(record->size(), columns.names.size());
        for (size_t column = 0; column < count; ++column) {
            const QVariant &raw = (*record)[column];
            if (!raw.isValid())
                continue;
            const QString &name = columns.names[column];
            switch (columns.families[column]) {
            case TFieldFamily::Text:
            case TFieldFamily::Unknown:
                // The type check is what allows the cast: only then does the variant's data point
                // to a QString, which can be written without a copy.
                if (raw.typeId() == QMetaType::QString)
                    writer.writeAttribute(name, *static_cast<const QString *>(raw.constData()));
                else
                    writer.writeAttribute(name, raw.toString());
                break;
            case TFieldFamily::Boolean:
                writer.writeAttribute(name, raw.toBool() ? trueText : falseText);
                break;
            case TFieldFamily::Binary:
                writer.writeAttribute(name, QString::fromLatin1(raw.toByteArray().toBase64()));
                break;
            default:
                PutValue(value, raw, columns.families[column], columns.types[column]);
                writer.writeAttribute(name, value);
                break;
            }
        }
    }
}

// Rows the writer of a large packet hands to each helper thread at least.
constexpr size_t RowsPerPart = 8192;

// The text of a run of rows, written by a writer of its own: the same characters the
// packet's writer would have written for them, so that the parts can be joined.
QString RowRangeText(const RowColumns &columns, const TRecord *first, const TRecord *last, qsizetype size)
{
    QString text;
    text.reserve(size);
    QXmlStreamWriter writer(&text);
    WriteRowRange(writer, columns, first, last);
    // An empty element stays open for attributes until the writer's next call. Without this one
    // the last row would lack its "/>" when the parts are joined.
    writer.writeEndElement(); // closes the last row
    return text;
}

// Writes the rows inside the open ROWDATA element. A large packet is written in parts
// on helper threads, joined in order: the text is the same, the wait is shorter.
void WriteRows(QXmlStreamWriter &writer, QString &xml, const RowColumns &columns, const std::vector<TRecord> &records)
{
    const size_t threads = size_t(std::max(1, QThread::idealThreadCount()));
    // 20000 rows allow two parts of 10000, while 16383 stay in one piece and go straight through
    // the packet's writer.
    const size_t parts = std::min(threads, records.size() / RowsPerPart);
    if (parts < 2) {
        WriteRowRange(writer, columns, records.data(), records.data() + records.size());
        return;
    }
    // Shares out the capacity that EstimatedSize reserved and that is still unused, as a first
    // guess for each part's text.
    const qsizetype partSize = (xml.capacity() - xml.size()) / qsizetype(parts);
    std::vector<std::future<QString>> texts;
    // Rounded up, so the loop starts no more than the planned number of parts: 16385 rows in two
    // parts give 8193 and 8192.
    const size_t perPart = (records.size() + parts - 1) / parts;
    for (size_t from = 0; from < records.size(); from += perPart) {
        const TRecord *first = records.data() + from;
        const TRecord *last = records.data() + std::min(records.size(), from + perPart);
        texts.push_back(std::async(std::launch::async, RowRangeText, std::cref(columns), first, last, partSize));
    }
    // An empty text ends the start tag of ROWDATA; the parts follow it as they are.
    writer.writeCharacters(QString());
    // The writer appends to this same string, so text added here lands right behind the open start
    // tag, and the writer later continues after it with the end tags.
    for (std::future<QString> &text : texts)
        xml += text.get();
}
} // namespace

QString TDataPacket::Write(const TFieldDefs &defs, const std::vector<TRecord> &records)
{
    QString xml;
    // The reservation has to come before the rows, as WriteRows also derives the size of its parts
    // from the capacity left.
    xml.reserve(EstimatedSize(defs, records));
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef &def = defs.Items(i);
        const PacketType *type = WrittenType(def.DataType);
        // Raised while the metadata is written, before any row, so an unsupported column fails
        // even when there are no records.
        if (!type)
            throw EDatabaseError(QStringLiteral("Field '%1' of type %2 cannot travel in a data packet")
                                     .arg(def.Name, FieldTypeName(def.DataType)));
        writer.writeEmptyElement(QStringLiteral("FIELD"));
        writer.writeAttribute(QStringLiteral("attrname"), def.Name);
        writer.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(type->fieldType));
        if (type->subType)
            writer.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(type->subType));
        if (IsSizedTextType(def.DataType))
            writer.writeAttribute(QStringLiteral("WIDTH"),
                                  QString::number(def.DataType == ftWideString ? def.Size * 2 : def.Size));
        // Precision travels as DECIMALS and Size as WIDTH; ReadField takes them back the same way,
        // so the pairing must be changed in both places or not at all.
        if (def.DataType == ftFMTBcd) {
            writer.writeAttribute(QStringLiteral("DECIMALS"), QString::number(def.Precision));
            writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.Size));
        }
        if (def.Required)
            writer.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (def.ReadOnly)
            writer.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    }
    writer.writeEndElement(); // FIELDS
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    writer.writeEndElement(); // METADATA
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    // The temporary columns object lives until WriteRows returns, and that happens only after the
    // texts of the helper threads have been collected.
    WriteRows(writer, xml, RowColumns(defs), records);
    writer.writeEndElement(); // ROWDATA
    writer.writeEndElement(); // DATAPACKET
    writer.writeEndDocument();
    return xml;
}

TDataPacketContent TDataPacket::Read(const QString &xml)
{
    // An empty result means only that the split read was not possible or not worthwhile, not that
    // the packet is bad. A new reader then starts from the beginning and either returns the
    // content or raises the error.
    if (std::optional<TDataPacketContent> content = ReadInParts(xml))
        return std::move(*content);
    return PacketReader(xml).Read();
}
