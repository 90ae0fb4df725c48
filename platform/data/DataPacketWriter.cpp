// The writer of the data packet. The packet's shape is fixed, so its text is put
// together character by character in one buffer: each column's attribute prefix made
// once, numbers and dates written digit by digit, texts copied with their escapes.
// It runs on the calling thread: written in parts on helper threads and joined, the
// packet took more processor time and memory in all than it saved in waiting.

#include "platform/data/DataPacket.h"
#include "platform/data/DataPacketValues.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

using namespace DataPacketValues;

namespace {

// The text of a packet as it is written, in one buffer that grows by doubling.
class PacketText
{
public:
    explicit PacketText(qsizetype capacity)
    {
        FText.resize(std::max<qsizetype>(capacity, 256));
        FData = reinterpret_cast<char16_t *>(FText.data());
    }

    // Where the next `count` characters go; Commit says where they ended.
    char16_t *Room(qsizetype count)
    {
        if (FUsed + count > FText.size())
            Grow(count);
        return FData + FUsed;
    }
    void Commit(char16_t *end) { FUsed = end - FData; }

    void Append(QStringView text)
    {
        char16_t *out = Room(text.size());
        Commit(std::copy(text.utf16(), text.utf16() + text.size(), out));
    }
    void Append(QLatin1StringView text)
    {
        char16_t *out = Room(text.size());
        Commit(std::copy(text.data(), text.data() + text.size(), out));
    }

    qsizetype Size() const { return FUsed; }

    QString Take()
    {
        FText.resize(FUsed);
        return std::move(FText);
    }

private:
    void Grow(qsizetype count)
    {
        FText.resize(std::max(FText.size() * 2, FUsed + count));
        FData = reinterpret_cast<char16_t *>(FText.data());
    }

    QString FText;
    char16_t *FData = nullptr;
    qsizetype FUsed = 0;
};

// XML 1.0 holds no other control characters, no U+FFFE or U+FFFF and no half of a
// surrogate pair, not even as a character reference: a text with one cannot travel in
// a packet that other readers can read, so it is refused rather than changed.
[[noreturn]] void CannotCarry(char16_t character, const QString &field, qsizetype row)
{
    const QString code = QString::number(character, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    const QString where = row > 0 ? QStringLiteral("in row %1").arg(row) : QStringLiteral("in its name");
    throw EDatabaseError(QStringLiteral("Field '%1' holds a character a data packet cannot carry (U+%2) %3")
                             .arg(field, code, where));
}

// The text as an attribute value: the markup characters and the line ends escaped,
// as the packet has always written them. `field` and `row` (0: the field's name) say
// where a character the packet cannot carry stands.
void AppendEscaped(PacketText &out, QStringView text, const QString &field, qsizetype row)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    char16_t *to = out.Room(text.size());
    auto escape = [&](const char *entity) {
        out.Commit(to);
        to = out.Room(end - p + 6);
        while (*entity)
            *to++ = char16_t(*entity++);
    };
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= 0x20 && c < 0xD800 && c != u'<' && c != u'>' && c != u'&' && c != u'"') {
            *to++ = c;
            continue;
        }
        switch (c) {
        case u'<': escape("&lt;"); continue;
        case u'>': escape("&gt;"); continue;
        case u'&': escape("&amp;"); continue;
        case u'"': escape("&quot;"); continue;
        case u'\t': escape("&#9;"); continue;
        case u'\n': escape("&#10;"); continue;
        case u'\r': escape("&#13;"); continue;
        default: break;
        }
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c))
            CannotCarry(c, field, row);
        if (QChar::isHighSurrogate(c)) {
            if (p + 1 == end || !QChar::isLowSurrogate(p[1]))
                CannotCarry(c, field, row);
            *to++ = *p++;
        }
        *to++ = *p;
    }
    out.Commit(to);
}

// What writing a row needs of each column, resolved once per packet.
struct RowColumns
{
    explicit RowColumns(const TFieldDefs &defs)
    {
        for (int i = 0; i < defs.Count(); ++i) {
            const TFieldDef &def = defs.Items(i);
            names.push_back(def.Name);
            prefixes.push_back(QLatin1Char(' ') + def.Name + QStringLiteral("=\""));
            types.push_back(def.DataType);
            families.push_back(FieldFamily(def.DataType));
        }
    }

    std::vector<QString> names;
    std::vector<QString> prefixes; // ` NAME="`
    std::vector<TFieldType> types;
    std::vector<TFieldFamily> families;
};

void AppendValue(PacketText &out, const QVariant &raw, const RowColumns &columns, size_t column, qsizetype row)
{
    switch (columns.families[column]) {
    case TFieldFamily::Text:
    case TFieldFamily::Unknown:
        if (raw.typeId() == QMetaType::QString)
            AppendEscaped(out, *static_cast<const QString *>(raw.constData()), columns.names[column], row);
        else
            AppendEscaped(out, raw.toString(), columns.names[column], row);
        break;
    case TFieldFamily::Boolean:
        out.Append(raw.toBool() ? QLatin1StringView("TRUE") : QLatin1StringView("FALSE"));
        break;
    case TFieldFamily::Binary:
        out.Append(QLatin1StringView(raw.toByteArray().toBase64()));
        break;
    default:
        out.Commit(PutValue(out.Room(MaxValueLength), raw, columns.families[column], columns.types[column]));
        break;
    }
}

// The ROW elements of the records [first, last), the first of them row `firstRow`
// (from 1) of the packet, as errors name it.
void AppendRows(PacketText &out, const RowColumns &columns, const TRecord *first, const TRecord *last,
                qsizetype firstRow)
{
    qsizetype row = firstRow;
    for (const TRecord *record = first; record != last; ++record, ++row) {
        out.Append(QLatin1StringView("<ROW"));
        const size_t count = std::min(record->size(), columns.names.size());
        for (size_t column = 0; column < count; ++column) {
            const QVariant &raw = (*record)[column];
            if (!raw.isValid())
                continue;
            out.Append(columns.prefixes[column]);
            AppendValue(out, raw, columns, column, row);
            out.Append(QLatin1StringView("\""));
        }
        out.Append(QLatin1StringView("/>"));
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
            const qsizetype width = value.typeId() == QMetaType::QString ? value.toString().size()
                : value.typeId() == QMetaType::QByteArray               ? value.toByteArray().size() * 4 / 3 + 4
                                                                        : 21;
            sampled += defs.Items(i).Name.size() + 4 + width;
        }
    }
    const qsizetype perRow = sample ? sampled / qsizetype(sample) + 1 : 0;
    return 512 + defs.Count() * 96 + perRow * qsizetype(records.size()) * 11 / 10;
}

void AppendField(PacketText &out, const TFieldDef &def)
{
    const PacketType *type = WrittenType(def.DataType);
    if (!type)
        throw EDatabaseError(QStringLiteral("Field '%1' of type %2 cannot travel in a data packet")
                                 .arg(def.Name, FieldTypeName(def.DataType)));
    out.Append(QLatin1StringView("<FIELD attrname=\""));
    AppendEscaped(out, def.Name, def.Name, 0);
    out.Append(QLatin1StringView("\" fieldtype=\""));
    out.Append(QLatin1StringView(type->fieldType));
    out.Append(QLatin1StringView("\""));
    auto attribute = [&out](const char *name, const QString &value) {
        out.Append(QLatin1StringView(" "));
        out.Append(QLatin1StringView(name));
        out.Append(QLatin1StringView("=\""));
        out.Append(value);
        out.Append(QLatin1StringView("\""));
    };
    if (type->subType)
        attribute("SUBTYPE", QLatin1StringView(type->subType));
    if (IsSizedTextType(def.DataType))
        attribute("WIDTH", QString::number(def.DataType == ftWideString ? def.Size * 2 : def.Size));
    if (def.DataType == ftFMTBcd) {
        attribute("DECIMALS", QString::number(def.Precision));
        attribute("WIDTH", QString::number(def.Size));
    }
    if (def.Required)
        attribute("required", QStringLiteral("true"));
    if (def.ReadOnly)
        attribute("readonly", QStringLiteral("true"));
    out.Append(QLatin1StringView("/>"));
}

void AppendRowData(PacketText &out, const TFieldDefs &defs, const std::vector<TRecord> &records)
{
    if (records.empty()) {
        out.Append(QLatin1StringView("<ROWDATA/>"));
        return;
    }
    out.Append(QLatin1StringView("<ROWDATA>"));
    AppendRows(out, RowColumns(defs), records.data(), records.data() + records.size(), 1);
    out.Append(QLatin1StringView("</ROWDATA>"));
}

} // namespace

QString TDataPacket::Write(const TFieldDefs &defs, const std::vector<TRecord> &records)
{
    PacketText out(EstimatedSize(defs, records));
    out.Append(QLatin1StringView("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"));
    if (defs.Count() == 0) {
        out.Append(QLatin1StringView("<FIELDS/>"));
    } else {
        out.Append(QLatin1StringView("<FIELDS>"));
        for (int i = 0; i < defs.Count(); ++i)
            AppendField(out, defs.Items(i));
        out.Append(QLatin1StringView("</FIELDS>"));
    }
    out.Append(QLatin1StringView("<PARAMS/></METADATA>"));
    AppendRowData(out, defs, records);
    out.Append(QLatin1StringView("</DATAPACKET>\n"));
    return out.Take();
}
