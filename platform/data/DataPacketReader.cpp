// The reader of the data packet. A packet of the plain shape its writers give it is
// read straight from its text: the metadata by the XML reader, the ROW elements by a
// scanner of their own. The scanner takes only what it knows to be well-formed XML of
// that shape; on anything else -- a document type declaration, a comment, an entity
// it does not know, a bad value -- it gives up and the whole packet goes to the XML
// reader in one piece, which reads it, or says what is wrong with it, as it always has.
//
// The rows are read on the calling thread: read in parts on helper threads, their
// values would lie in the helpers' memory arenas, which costs more processor time in
// all, holds more memory after the opening and makes every later walk over the rows
// slower than the time the parts save.

#include "platform/data/DataPacket.h"
#include "platform/data/DataPacketValues.h"

#include "platform/rtl/SysUtils.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

using namespace DataPacketValues;

namespace {

// The column of a row attribute: rows name their fields in the same order as a rule, so
// the position after the last match is tried first.
int ColumnOf(const std::vector<QString> &names, QStringView name, int guess)
{
    const int count = int(names.size());
    if (guess < count && names[size_t(guess)] == name)
        return guess;
    for (int i = 0; i < count; ++i) {
        if (names[size_t(i)] == name)
            return i;
    }
    return -1;
}

// --- the XML reader ----------------------------------------------------------------

class PacketReader
{
public:
    explicit PacketReader(const QString &xml) : FXml(xml) {}

    // Where the rows of ROWDATA begin in the text, as the last Read saw it; -1 when
    // the packet has no ROWDATA element with content.
    qint64 RowsOffset() const { return FRowsOffset; }

    TDataPacketContent Read()
    {
        if (!NextElement() || FXml.name() != QLatin1String("DATAPACKET"))
            Fail(QStringLiteral("DATAPACKET expected"));
        while (NextElement()) {
            if (FXml.name() == QLatin1String("METADATA"))
                ReadMetadata();
            else if (FXml.name() == QLatin1String("ROWDATA")) {
                FRowsOffset = FRowsOffset == -1 ? FXml.characterOffset() : -2;
                ReadRows();
            } else
                FXml.skipCurrentElement();
        }
        while (!FXml.atEnd())
            FXml.readNext();
        CheckXml();
        return std::move(FContent);
    }

private:
    [[noreturn]] void Fail(const QString &why) { PacketError(why); }

    void CheckXml()
    {
        if (FXml.hasError())
            Fail(FXml.errorString());
    }

    bool NextElement()
    {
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
        const QXmlStreamAttributes attributes = FXml.attributes();
        const QString name = attributes.value(QLatin1String("attrname")).toString();
        const QStringView fieldType = attributes.value(QLatin1String("fieldtype"));
        if (name.isEmpty())
            Fail(QStringLiteral("a field without attrname"));
        if (FContent.FieldDefs.IndexOf(name) >= 0)
            Fail(QStringLiteral("field '%1' appears twice").arg(name));
        TFieldDef def;
        def.Name = name;
        def.DataType = ReadType(fieldType, attributes.value(QLatin1String("SUBTYPE")));
        if (def.DataType == ftUnknown)
            Fail(QStringLiteral("field '%1' has the unknown type '%2'").arg(name, fieldType.toString()));
        const int width = attributes.value(QLatin1String("WIDTH")).toInt();
        def.Size = def.DataType == ftWideString ? width / 2 : width;
        def.Precision = attributes.value(QLatin1String("DECIMALS")).toInt();
        def.Required = attributes.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        def.ReadOnly = attributes.value(QLatin1String("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        FContent.FieldDefs.Add(def);
    }

    void ReadRows()
    {
        const size_t columns = size_t(FContent.FieldDefs.Count());
        while (NextElement()) {
            if (FXml.name() != QLatin1String("ROW")) {
                FXml.skipCurrentElement();
                continue;
            }
            TRecord record = TRecord(columns);
            const QXmlStreamAttributes attributes = FXml.attributes();
            int guess = 0;
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QStringView name = attribute.name();
                const int column = ColumnOf(FNames, name, guess);
                if (column < 0) {
                    if (name == QLatin1String("RowState"))
                        continue;
                    Fail(QStringLiteral("row %1 has the attribute '%2', which names no field")
                             .arg(FContent.Records.size() + 1)
                             .arg(name.toString()));
                }
                const TFieldDef &def = FContent.FieldDefs.Items(column);
                if (!ReadValue(attribute.value(), def.DataType, record[size_t(column)])) {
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

// --- the row scanner ---------------------------------------------------------------

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Reads the ROW elements of one run of a packet's rows. Scan answers nothing when the
// run holds anything but ROW elements with quoted attributes that name the fields or
// RowState, valid values, the predefined entities and character references.
class RowScanner
{
public:
    explicit RowScanner(const TFieldDefs &defs)
    {
        for (int i = 0; i < defs.Count(); ++i) {
            FNames.push_back(defs.Items(i).Name);
            FTypes.push_back(defs.Items(i).DataType);
        }
    }

    std::optional<std::vector<TRecord>> Scan(QStringView rows)
    {
        FAt = rows.utf16();
        FEnd = FAt + rows.size();
        std::vector<TRecord> records;
        std::vector<char> seen(FNames.size());
        while (true) {
            SkipSpace();
            if (FAt == FEnd)
                return records;
            const char16_t *const rowStart = FAt;
            if (!ReadRow(records, seen))
                return std::nullopt;
            if (records.size() == 1) {
                // Room for the rest, judged from the first row.
                const qsizetype length = std::max<qsizetype>(FAt - rowStart, 8);
                records.reserve(size_t((FEnd - rowStart) / length + 16));
            }
        }
    }

private:
    void SkipSpace()
    {
        while (FAt < FEnd && IsSpace(*FAt))
            ++FAt;
    }

    bool Take(char16_t c)
    {
        if (FAt == FEnd || *FAt != c)
            return false;
        ++FAt;
        return true;
    }

    bool TakeText(const char16_t *text, qsizetype size)
    {
        if (FEnd - FAt < size || !std::equal(text, text + size, FAt))
            return false;
        FAt += size;
        return true;
    }

    bool ReadRow(std::vector<TRecord> &records, std::vector<char> &seen)
    {
        if (!TakeText(u"<ROW", 4))
            return false;
        TRecord record(FNames.size());
        std::fill(seen.begin(), seen.end(), 0);
        bool rowStateSeen = false;
        int guess = 0;
        while (true) {
            const char16_t *const beforeSpace = FAt;
            SkipSpace();
            if (FAt == FEnd)
                return false;
            if (Take(u'/'))
                break;
            if (Take(u'>')) {
                if (!TakeText(u"</ROW", 5))
                    return false;
                SkipSpace();
                if (!Take(u'>'))
                    return false;
                records.push_back(std::move(record));
                return true;
            }
            // Attributes stand apart by white space.
            if (FAt == beforeSpace)
                return false;
            const char16_t *const nameStart = FAt;
            while (FAt < FEnd && *FAt != u'=' && !IsSpace(*FAt) && *FAt != u'/' && *FAt != u'>')
                ++FAt;
            const QStringView name(nameStart, FAt - nameStart);
            SkipSpace();
            if (!Take(u'='))
                return false;
            SkipSpace();
            const int column = ColumnOf(FNames, name, guess);
            if (column < 0) {
                if (name != QLatin1String("RowState") || rowStateSeen)
                    return false;
                rowStateSeen = true;
                if (!ReadValueText())
                    return false;
                continue;
            }
            if (seen[size_t(column)] || !ReadValueText()
                || !ReadValue(FValue, FTypes[size_t(column)], record[size_t(column)]))
                return false;
            seen[size_t(column)] = 1;
            guess = column + 1;
        }
        if (!Take(u'>'))
            return false;
        records.push_back(std::move(record));
        return true;
    }

    // A character that stands for itself in an attribute value.
    static bool Plain(char16_t c)
    {
        return (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<') || (c >= 0xE000 && c <= 0xFFFD);
    }

    bool SurrogatePairAt() const
    {
        return QChar::isHighSurrogate(*FAt) && FEnd - FAt >= 2 && QChar::isLowSurrogate(FAt[1]);
    }

    // A quoted attribute value, its references resolved, into FValue. White space
    // other than blanks is left to the XML reader, which normalises it.
    bool ReadValueText()
    {
        if (FAt == FEnd || (*FAt != u'"' && *FAt != u'\''))
            return false;
        const char16_t quote = *FAt++;
        const char16_t *const start = FAt;
        while (FAt < FEnd && *FAt != quote) {
            if (Plain(*FAt))
                ++FAt;
            else if (SurrogatePairAt())
                FAt += 2;
            else
                break;
        }
        if (FAt == FEnd)
            return false;
        if (*FAt == quote) {
            FValue = QStringView(start, FAt - start);
            ++FAt;
            return true;
        }
        // References: the value is put together in the buffer.
        FBuffer.assign(start, FAt);
        while (true) {
            if (FAt == FEnd)
                return false;
            const char16_t c = *FAt;
            if (c == quote)
                break;
            if (Plain(c)) {
                FBuffer.push_back(c);
                ++FAt;
            } else if (c == u'&') {
                if (!ReadReference())
                    return false;
            } else if (SurrogatePairAt()) {
                FBuffer.push_back(FAt[0]);
                FBuffer.push_back(FAt[1]);
                FAt += 2;
            } else {
                return false;
            }
        }
        FValue = QStringView(FBuffer.data(), qsizetype(FBuffer.size()));
        ++FAt;
        return true;
    }

    // A reference (the predefined entities, a character by number) onto FBuffer.
    bool ReadReference()
    {
        ++FAt; // &
        const char16_t *const start = FAt;
        while (FAt < FEnd && *FAt != u';' && FAt - start < 12)
            ++FAt;
        if (FAt == FEnd || *FAt != u';')
            return false;
        const QStringView name(start, FAt - start);
        ++FAt;
        if (name == QLatin1String("lt"))
            FBuffer.push_back(u'<');
        else if (name == QLatin1String("gt"))
            FBuffer.push_back(u'>');
        else if (name == QLatin1String("amp"))
            FBuffer.push_back(u'&');
        else if (name == QLatin1String("quot"))
            FBuffer.push_back(u'"');
        else if (name == QLatin1String("apos"))
            FBuffer.push_back(u'\'');
        else if (name.size() > 1 && name.at(0) == u'#')
            return PutCharacter(name.mid(1));
        else
            return false;
        return true;
    }

    bool PutCharacter(QStringView number)
    {
        const bool hex = number.startsWith(u'x');
        const QStringView digits = hex ? number.mid(1) : number;
        if (digits.isEmpty())
            return false;
        char32_t code = 0;
        for (const QChar digit : digits) {
            const int value = DigitValue(digit.unicode(), hex);
            if (value < 0)
                return false;
            code = code * (hex ? 16 : 10) + char32_t(value);
            if (code > 0x10FFFF)
                return false;
        }
        if (!IsXmlChar(code))
            return false;
        if (QChar::requiresSurrogates(code)) {
            FBuffer.push_back(QChar::highSurrogate(code));
            FBuffer.push_back(QChar::lowSurrogate(code));
        } else {
            FBuffer.push_back(char16_t(code));
        }
        return true;
    }

    static int DigitValue(char16_t c, bool hex)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (hex && c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (hex && c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    std::vector<QString> FNames;
    std::vector<TFieldType> FTypes;
    const char16_t *FAt = nullptr;
    const char16_t *FEnd = nullptr;
    std::u16string FBuffer;
    QStringView FValue;
};

// --- the packet as a whole -------------------------------------------------------

// The packet's own start: an XML declaration at most, then the DATAPACKET element. A
// document type declaration (which may give the rows default attributes or entities),
// a comment or a processing instruction leave the packet to the XML reader.
bool PlainProlog(const QString &xml)
{
    qsizetype at = 0;
    if (xml.startsWith(QLatin1String("<?xml"))) {
        const qsizetype close = xml.indexOf(QLatin1String("?>"));
        if (close < 0 || QStringView(xml).left(close).indexOf(u'<', 1) >= 0)
            return false;
        at = close + 2;
    }
    while (at < xml.size() && IsSpace(xml.at(at).unicode()))
        ++at;
    if (!QStringView(xml).mid(at).startsWith(QLatin1String("<DATAPACKET")))
        return false;
    const qsizetype next = at + 11;
    return next < xml.size() && (IsSpace(xml.at(next).unicode()) || xml.at(next) == u'>' || xml.at(next) == u'/');
}

std::optional<TDataPacketContent> ReadPlainPacket(const QString &xml)
{
    if (!PlainProlog(xml))
        return std::nullopt;
    const qsizetype start = xml.indexOf(QLatin1String("<ROWDATA"));
    const qsizetype rowsBegin = start < 0 ? -1 : xml.indexOf(u'>', start) + 1;
    const qsizetype rowsEnd = xml.lastIndexOf(QLatin1String("</ROWDATA>"));
    if (rowsBegin <= 0 || rowsEnd < rowsBegin || xml.at(rowsBegin - 2) == u'/')
        return std::nullopt;
    TDataPacketContent content;
    try {
        // The packet without its rows must read, and its reader must see them begin
        // where they were cut.
        QString withoutRows = xml.left(rowsBegin);
        withoutRows += QStringView(xml).mid(rowsEnd);
        PacketReader skeleton(withoutRows);
        content = skeleton.Read();
        if (skeleton.RowsOffset() != rowsBegin || !content.Records.empty())
            return std::nullopt;
    } catch (const Exception &) {
        return std::nullopt;
    }
    std::optional<std::vector<TRecord>> rows =
        RowScanner(content.FieldDefs).Scan(QStringView(xml).mid(rowsBegin, rowsEnd - rowsBegin));
    if (!rows)
        return std::nullopt;
    content.Records = std::move(*rows);
    return content;
}

} // namespace

TDataPacketContent TDataPacket::Read(const QString &xml)
{
    if (std::optional<TDataPacketContent> content = ReadPlainPacket(xml))
        return std::move(*content);
    return PacketReader(xml).Read();
}
