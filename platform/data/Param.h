#pragma once

#include "platform/data/FieldType.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// One parameter of a query or a remote data set: name, data type, kind and value. The
// value starts unassigned; typed setters (AsSmallInt, AsString, ...) set the data type
// with the value, as the platform does.
class PLATFORM_API TParam
{
public:
    TParam() = default;
    TParam(const QString &name, TFieldType dataType, TParamType paramType);

    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }

    const Variant &Value() const { return FValue; }
    void SetValue(const Variant &value);
    // No value: unassigned or Null.
    bool IsNull() const { return FValue.IsEmpty() || FValue.IsNull(); }
    void Clear() { FValue = Variant::Null(); }

    void SetAsString(const QString &value);
    void SetAsSmallInt(qint16 value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsDate(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);

    QString AsString() const { return VarToStr(FValue); }
    int AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
    double AsFloat() const { return IsNull() ? 0.0 : FValue.AsDouble(); }
    TDateTime AsDateTime() const { return IsNull() ? 0.0 : FValue.AsDate(); }

    // The data type a value of unknown parameter type travels as.
    TFieldType EffectiveDataType() const;

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    Variant FValue;
};
