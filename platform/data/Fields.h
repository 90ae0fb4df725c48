#pragma once

#include "platform/data/Field.h"
#include "platform/rtl/PlatformExport.h"

#include <limits>

// The field classes by data type. Each only fixes its type and the rule for the values
// it keeps; reading and writing are TField's.

// A text of at most Size characters; a longer text is cut, as the platform does.
class PLATFORM_API TStringField : public TField
{
public:
    explicit TStringField(TComponent *owner, int size = 20);
    bool FixedChar() const { return DataType() == ftFixedChar; }
    void SetFixedChar(bool value) { SetDataType(value ? ftFixedChar : ftString); }

protected:
    TStringField(TComponent *owner, TFieldType type, int size);
    QVariant ValidateRaw(const QVariant &raw) const override;
};

class PLATFORM_API TWideStringField : public TStringField
{
public:
    explicit TWideStringField(TComponent *owner, int size = 20);
};

// Integers with the range of their type; a value outside it raises EDatabaseError.
class PLATFORM_API TIntegerField : public TField
{
public:
    explicit TIntegerField(TComponent *owner);

protected:
    TIntegerField(TComponent *owner, TFieldType type, qint64 min, qint64 max);
    QVariant ValidateRaw(const QVariant &raw) const override;

private:
    qint64 FMin;
    qint64 FMax;
};

class PLATFORM_API TShortintField : public TIntegerField
{
public:
    explicit TShortintField(TComponent *owner) : TIntegerField(owner, ftShortint, -128, 127) {}
};

class PLATFORM_API TByteField : public TIntegerField
{
public:
    explicit TByteField(TComponent *owner) : TIntegerField(owner, ftByte, 0, 255) {}
};

class PLATFORM_API TSmallintField : public TIntegerField
{
public:
    explicit TSmallintField(TComponent *owner) : TIntegerField(owner, ftSmallint, -32768, 32767) {}
};

class PLATFORM_API TWordField : public TIntegerField
{
public:
    explicit TWordField(TComponent *owner) : TIntegerField(owner, ftWord, 0, 65535) {}
};

class PLATFORM_API TLongWordField : public TIntegerField
{
public:
    explicit TLongWordField(TComponent *owner) : TIntegerField(owner, ftLongWord, 0, 4294967295LL) {}
};

class PLATFORM_API TLargeintField : public TIntegerField
{
public:
    explicit TLargeintField(TComponent *owner)
        : TIntegerField(owner, ftLargeint, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())
    {
    }
};

// Numbered by the database: read-only to code unless made an ordinary field.
class PLATFORM_API TAutoIncField : public TIntegerField
{
public:
    explicit TAutoIncField(TComponent *owner);
};

class PLATFORM_API TBooleanField : public TField
{
public:
    explicit TBooleanField(TComponent *owner) : TField(owner, ftBoolean) {}
};

class PLATFORM_API TFloatField : public TField
{
public:
    explicit TFloatField(TComponent *owner) : TField(owner, ftFloat) {}

protected:
    TFloatField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};

class PLATFORM_API TCurrencyField : public TFloatField
{
public:
    explicit TCurrencyField(TComponent *owner) : TFloatField(owner, ftCurrency) {}
};

// Fixed-point numbers, read as doubles.
class PLATFORM_API TFMTBCDField : public TFloatField
{
public:
    explicit TFMTBCDField(TComponent *owner) : TFloatField(owner, ftFMTBcd) {}
};

class PLATFORM_API TDateTimeField : public TField
{
public:
    explicit TDateTimeField(TComponent *owner) : TField(owner, ftDateTime) {}

protected:
    TDateTimeField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};

class PLATFORM_API TDateField : public TDateTimeField
{
public:
    explicit TDateField(TComponent *owner) : TDateTimeField(owner, ftDate) {}
};

class PLATFORM_API TTimeField : public TDateTimeField
{
public:
    explicit TTimeField(TComponent *owner) : TDateTimeField(owner, ftTime) {}
};

// Bytes: pictures and other binary contents.
class PLATFORM_API TBlobField : public TField
{
public:
    explicit TBlobField(TComponent *owner) : TField(owner, ftBlob) {}

protected:
    TBlobField(TComponent *owner, TFieldType type) : TField(owner, type) {}
};

class PLATFORM_API TGraphicField : public TBlobField
{
public:
    explicit TGraphicField(TComponent *owner) : TBlobField(owner, ftGraphic) {}
};

// A text without a length limit.
class PLATFORM_API TMemoField : public TBlobField
{
public:
    explicit TMemoField(TComponent *owner) : TBlobField(owner, ftMemo) {}

protected:
    TMemoField(TComponent *owner, TFieldType type) : TBlobField(owner, type) {}
};

class PLATFORM_API TWideMemoField : public TMemoField
{
public:
    explicit TWideMemoField(TComponent *owner) : TMemoField(owner, ftWideMemo) {}
};

// A new field of the class that serves the type (a TStringField for ftFixedChar).
PLATFORM_API TField *CreateField(TComponent *owner, TFieldType type);
