/*
 * Supplies the storage rules of the string and integer field classes and the factory that picks a
 * class for a data type. TField calls ValidateRaw just before a non-null value is stored, so
 * strings are cut and integers checked on every such write, whichever setter was used.
 */
#include "platform/data/Fields.h"

#include "platform/rtl/SysUtils.h"

TStringField::TStringField(TComponent *owner, int size) : TStringField(owner, ftString, size) {}

TStringField::TStringField(TComponent *owner, TFieldType type, int size) : TField(owner, type)
{
    // Set in the body because the size is a private member of TField, out of reach of this
    // initializer list.
    SetSize(size);
}

QVariant TStringField::ValidateRaw(const QVariant &raw) const
{
    const QString text = raw.toString();
    // A Size of 0 or less turns the limit off. With Size 3, "Smith" is stored as "Smi" without an
    // error; the count is in UTF-16 units.
    if (Size() > 0 && text.size() > Size())
        return text.left(Size());
    return text;
}

TWideStringField::TWideStringField(TComponent *owner, int size) : TStringField(owner, ftWideString, size) {}

TIntegerField::TIntegerField(TComponent *owner)
    : TIntegerField(owner, ftInteger, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
{
}

TIntegerField::TIntegerField(TComponent *owner, TFieldType type, qint64 min, qint64 max)
    : TField(owner, type), FMin(min), FMax(max)
{
}

QVariant TIntegerField::ValidateRaw(const QVariant &raw) const
{
    // Comparing in 64 bits lets one check serve every range, including the long word's 4294967295.
    // For a byte field 255 passes and 256 raises.
    const qlonglong value = raw.toLongLong();
    if (value < FMin || value > FMax)
        RangeError(raw, FMin, FMax);
    return raw;
}

TAutoIncField::TAutoIncField(TComponent *owner)
    : TIntegerField(owner, ftAutoInc, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
{
    // Marks the column as filled by the database; the accepted range is the same as a plain
    // integer field's.
    SetAutoGenerateValue(arAutoInc);
}

TField *CreateField(TComponent *owner, TFieldType type)
{
    switch (type) {
    case ftString: return new TStringField(owner);
    case ftFixedChar: {
        auto *field = new TStringField(owner);
        // The constructor has set ftString, so the type must be switched before the field is
        // handed out.
        field->SetFixedChar(true);
        return field;
    }
    case ftWideString: return new TWideStringField(owner);
    case ftShortint: return new TShortintField(owner);
    case ftByte: return new TByteField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftWord: return new TWordField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftLongWord: return new TLongWordField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftAutoInc: return new TAutoIncField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftFMTBcd: return new TFMTBCDField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftMemo: return new TMemoField(owner);
    case ftWideMemo: return new TWideMemoField(owner);
    case ftBlob: return new TBlobField(owner);
    case ftGraphic: return new TGraphicField(owner);
    // These three have a family but no field class, so they raise just as ftUnknown does.
    case ftSingle:
    case ftBCD:
    case ftTimeStamp:
    case ftUnknown: break;
    }
    throw EDatabaseError(QStringLiteral("Field type %1 is not supported").arg(FieldTypeName(type)));
}
