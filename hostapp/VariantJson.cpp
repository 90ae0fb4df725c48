/*
 * Converts Variants to JSON and back. VariantToJson records the type code beside the value and
 * calls itself for array elements, leaving single values to ScalarValue. VariantFromJson infers
 * the type from plain JSON and passes objects with "vt" to TypedFromJson, which builds exactly the
 * type asked for. Arrays are read from plain JSON lists, not from the object form.
 */
#include "VariantJson.h"

#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace {

QJsonValue ScalarValue(const Variant &value)
{
    switch (value.VarType()) {
    case Variant::varEmpty:
    case Variant::varNull:
        // Undefined tells VariantToJson to leave "value" out; the type code alone tells Empty from
        // Null.
        return QJsonValue::Undefined;
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varDate:
        return ExactNumberText(value.AsDouble());
    case Variant::varCurrency:
        // The raw integer counts ten-thousandths: 125000 is written as "12.5".
        return ExactNumberText(double(value.RawInteger()) / 10000.0);
    case Variant::varBoolean:
        return value.AsBoolean() ? -1 : 0;
    case Variant::varOleStr:
    case Variant::varString:
    case Variant::varUString:
        return value.AsString();
    case Variant::varDispatch:
        return QStringLiteral("(object)");
    case Variant::varUInt64:
        // Written as text because a JSON number is held as a double here, which is exact for whole
        // numbers only up to 2 to the power 53.
        return QString::number(quint64(value.RawInteger()));
    default:
        return double(value.RawInteger());
    }
}

QString IsoText(TDateTime value)
{
    // An infinite or NaN date has no calendar form, so "iso" becomes an empty text while "value"
    // still shows the number.
    if (!std::isfinite(value))
        return QString();
    return QDateTimeFromDateTime(value).toString(Qt::ISODateWithMs);
}

} // namespace

QString ExactNumberText(double value)
{
    return QString::number(value, 'g', 17);
}

QJsonValue VariantToJson(const Variant &value)
{
    QJsonObject object{{QStringLiteral("vt"), int(value.VarType())}};
    if (value.IsArray()) {
        QJsonArray elements;
        for (const Variant &element : value.Elements())
            elements.append(VariantToJson(element));
        object.insert(QStringLiteral("value"), elements);
        if (value.VarArrayLowBound() != 0)
            object.insert(QStringLiteral("low"), value.VarArrayLowBound());
        return object;
    }
    const QJsonValue scalar = ScalarValue(value);
    if (!scalar.isUndefined())
        object.insert(QStringLiteral("value"), scalar);
    if (value.VarType() == Variant::varDate)
        object.insert(QStringLiteral("iso"), IsoText(value.AsDate()));
    return object;
}

namespace {

Variant TypedFromJson(const QJsonObject &object)
{
    // A "vt" that is not a whole number becomes -1, which matches no case and ends in the
    // exception below.
    const int type = object.value(QStringLiteral("vt")).toInt(-1);
    const QJsonValue value = object.value(QStringLiteral("value"));
    // Takes both forms, as VariantToJson writes doubles and dates as texts while a script may give
    // plain numbers. A text that is no number reads as 0.
    const auto number = [&] {
        return value.isString() ? value.toString().toDouble() : value.toDouble();
    };
    switch (type) {
    case Variant::varEmpty: return Variant();
    case Variant::varNull: return Variant::Null();
    case Variant::varSmallint: return Variant::FromSmallint(qint16(value.toInt()));
    case Variant::varInteger: return Variant::FromInteger(value.toInt());
    case Variant::varSingle: return Variant::FromSingle(float(number()));
    case Variant::varDouble: return Variant::FromDouble(number());
    case Variant::varCurrency: return Variant::FromCurrency(number());
    case Variant::varDate: return Variant::FromDate(number());
    case Variant::varOleStr: return Variant(value.toString());
    // Accepts true as well as the -1 that VariantToJson writes; toBool gives false for a number,
    // so toInt must be asked too.
    case Variant::varBoolean: return Variant(value.toBool() || value.toInt() != 0);
    case Variant::varByte: return Variant::FromByte(quint8(value.toInt()));
    case Variant::varInt64: return Variant::FromInt64(qint64(number()));
    default:
        throw std::invalid_argument("unknown variant type code " + std::to_string(type));
    }
}

} // namespace

Variant VariantFromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return Variant::Null();
    case QJsonValue::Bool:
        return Variant(value.toBool());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // So 3 becomes an integer, while 2.5 and 3000000000 stay doubles. The limit is the same on
        // both sides of zero, which makes -2147483648 a double as well.
        if (number == std::floor(number) && std::abs(number) <= 2147483647.0)
            return Variant::FromInteger(int(number));
        return Variant(number);
    }
    case QJsonValue::String:
        return Variant(value.toString());
    case QJsonValue::Array: {
        QList<Variant> elements;
        for (const QJsonValue &element : value.toArray())
            elements.append(VariantFromJson(element));
        return Variant::VarArrayOf(elements);
    }
    case QJsonValue::Object:
        // An object without "vt" has no type to build, so it leaves the switch and raises the
        // exception at the end.
        if (value.toObject().contains(QStringLiteral("vt")))
            return TypedFromJson(value.toObject());
        break;
    case QJsonValue::Undefined:
        break;
    }
    throw std::invalid_argument("not a value");
}
