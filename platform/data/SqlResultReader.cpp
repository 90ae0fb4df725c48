#include "platform/data/SqlResultReader.h"

#include "platform/data/RecordValue.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <cstring>
#include <iterator>
#include <limits>

namespace {

int DeclaredSize(const QString &declared)
{
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch match = size.match(declared);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// ftUnknown when the declared type says nothing (computed columns).
TFieldDef DefFromDeclaredType(const QString &name, const QString &declared)
{
    TFieldDef def;
    def.Name = name;
    const QString type = declared.trimmed().toUpper();
    const int size = DeclaredSize(type);
    auto has = [&type](const char *word) { return type.contains(QLatin1String(word)); };
    if (type.isEmpty()) {
        def.DataType = ftUnknown;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        const bool fixed = type.startsWith(QLatin1String("CHAR")) || type.startsWith(QLatin1String("NCHAR"))
            || type.startsWith(QLatin1String("CHARACTER("));
        if (size > 0) {
            def.DataType = fixed ? ftFixedChar : ftString;
            def.Size = size;
        } else {
            def.DataType = ftMemo;
        }
    } else if (has("BLOB") || has("BINARY") || has("IMAGE")) {
        def.DataType = ftBlob;
    } else if (has("SMALLINT") || has("TINYINT")) {
        def.DataType = ftSmallint;
    } else if (has("BIGINT")) {
        def.DataType = ftLargeint;
    } else if (has("INT")) {
        def.DataType = ftInteger;
    } else if (has("BOOL") || type == QLatin1String("BIT")) {
        def.DataType = ftBoolean;
    } else if (has("DATETIME") || has("TIMESTAMP")) {
        def.DataType = ftDateTime;
    } else if (type == QLatin1String("DATE")) {
        def.DataType = ftDate;
    } else if (type == QLatin1String("TIME")) {
        def.DataType = ftTime;
    } else if (has("NUMERIC") || has("DECIMAL") || has("REAL") || has("FLOA") || has("DOUB") || has("MONEY")) {
        def.DataType = ftFloat;
    } else {
        def.DataType = ftUnknown;
    }
    return def;
}

TFieldDef DefFromQtField(const QSqlField &field)
{
    TFieldDef def;
    def.Name = field.name();
    def.Required = field.requiredStatus() == QSqlField::Required;
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        def.DataType = ftSmallint;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
        def.DataType = ftInteger;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        def.DataType = ftLargeint;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        def.DataType = ftFloat;
        break;
    case QMetaType::Bool:
        def.DataType = ftBoolean;
        break;
    case QMetaType::QDateTime:
        def.DataType = ftDateTime;
        break;
    case QMetaType::QDate:
        def.DataType = ftDate;
        break;
    case QMetaType::QTime:
        def.DataType = ftTime;
        break;
    case QMetaType::QByteArray:
        def.DataType = ftBlob;
        break;
    default:
        if (field.length() > 0 && field.length() <= 8000) {
            def.DataType = ftString;
            def.Size = field.length();
        } else {
            def.DataType = ftMemo;
        }
        break;
    }
    return def;
}

sqlite3_stmt *SqliteStatement(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// A column whose name an earlier column already took (a select list may name one
// column twice) is answered as NAME_1, NAME_2, ..., as the platform's providers do, so
// that every field of the packet has a name of its own.
QString UniqueColumnName(const QString &name, QSet<QString> &taken)
{
    QString unique = name;
    for (int n = 1; taken.contains(unique.toUpper()); ++n)
        unique = name + QLatin1Char('_') + QString::number(n);
    taken.insert(unique.toUpper());
    return unique;
}

TFieldDefs ColumnDefs(const QSqlQuery &query)
{
    TFieldDefs defs;
    QSet<QString> taken;
    const QSqlRecord record = query.record();
    sqlite3_stmt *statement = SqliteStatement(query);
    for (int i = 0; i < record.count(); ++i) {
        TFieldDef def;
        if (statement) {
            const char *declared = sqlite3_column_decltype(statement, i);
            def = DefFromDeclaredType(record.fieldName(i), declared ? QString::fromUtf8(declared) : QString());
        } else {
            def = DefFromQtField(record.field(i));
        }
        def.Name = UniqueColumnName(def.Name, taken);
        defs.Add(def);
    }
    return defs;
}

// A computed column's type, from the values it holds.
void InferColumn(TFieldDef &def, const std::vector<TRecord> &records, size_t column)
{
    bool integers = true, reals = true, bytes = true, any = false, large = false;
    int width = 1;
    for (const TRecord &record : records) {
        const QVariant &value = record[column];
        if (!value.isValid() || value.isNull())
            continue;
        any = true;
        const int id = value.typeId();
        if (id == QMetaType::LongLong || id == QMetaType::Int) {
            const qlonglong v = value.toLongLong();
            large = large || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max();
        } else {
            integers = false;
        }
        if (id != QMetaType::LongLong && id != QMetaType::Int && id != QMetaType::Double)
            reals = false;
        if (id != QMetaType::QByteArray)
            bytes = false;
        width = std::max(width, int(value.toString().size()));
    }
    if (any && integers)
        def.DataType = large ? ftLargeint : ftInteger;
    else if (any && reals)
        def.DataType = ftFloat;
    else if (any && bytes)
        def.DataType = ftBlob;
    else {
        def.DataType = ftString;
        def.Size = width;
    }
}

bool AlreadyRaw(const QVariant &value, TFieldFamily family)
{
    switch (family) {
    case TFieldFamily::Text: return value.typeId() == QMetaType::QString;
    case TFieldFamily::Integer: return value.typeId() == QMetaType::LongLong;
    case TFieldFamily::Float: return value.typeId() == QMetaType::Double;
    case TFieldFamily::Binary: return value.typeId() == QMetaType::QByteArray;
    default: return false;
    }
}

[[noreturn]] void RaiseInvalidValue(const QString &text, const QString &column, TFieldType type)
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid value for column '%2' (%3)")
                             .arg(text, column, FieldTypeName(type)));
}

// A value the driver handed over, stored as the raw value of its column.
void StoreValue(TRecord &record, size_t column, QVariant &&value, const TFieldDefs &defs,
                const std::vector<TFieldType> &types, const std::vector<TFieldFamily> &families)
{
    if (value.isNull())
        return;
    if (types[column] == ftUnknown || AlreadyRaw(value, families[column])) {
        record[column] = std::move(value);
        return;
    }
    bool ok = false;
    record[column] = CoerceRaw(value, types[column], ok);
    if (!ok)
        RaiseInvalidValue(value.toString(), defs.Items(int(column)).Name, types[column]);
}

bool IsAscii(const char *bytes, qsizetype size)
{
    constexpr quint64 highBits = 0x8080808080808080ULL;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof(word));
        if (word & highBits)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) & 0x80)
            return false;
    }
    return true;
}

// A text of the statement's current row. The database keeps texts as UTF-8: decoding
// them here spares the database a conversion to UTF-16 and a copy. The database's own
// conversion differs from ours only on bytes that are not sound UTF-8 (and on U+FFFE,
// U+FFFF), which both answer with a replacement or those characters: such a text is
// asked again in the database's own UTF-16, so that every text reads as the driver reads it.
QString SqliteText(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (IsAscii(bytes, size))
        return QString::fromLatin1(bytes, size);
    const QString text = QString::fromUtf8(bytes, size);
    for (const QChar ch : text) {
        if (ch.unicode() >= 0xFFFD)
            return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(statement, column)),
                           sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
    }
    return text;
}

// A value of the statement's current row, as the SQLite driver reads it.
QVariant SqliteValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant(SqliteText(statement, column));
    }
}

// The statement of a fresh SQLite query, when its rows can be stepped on it directly:
// the driver has already stepped to the first row and keeps it cached, and it reads reals
// as doubles.
sqlite3_stmt *DirectStatement(const QSqlQuery &query)
{
    if (query.at() != QSql::BeforeFirstRow || !query.isActive())
        return nullptr;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy == QSql::LowPrecisionInt32 || policy == QSql::LowPrecisionInt64)
        return nullptr;
    return SqliteStatement(query);
}

class TRecordBuilder
{
public:
    explicit TRecordBuilder(TDataPacketContent &content) : FContent(content)
    {
        for (int i = 0; i < content.FieldDefs.Count(); ++i) {
            FTypes.push_back(content.FieldDefs.Items(i).DataType);
            FFamilies.push_back(FieldFamily(FTypes.back()));
        }
    }

    size_t Columns() const { return FTypes.size(); }

    template<typename ValueAt>
    void Add(ValueAt valueAt)
    {
        TRecord record(Columns());
        for (size_t i = 0; i < Columns(); ++i)
            StoreValue(record, i, valueAt(int(i)), FContent.FieldDefs, FTypes, FFamilies);
        FContent.Records.push_back(std::move(record));
    }

    void AddSqliteRow(sqlite3_stmt *statement)
    {
        TRecord record(Columns());
        for (size_t i = 0; i < Columns(); ++i) {
            if (!StoreSqliteRaw(record, i, statement))
                StoreValue(record, i, SqliteValue(statement, int(i)), FContent.FieldDefs, FTypes, FFamilies);
        }
        FContent.Records.push_back(std::move(record));
    }

private:
    // The common pairs of a column's type and the value's storage class, stored straight
    // as the raw value they coerce to; false leaves the value to the general coercion.
    bool StoreSqliteRaw(TRecord &record, size_t column, sqlite3_stmt *statement) const
    {
        const int i = int(column);
        const int storage = sqlite3_column_type(statement, i);
        if (storage == SQLITE_NULL)
            return true;
        switch (FFamilies[column]) {
        case TFieldFamily::Text:
            if (storage != SQLITE_TEXT)
                return false;
            record[column] = SqliteText(statement, i);
            return true;
        case TFieldFamily::Integer:
            if (storage != SQLITE_INTEGER)
                return false;
            record[column] = qlonglong(sqlite3_column_int64(statement, i));
            return true;
        case TFieldFamily::Float:
            if (storage != SQLITE_INTEGER && storage != SQLITE_FLOAT)
                return false;
            record[column] = sqlite3_column_double(statement, i);
            return true;
        case TFieldFamily::DateTime:
            return storage == SQLITE_TEXT && StoreSqliteDateText(record, column, statement);
        default:
            return false;
        }
    }

    // A date text of plain ASCII is read from a buffer on the stack, not from a string
    // of its own.
    bool StoreSqliteDateText(TRecord &record, size_t column, sqlite3_stmt *statement) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, int(column)));
        const int size = sqlite3_column_bytes(statement, int(column));
        char16_t buffer[64];
        if (!bytes || size > int(std::size(buffer)) || !IsAscii(bytes, size))
            return false;
        for (int k = 0; k < size; ++k)
            buffer[k] = char16_t(static_cast<unsigned char>(bytes[k]));
        const QString text = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), size);
        bool ok = false;
        const TDateTime value = DateTimeFromIsoText(text, ok);
        if (!ok)
            RaiseInvalidValue(QString(text.constData(), text.size()), FContent.FieldDefs.Items(int(column)).Name,
                              FTypes[column]);
        record[column] = value;
        return true;
    }

    TDataPacketContent &FContent;
    std::vector<TFieldType> FTypes;
    std::vector<TFieldFamily> FFamilies;
};

void ReadQueryRows(QSqlQuery &query, TRecordBuilder &builder)
{
    while (query.next())
        builder.Add([&query](int i) { return query.value(i); });
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError().text());
}

// The rows of a SQLite query, stepped on its statement: the same values the driver gives,
// without its cache of variants per row. The first row is the one the driver already
// stepped to; the query is finished afterwards, as its statement has run to its end.
void ReadSqliteRows(QSqlQuery &query, sqlite3_stmt *statement, TRecordBuilder &builder)
{
    if (!query.next()) {
        if (query.lastError().isValid())
            throw EDatabaseError(query.lastError().text());
        return;
    }
    if (sqlite3_data_count(statement) != int(builder.Columns())) {
        builder.Add([&query](int i) { return query.value(i); });
        ReadQueryRows(query, builder);
        return;
    }
    int step = SQLITE_ROW;
    for (; step == SQLITE_ROW; step = sqlite3_step(statement))
        builder.AddSqliteRow(statement);
    if (step != SQLITE_DONE) {
        sqlite3_reset(statement);
        const QSqlError error(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                              QString(reinterpret_cast<const QChar *>(
                                  sqlite3_errmsg16(sqlite3_db_handle(statement)))),
                              QSqlError::ConnectionError, QString::number(step));
        query.finish();
        throw EDatabaseError(error.text());
    }
    query.finish();
}

} // namespace

TDataPacketContent TSqlResultReader::ReadAll(QSqlQuery &query)
{
    TDataPacketContent content;
    content.FieldDefs = ColumnDefs(query);
    const int columns = content.FieldDefs.Count();
    {
        TRecordBuilder builder(content);
        if (sqlite3_stmt *statement = DirectStatement(query))
            ReadSqliteRows(query, statement, builder);
        else
            ReadQueryRows(query, builder);
    }
    for (int i = 0; i < columns; ++i) {
        TFieldDef &def = content.FieldDefs.Items(i);
        if (def.DataType != ftUnknown)
            continue;
        InferColumn(def, content.Records, size_t(i));
        for (TRecord &record : content.Records) {
            bool ok = false;
            record[size_t(i)] = CoerceRaw(record[size_t(i)], def.DataType, ok);
        }
    }
    return content;
}
