/*
 * Converts one column value between the forms it takes on its way: the platform's Variant, the raw
 * QVariant kept in a record, whatever a database driver delivers, and the Qt value a driver binds.
 * The family of the column type picks the conversion. The exact type matters only where a family
 * is too coarse, as for integer widths, currency and times of day. CoerceRaw normalizes foreign
 * values and reports a misfit through ok, while RawFromVariant leaves failures to the variant.
 * Null travels as an invalid QVariant, so each public conversion of a record value deals with it
 * apart from the real values.
 */
#include "platform/data/RecordValue.h"

#include "platform/rtl/DateUtils.h"

#include <QDateTime>

#include <algorithm>

namespace {

Variant BytesToVariant(const QByteArray &bytes)
{
    // Bounds are inclusive, so three bytes give 0 to 2 and an empty blob gives 0 to -1.
    Variant array = Variant::VarArrayCreate(0, int(bytes.size()) - 1, Variant::varByte);
    for (int i = 0; i < bytes.size(); ++i)
        array.PutElement(i, Variant::FromByte(quint8(bytes.at(i))));
    return array;
}

QByteArray VariantToBytes(const Variant &value)
{
    // A plain value is taken as text, one byte per character: a character up to U+00FF becomes the
    // byte of the same code, not its UTF-8 form.
    if (!value.IsArray())
        return value.AsString().toLatin1();
    QByteArray bytes;
    // The array may come from elsewhere with a lower bound other than 0, so both bounds are asked
    // for. With bounds 0 and -1 the length is 0 and the loop does not run.
    const int low = value.VarArrayLowBound(1);
    const int high = value.VarArrayHighBound(1);
    bytes.reserve(qMax(0, high - low + 1));
    for (int i = low; i <= high; ++i)
        bytes.append(char(value.GetElement(i).AsInteger()));
    return bytes;
}

// The raw value is 64 bits wide for the whole family, so only the column type tells which width
// goes out. The casts do not check the range: 300 in an ftByte column leaves as 44.
Variant IntegerVariant(qlonglong value, TFieldType type)
{
    switch (type) {
    case ftShortint: return Variant::FromShortInt(qint8(value));
    case ftByte: return Variant::FromByte(quint8(value));
    case ftSmallint: return Variant::FromSmallint(qint16(value));
    case ftWord: return Variant::FromWord(quint16(value));
    case ftLongWord: return Variant::FromLongWord(quint32(value));
    case ftLargeint: return Variant::FromInt64(value);
    default: return Variant::FromInteger(qint32(value));
    }
}

} // namespace

QVariant RawFromVariant(const Variant &value, TFieldType type)
{
    if (value.IsEmpty() || value.IsNull())
        return QVariant();
    switch (FieldFamily(type)) {
    case TFieldFamily::Text: return value.AsString();
    case TFieldFamily::Integer: return qlonglong(value.AsInt64());
    case TFieldFamily::Float: return value.AsDouble();
    case TFieldFamily::Boolean: return value.AsBoolean();
    case TFieldFamily::DateTime: return double(value.AsDate());
    case TFieldFamily::Binary: return VariantToBytes(value);
    case TFieldFamily::Unknown: break;
    }
    return value.AsString();
}

Variant VariantFromRaw(const QVariant &raw, TFieldType type)
{
    if (!raw.isValid())
        return Variant::Null();
    switch (FieldFamily(type)) {
    case TFieldFamily::Text: return Variant(raw.toString());
    case TFieldFamily::Integer: return IntegerVariant(raw.toLongLong(), type);
    case TFieldFamily::Float:
        // Currency and other reals are the same double in a record; only the type can restore the
        // currency variant.
        return type == ftCurrency ? Variant::FromCurrency(raw.toDouble()) : Variant(raw.toDouble());
    case TFieldFamily::Boolean: return Variant(raw.toBool());
    case TFieldFamily::DateTime: return Variant::FromDate(raw.toDouble());
    case TFieldFamily::Binary: return BytesToVariant(raw.toByteArray());
    case TFieldFamily::Unknown: break;
    }
    return Variant(raw.toString());
}

namespace {

// Accepts the ASCII digits alone and does not check the length, so callers must first make sure
// that from + count lies within the text. After a false result the value may hold a part of the
// number.
bool ReadDigits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// "yyyy-MM-dd", then optionally "Thh:mm", ":ss", ".zzz" (a blank may stand for the T).
bool ReadIsoDateTime(QStringView text, TDateTime &result)
{
    const qsizetype n = text.size();
    int year, month, day, hour = 0, min = 0, sec = 0, msec = 0;
    // The length test comes first because the tests after it index up to position 9.
    if (n < 10 || text.at(4) != u'-' || text.at(7) != u'-' || !ReadDigits(text, 0, 4, year)
        || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day))
        return false;
    // Anything after the date must hold at least hours and minutes, which makes 16 characters;
    // "2024-05-01T08" is refused.
    if (n > 10) {
        if ((text.at(10) != u'T' && text.at(10) != u' ') || n < 16 || text.at(13) != u':'
            || !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, min))
            return false;
        qsizetype pos = 16;
        if (pos < n) {
            if (text.at(pos) != u':' || n < pos + 3 || !ReadDigits(text, pos + 1, 2, sec))
                return false;
            pos += 3;
        }
        // A fraction can only follow seconds, since the step before refuses anything but a colon
        // at position 16.
        if (pos < n) {
            if (text.at(pos) != u'.' || n < pos + 2)
                return false;
            // Milliseconds: the first three digits count, more are cut.
            const qsizetype digits = std::min<qsizetype>(3, n - pos - 1);
            if (!ReadDigits(text, pos + 1, digits, msec))
                return false;
            // A short fraction is scaled to thousandths: ".5" reads 5 and becomes 500, ".25"
            // becomes 250.
            for (qsizetype i = digits; i < 3; ++i)
                msec *= 10;
            // The cut digits must still be digits: ".1239" gives 123 without rounding, while
            // ".123Z" is refused.
            for (qsizetype i = pos + 1 + digits; i < n; ++i) {
                if (!text.at(i).isDigit())
                    return false;
            }
        }
    }
    TDateTime date = 0, time = 0;
    // The digits may still name no real date or time, such as month 13, so the encoders decide;
    // the result is written only after both accept.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time))
        return false;
    result = ComposeDateTime(date, time);
    return true;
}

} // namespace

TDateTime DateTimeFromIsoText(const QString &text, bool &ok)
{
    TDateTime result = 0;
    ok = ReadIsoDateTime(QStringView(text).trimmed(), result);
    // Zero is also a valid TDateTime, so callers must test ok rather than the result.
    return ok ? result : 0;
}

namespace {

QVariant CoerceDateTime(const QVariant &value, bool &ok)
{
    ok = true;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeFromQDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeFromQDate(value.toDate());
    case QMetaType::QTime:
        // A time is the fraction of a day: 06:00 is 21,600,000 of 86,400,000 milliseconds, so
        // 0.25.
        return value.toTime().msecsSinceStartOfDay() / double(MSecsPerDay);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const double result = DateTimeFromIsoText(value.toString(), ok);
        return ok ? QVariant(result) : QVariant();
    }
    default: {
        // A number is taken as a TDateTime already.
        const double result = value.toDouble(&ok);
        return ok ? QVariant(result) : QVariant();
    }
    }
}

QVariant CoerceInteger(const QVariant &value, bool &ok)
{
    // Reals are rounded to the nearest integer, so 2.6 gives 3.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double real = value.toDouble(&ok);
        return ok ? QVariant(qlonglong(qRound64(real))) : QVariant();
    }
    if (value.typeId() == QMetaType::Bool) {
        ok = true;
        return qlonglong(value.toBool() ? 1 : 0);
    }
    // The integer reading goes first because a double holds whole numbers exactly only up to 2^53;
    // long keys in text form keep their digits this way.
    qlonglong integer = value.toLongLong(&ok);
    if (!ok && (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)) {
        // Numeric columns of some drivers come back as decimal texts ("12.00").
        const double real = value.toString().trimmed().toDouble(&ok);
        integer = qRound64(real);
    }
    return ok ? QVariant(integer) : QVariant();
}

QVariant CoerceBoolean(const QVariant &value, bool &ok)
{
    ok = true;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other texts must be numbers: "0" is false, "1" and "-2" are true, "yes" does not fit.
    const double number = value.toDouble(&ok);
    return ok ? QVariant(number != 0) : QVariant();
}

} // namespace

QVariant CoerceRaw(const QVariant &value, TFieldType type, bool &ok)
{
    ok = true;
    // A driver's typed null becomes the untyped null of a record; ok stays true, as null fits
    // every type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (FieldFamily(type)) {
    case TFieldFamily::Text:
        // Between texts and bytes the encoding is UTF-8 in both directions, unlike the Latin-1 of
        // VariantToBytes.
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case TFieldFamily::Integer:
        return CoerceInteger(value, ok);
    case TFieldFamily::Float: {
        const double real = value.toDouble(&ok);
        return ok ? QVariant(real) : QVariant();
    }
    case TFieldFamily::Boolean:
        return CoerceBoolean(value, ok);
    case TFieldFamily::DateTime:
        return CoerceDateTime(value, ok);
    case TFieldFamily::Binary:
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    case TFieldFamily::Unknown:
        break;
    }
    return value;
}

QVariant QtValueFromRaw(const QVariant &raw, TFieldType type)
{
    // A null keeps the type of its column, so that the driver knows what kind of NULL it binds;
    // with an unknown family it passes on untyped.
    switch (FieldFamily(type)) {
    case TFieldFamily::Text:
        return raw.isValid() ? QVariant(raw.toString()) : QVariant(QMetaType::fromType<QString>());
    case TFieldFamily::Integer:
        return raw.isValid() ? QVariant(raw.toLongLong()) : QVariant(QMetaType::fromType<qlonglong>());
    case TFieldFamily::Float:
        return raw.isValid() ? QVariant(raw.toDouble()) : QVariant(QMetaType::fromType<double>());
    case TFieldFamily::Boolean:
        return raw.isValid() ? QVariant(raw.toBool()) : QVariant(QMetaType::fromType<bool>());
    case TFieldFamily::DateTime:
        if (!raw.isValid())
            return QVariant(QMetaType::fromType<QDateTime>());
        if (type == ftTime)
            return QTimeFromDateTime(raw.toDouble());
        // Dates go as date-times: the suite stores both in date-time columns.
        return QDateTimeFromDateTime(raw.toDouble());
    case TFieldFamily::Binary:
        return raw.isValid() ? QVariant(raw.toByteArray()) : QVariant(QMetaType::fromType<QByteArray>());
    case TFieldFamily::Unknown:
        break;
    }
    return raw;
}
