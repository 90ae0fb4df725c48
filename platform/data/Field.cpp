/*
 * Moves one column's value between the data set's current record and calling code, converting by
 * the family of the field's type. Typed reads take RawValue, which coerces the column if it holds
 * another family, and convert the result; AsString does the same through TextOf. Writes turn their
 * input into a raw value and end in StoreRaw, which validates it before the data set receives it.
 * Both directions depend on the data set pointer and the column index, which the methods here read
 * but do not assign.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/RecordValue.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

TField::TField(TComponent *owner, TFieldType dataType) : TComponent(owner), FDataType(dataType) {}

TField::~TField()
{
    // Detaching keeps the data set from holding a pointer to a destroyed field. Unlike SetDataSet,
    // this path makes no CheckInactive call.
    if (FDataSet)
        FDataSet->DetachField(this);
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        return;
    // Both data sets are checked before anything changes, so an exception from either check leaves
    // the field attached where it was.
    if (dataSet)
        dataSet->CheckInactive();
    if (FDataSet) {
        FDataSet->CheckInactive();
        FDataSet->DetachField(this);
    }
    if (dataSet)
        dataSet->AttachField(this);
}

QString TField::DisplayLabel() const
{
    return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel;
}

int TField::DisplayWidth() const
{
    // A positive width set by code wins. Otherwise a string field of Size 20 shows 20 characters,
    // and types without a width, memos included, show 10.
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    return IsSizedTextType(FDataType) ? FSize : 10;
}

int TField::Index() const
{
    if (!FDataSet)
        return -1;
    // The position is searched for on each call rather than stored, so it follows changes in the
    // data set's field order.
    for (int i = 0; i < FDataSet->FieldCount(); ++i) {
        if (FDataSet->Fields(i) == this)
            return i;
    }
    return -1;
}

QVariant TField::RawValue() const
{
    // An invalid QVariant is how null is represented throughout; an unattached or unbound field
    // (column -1) reads as null instead of failing.
    if (!FDataSet || FColumn < 0)
        return QVariant();
    const QVariant &raw = FDataSet->CurrentRaw(FColumn);
    if (!FCoerce || !raw.isValid())
        return raw;
    bool ok = false;
    return CoerceRaw(raw, FDataType, ok);
}

bool TField::IsNull() const
{
    return !RawValue().isValid();
}

Variant TField::Value() const
{
    return VariantFromRaw(RawValue(), FDataType);
}

void TField::StoreRaw(const QVariant &raw)
{
    if (!FDataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    // Null skips validation. A string field's check would otherwise turn it into an empty text,
    // and the difference between null and "" would be lost.
    FDataSet->SetFieldRaw(this, raw.isValid() ? ValidateRaw(raw) : raw);
}

void TField::SetValue(const Variant &value)
{
    StoreRaw(RawFromVariant(value, FDataType));
}

void TField::Clear()
{
    StoreRaw(QVariant());
}

void TField::RangeError(const QVariant &raw, qint64 min, qint64 max) const
{
    // Both texts go into a single arg call so that a sequence such as %2 inside the value is not
    // taken for the name's place. Storing 300 in a byte field named Age reports the range 0 to
    // 255.
    throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                             .arg(raw.toString(), DisplayName())
                             .arg(min)
                             .arg(max));
}

// --- conversions -----------------------------------------------------------------

QString TField::AsString() const
{
    // Passes the column as stored, because TextOf does the coercion itself; going through RawValue
    // would coerce twice.
    return FDataSet && FColumn >= 0 ? TextOf(FDataSet->CurrentRaw(FColumn)) : QString();
}

QString TField::TextOf(const QVariant &column) const
{
    bool ok = false;
    // Applies the same rule as RawValue, but to a column value supplied by the caller rather than
    // the current record's.
    const QVariant raw = FCoerce && column.isValid() ? CoerceRaw(column, FDataType, ok) : column;
    if (!raw.isValid())
        return QString();
    switch (FieldFamily(FDataType)) {
    case TFieldFamily::Text: return raw.toString();
    case TFieldFamily::Integer: return QString::number(raw.toLongLong());
    case TFieldFamily::Float: return FloatToStr(raw.toDouble());
    case TFieldFamily::Boolean: return raw.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldFamily::DateTime:
        if (FDataType == ftDate)
            return DateToStr(raw.toDouble());
        if (FDataType == ftTime)
            return TimeToStr(raw.toDouble());
        // The remaining types of the family, ftDateTime and ftTimeStamp, show both parts.
        return DateTimeToStr(raw.toDouble());
    // Latin-1 maps each byte to one character, so RawFromText can turn the text back into the same
    // bytes.
    case TFieldFamily::Binary: return QString::fromLatin1(raw.toByteArray());
    case TFieldFamily::Unknown: break;
    }
    return raw.toString();
}

QVariant TField::RawFromText(const QString &text) const
{
    const TFieldFamily family = FieldFamily(FDataType);
    // Empty text means null for numbers, booleans and dates, so SetAsString("") clears an integer
    // field. For text and binary fields it is a real, empty value.
    if (text.isEmpty() && family != TFieldFamily::Text && family != TFieldFamily::Binary)
        return QVariant();
    switch (family) {
    case TFieldFamily::Text: return text;
    case TFieldFamily::Integer: return qlonglong(StrToInt64(text));
    case TFieldFamily::Float: return StrToFloat(text);
    case TFieldFamily::Boolean:
        // Only these two words and their first letters are accepted; "1" or "yes" ends in the
        // EConvertError below.
        if (SameText(text, QStringLiteral("True")) || SameText(text, QStringLiteral("T")))
            return true;
        if (SameText(text, QStringLiteral("False")) || SameText(text, QStringLiteral("F")))
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, DisplayName()));
    case TFieldFamily::DateTime:
        if (FDataType == ftDate)
            return StrToDate(text);
        if (FDataType == ftTime)
            return StrToTime(text);
        return StrToDateTime(text);
    case TFieldFamily::Binary: return text.toLatin1();
    case TFieldFamily::Unknown: break;
    }
    return text;
}

void TField::SetAsString(const QString &text)
{
    StoreRaw(RawFromText(text));
}

qint64 TField::AsLargeInt() const
{
    const QVariant raw = RawValue();
    if (!raw.isValid())
        return 0;
    switch (FieldFamily(FDataType)) {
    case TFieldFamily::Integer: return raw.toLongLong();
    case TFieldFamily::Boolean: return raw.toBool() ? 1 : 0;
    case TFieldFamily::Float:
    // Rounds rather than truncates. In the default rounding mode halves go to the even neighbour:
    // 2.5 gives 2 and 3.5 gives 4. A date with a time of 18:00 therefore rounds to the next day's
    // number.
    case TFieldFamily::DateTime: return qint64(std::nearbyint(raw.toDouble()));
    default: return StrToInt64(raw.toString());
    }
}

int TField::AsInteger() const
{
    // Keeps only the low 32 bits: 4294967295 from a long word field reads as -1. Use AsLargeInt
    // where the value may exceed an int.
    return int(AsLargeInt());
}

void TField::SetAsInteger(int value)
{
    SetAsLargeInt(value);
}

void TField::SetAsLargeInt(qint64 value)
{
    SetValue(Variant(value));
}

double TField::AsFloat() const
{
    const QVariant raw = RawValue();
    if (!raw.isValid())
        return 0.0;
    switch (FieldFamily(FDataType)) {
    case TFieldFamily::Integer:
    case TFieldFamily::Float:
    case TFieldFamily::DateTime: return raw.toDouble();
    case TFieldFamily::Boolean: return raw.toBool() ? 1.0 : 0.0;
    default: return StrToFloat(raw.toString());
    }
}

void TField::SetAsFloat(double value)
{
    SetValue(Variant(value));
}

TDateTime TField::AsDateTime() const
{
    const QVariant raw = RawValue();
    if (!raw.isValid())
        return 0.0;
    switch (FieldFamily(FDataType)) {
    case TFieldFamily::Integer:
    case TFieldFamily::Float:
    // Numbers are taken directly as date values, while text is parsed by the default branch.
    case TFieldFamily::DateTime: return raw.toDouble();
    default: return StrToDateTime(raw.toString());
    }
}

void TField::SetAsDateTime(TDateTime value)
{
    // FromDate marks the number as a date; a plain Variant(value) would carry it as an ordinary
    // double.
    SetValue(Variant::FromDate(value));
}

bool TField::AsBoolean() const
{
    const QVariant raw = RawValue();
    if (!raw.isValid())
        return false;
    return VariantFromRaw(raw, FDataType).AsBoolean();
}

void TField::SetAsBoolean(bool value)
{
    SetValue(Variant(value));
}

QByteArray TField::AsBytes() const
{
    const QVariant raw = RawValue();
    if (!raw.isValid())
        return QByteArray();
    // The stored value's own type decides here, not the field's family. UTF-8 matches the decoding
    // in SetAsBytes, so text survives a round trip.
    if (raw.typeId() == QMetaType::QString)
        return raw.toString().toUtf8();
    return raw.toByteArray();
}

void TField::SetAsBytes(const QByteArray &bytes)
{
    // Text fields must store a string rather than bytes, and byte sequences that are not valid
    // UTF-8 are replaced during decoding.
    if (FieldFamily(FDataType) == TFieldFamily::Text)
        StoreRaw(QString::fromUtf8(bytes));
    else
        StoreRaw(bytes);
}
