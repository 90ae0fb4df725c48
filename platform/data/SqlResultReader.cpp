#include "platform/data/SqlResultReader.h"

#include "platform/data/RecordValue.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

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

} // namespace

TDataPacketContent TSqlResultReader::ReadAll(QSqlQuery &query)
{
    TDataPacketContent content;
    content.FieldDefs = ColumnDefs(query);
    const int columns = content.FieldDefs.Count();
    std::vector<TFieldFamily> families;
    std::vector<TFieldType> types;
    for (int i = 0; i < columns; ++i) {
        types.push_back(content.FieldDefs.Items(i).DataType);
        families.push_back(FieldFamily(types.back()));
    }
    while (query.next()) {
        TRecord record = TRecord(size_t(columns));
        for (int i = 0; i < columns; ++i) {
            QVariant value = query.value(i);
            if (value.isNull())
                continue;
            if (types[size_t(i)] == ftUnknown || AlreadyRaw(value, families[size_t(i)])) {
                record[size_t(i)] = std::move(value);
                continue;
            }
            bool ok = false;
            record[size_t(i)] = CoerceRaw(value, types[size_t(i)], ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("'%1' is not a valid value for column '%2' (%3)")
                                         .arg(value.toString(), content.FieldDefs.Items(i).Name,
                                              FieldTypeName(types[size_t(i)])));
        }
        content.Records.push_back(std::move(record));
    }
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError().text());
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
