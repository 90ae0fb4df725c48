/*
 * Holds the typed setters of a parameter and the choice of the data type it is sent with. Each
 * typed setter writes FDataType and FValue together so that the two agree, while SetValue changes
 * the value alone and leaves an unknown type for EffectiveDataType to work out.
 */
#include "platform/data/Param.h"

TParam::TParam(const QString &name, TFieldType dataType, TParamType paramType)
    : FName(name), FDataType(dataType), FParamType(paramType)
{
}

void TParam::SetValue(const Variant &value)
{
    FValue = value;
}

void TParam::SetAsString(const QString &value)
{
    FDataType = ftString;
    FValue = Variant(value);
}

void TParam::SetAsSmallInt(qint16 value)
{
    FDataType = ftSmallint;
    FValue = Variant::FromSmallint(value);
}

void TParam::SetAsInteger(int value)
{
    FDataType = ftInteger;
    FValue = Variant::FromInteger(value);
}

void TParam::SetAsFloat(double value)
{
    FDataType = ftFloat;
    FValue = Variant(value);
}

// Differs from SetAsDateTime only in the data type; a time of day in value is not cut off here.
void TParam::SetAsDate(TDateTime value)
{
    FDataType = ftDate;
    FValue = Variant::FromDate(value);
}

void TParam::SetAsDateTime(TDateTime value)
{
    FDataType = ftDateTime;
    FValue = Variant::FromDate(value);
}

void TParam::SetAsBoolean(bool value)
{
    FDataType = ftBoolean;
    FValue = Variant(value);
}

// A type that was set wins over the value. Otherwise the value's type is widened where needed: a
// varWord reaches 65535, too much for ftSmallint, and a varLongWord reaches 4294967295, too much
// for ftInteger.
TFieldType TParam::EffectiveDataType() const
{
    if (FDataType != ftUnknown)
        return FDataType;
    switch (FValue.VarType() & Variant::varTypeMask) {
    case Variant::varSmallint:
    case Variant::varShortInt:
    case Variant::varByte:
        return ftSmallint;
    case Variant::varInteger:
    case Variant::varWord:
        return ftInteger;
    case Variant::varLongWord:
    case Variant::varInt64:
    case Variant::varUInt64:
        return ftLargeint;
    case Variant::varSingle:
    case Variant::varDouble:
        return ftFloat;
    case Variant::varCurrency:
        return ftCurrency;
    case Variant::varDate:
        return ftDateTime;
    case Variant::varBoolean:
        return ftBoolean;
    // Whatever has no case above is sent as a string.
    default:
        return ftString;
    }
}
