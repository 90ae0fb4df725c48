/*
 * Holds a tagged value and converts it between types. The type code tells which slot is live:
 * integers, Booleans, currency and error codes share one 64-bit integer, reals and dates share a
 * double, and text, arrays and objects have their own. VarAsType is the hub: it settles arrays,
 * Null and matching types first, then calls the As readers, rewording several of their errors to
 * name the requested type. AsCurrency and PutElement lead back into it. Array data is shared
 * between copies until PutElement writes, which clones it first.
 */
#include "platform/oleauto/Variant.h"

#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <limits>

// Items is indexed from zero whatever the bounds are; LowBound is subtracted on access. The
// defaults describe what VarArrayOf builds: Variant elements counted from 0.
struct Variant::ArrayData
{
    quint16 ElementType = varVariant;
    int LowBound = 0;
    QList<Variant> Items;
};

namespace {

// Currency is stored as value times this scale, so 1.5 is held as 15000.
constexpr double CurrencyScale = 10000.0;

QString BaseTypeName(quint16 type)
{
    switch (type) {
    case Variant::varEmpty: return QStringLiteral("Empty");
    case Variant::varNull: return QStringLiteral("Null");
    case Variant::varSmallint: return QStringLiteral("Smallint");
    case Variant::varInteger: return QStringLiteral("Integer");
    case Variant::varSingle: return QStringLiteral("Single");
    case Variant::varDouble: return QStringLiteral("Double");
    case Variant::varCurrency: return QStringLiteral("Currency");
    case Variant::varDate: return QStringLiteral("Date");
    case Variant::varOleStr: return QStringLiteral("OleStr");
    case Variant::varDispatch: return QStringLiteral("Dispatch");
    case Variant::varError: return QStringLiteral("Error");
    case Variant::varBoolean: return QStringLiteral("Boolean");
    case Variant::varVariant: return QStringLiteral("Variant");
    case Variant::varShortInt: return QStringLiteral("ShortInt");
    case Variant::varByte: return QStringLiteral("Byte");
    case Variant::varWord: return QStringLiteral("Word");
    case Variant::varLongWord: return QStringLiteral("LongWord");
    case Variant::varInt64: return QStringLiteral("Int64");
    case Variant::varUInt64: return QStringLiteral("UInt64");
    case Variant::varStrArg: return QStringLiteral("StrArg");
    case Variant::varUStrArg: return QStringLiteral("UStrArg");
    case Variant::varString: return QStringLiteral("String");
    case Variant::varUString: return QStringLiteral("UnicodeString");
    default: return QStringLiteral("Unknown");
    }
}

// Builds the names used in error texts: varArray | varInteger (0x2003) gives "Array Integer". The
// mask drops the array and by-reference bits before the lookup.
QString TypeName(quint16 type)
{
    if (type & Variant::varArray)
        return QStringLiteral("Array ") + BaseTypeName(type & Variant::varTypeMask);
    return BaseTypeName(type & Variant::varTypeMask);
}

// Being noreturn, this and Overflow may stand as the last statement of a function that returns a
// value.
[[noreturn]] void CannotConvert(quint16 from, quint16 to)
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(TypeName(from), TypeName(to)));
}

[[noreturn]] void Overflow(quint16 from, quint16 to)
{
    throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                            .arg(TypeName(from), TypeName(to)));
}

// Error codes count as integers here; Boolean and currency do not, although they use the same
// storage slot. IsNumericType adds those two.
bool IsIntegerType(quint16 t)
{
    switch (t) {
    case Variant::varSmallint: case Variant::varInteger: case Variant::varShortInt:
    case Variant::varByte: case Variant::varWord: case Variant::varLongWord:
    case Variant::varInt64: case Variant::varUInt64: case Variant::varError:
        return true;
    default:
        return false;
    }
}

bool IsRealType(quint16 t)
{
    return t == Variant::varSingle || t == Variant::varDouble || t == Variant::varDate;
}

bool IsTextType(quint16 t)
{
    return t == Variant::varOleStr || t == Variant::varStrArg || t == Variant::varUStrArg
        || t == Variant::varString || t == Variant::varUString;
}

bool IsNumericType(quint16 t)
{
    return IsIntegerType(t) || IsRealType(t) || t == Variant::varCurrency || t == Variant::varBoolean;
}

// Halves go to the even neighbour, as the platform rounds reals to integers.
double RoundHalfEven(double value)
{
    // Uses the current floating-point rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return std::nearbyint(value);
}

qint64 RealToInt64(double value, quint16 from, quint16 to)
{
    const double r = RoundHalfEven(value);
    // The upper bound is exclusive because 2^63 itself does not fit a qint64, while the largest
    // qint64 has no exact double. NaN and infinities are refused too; casting any of these would
    // be undefined.
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        Overflow(from, to);
    return qint64(r);
}

} // namespace

// ---------------------------------------------------------------------------------
// Construction

Variant::Variant(qint16 value) : FType(varSmallint), FInt(value) {}
Variant::Variant(int value) : FType(varInteger), FInt(value) {}
Variant::Variant(qint64 value) : FType(varInt64), FInt(value) {}
Variant::Variant(double value) : FType(varDouble), FReal(value) {}
// True is stored as -1, so numeric reads of a Boolean give -1 without a special case.
Variant::Variant(bool value) : FType(varBoolean), FInt(value ? -1 : 0) {}
Variant::Variant(const QString &value) : FType(varOleStr), FText(value) {}
Variant::Variant(const char16_t *value) : FType(varOleStr), FText(QString::fromUtf16(value)) {}
Variant::Variant(const char *value) : FType(varOleStr), FText(QString::fromUtf8(value)) {}

Variant Variant::Null()
{
    Variant v;
    v.FType = varNull;
    return v;
}

// Goes through VarAsType because that friend may set the private type code. The callers' argument
// types already fit their targets, so the range check there passes.
static Variant MakeInteger(quint16 type, qint64 value)
{
    Variant v = Variant::FromInt64(value);
    return VarAsType(v, type);
}

Variant Variant::FromShortInt(qint8 value) { return MakeInteger(varShortInt, value); }
Variant Variant::FromByte(quint8 value) { return MakeInteger(varByte, value); }
Variant Variant::FromWord(quint16 value) { return MakeInteger(varWord, value); }
Variant Variant::FromLongWord(quint32 value) { return MakeInteger(varLongWord, value); }

Variant Variant::FromUInt64(quint64 value)
{
    Variant v;
    v.FType = varUInt64;
    // Keeps the bit pattern: values of 2^63 and above look negative in FInt. Readers must cast
    // back to quint64 or, like AsInt64, treat a negative as overflow.
    v.FInt = qint64(value);
    return v;
}

Variant Variant::FromSingle(float value)
{
    Variant v;
    v.FType = varSingle;
    v.FReal = value;
    return v;
}

Variant Variant::FromCurrency(double value)
{
    Variant v;
    v.FType = varCurrency;
    // Scales before rounding, so digits past the fourth decimal are rounded away. Amounts beyond
    // roughly 922 trillion overflow the 64-bit count and raise.
    v.FInt = RealToInt64(value * CurrencyScale, varDouble, varCurrency);
    return v;
}

Variant Variant::FromDate(TDateTime value)
{
    Variant v;
    v.FType = varDate;
    v.FReal = value;
    return v;
}

Variant Variant::FromString(const QString &value)
{
    // Built as an OLE string and then retagged; the text slot is the same for every string type.
    Variant v(value);
    v.FType = varString;
    return v;
}

Variant Variant::FromUString(const QString &value)
{
    Variant v(value);
    v.FType = varUString;
    return v;
}

Variant Variant::FromError(qint32 code)
{
    Variant v;
    v.FType = varError;
    v.FInt = code;
    return v;
}

Variant Variant::FromDispatch(std::shared_ptr<IDispatch> dispatch)
{
    Variant v;
    v.FType = varDispatch;
    v.FDispatch = std::move(dispatch);
    return v;
}

// ---------------------------------------------------------------------------------
// Arrays

Variant Variant::VarArrayCreate(int low, int high, quint16 elementType)
{
    const quint16 element = elementType & varTypeMask;
    // The bounds are widened first so that low - 1 cannot wrap at the smallest int. An upper bound
    // of low - 1 is allowed and gives an empty array. Of the string types, only varOleStr may be
    // an element type.
    if (qint64(high) < qint64(low) - 1 || element == varEmpty || element == varNull
        || (element != varVariant && !IsNumericType(element) && element != varOleStr
            && element != varDispatch))
        throw EVariantError(QStringLiteral("Error creating variant or safe array"));
    Variant v;
    v.FType = varArray;
    v.FArray = std::make_shared<ArrayData>();
    v.FArray->ElementType = element;
    v.FArray->LowBound = low;
    Variant blank;
    // A null object is built directly, since VarAsType does not turn the integer 0 into a dispatch
    // value.
    if (element == varDispatch)
        blank = FromDispatch(nullptr);
    else if (element != varVariant)
        blank = VarAsType(Variant(0), element);
    // Both bounds are inclusive: 1 to 3 gives three elements, and 1 to 0 gives none.
    v.FArray->Items = QList<Variant>(qsizetype(high) - low + 1, blank);
    return v;
}

Variant Variant::VarArrayOf(std::initializer_list<Variant> values)
{
    return VarArrayOf(QList<Variant>(values));
}

Variant Variant::VarArrayOf(const QList<Variant> &values)
{
    Variant v;
    v.FType = varArray;
    v.FArray = std::make_shared<ArrayData>();
    v.FArray->Items = values;
    return v;
}

void Variant::CheckArray() const
{
    if (FType != varArray)
        throw EVariantError(QStringLiteral("Variant is not an array"));
}

// Maps a caller's index to a position in Items: with a low bound of 5, index 7 gives 2. The
// subtraction is done in 64 bits because a negative low bound could overflow an int.
int Variant::CheckIndex(int index) const
{
    CheckArray();
    const qint64 offset = qint64(index) - FArray->LowBound;
    if (offset < 0 || offset >= FArray->Items.size())
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
    return int(offset);
}

// Clones the array when another Variant shares it, so a write stays invisible to the other copies.
// Requires a non-null FArray, so callers check for an array first.
Variant::ArrayData &Variant::MutableArray()
{
    if (FArray.use_count() > 1)
        FArray = std::make_shared<ArrayData>(*FArray);
    return *FArray;
}

int Variant::VarArrayDimCount() const
{
    return FType == varArray ? 1 : 0;
}

static void CheckDimension(int dim)
{
    // Arrays have one dimension, numbered from 1.
    if (dim != 1)
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
}

int Variant::VarArrayLowBound(int dim) const
{
    CheckArray();
    CheckDimension(dim);
    return FArray->LowBound;
}

int Variant::VarArrayHighBound(int dim) const
{
    CheckArray();
    CheckDimension(dim);
    // For an empty array this yields the low bound minus 1, matching what VarArrayCreate accepts.
    return int(qint64(FArray->LowBound) + FArray->Items.size() - 1);
}

Variant Variant::GetElement(int index) const
{
    const int offset = CheckIndex(index);
    return FArray->Items.at(offset);
}

void Variant::PutElement(int index, const Variant &value)
{
    const int offset = CheckIndex(index);
    // The offset found before the clone still holds, because the clone has the same bounds. If the
    // conversion below throws, the element keeps its old value.
    ArrayData &data = MutableArray();
    // Elements of a typed array take the array's type; a Variant element keeps the
    // value's own.
    data.Items[offset] = data.ElementType == varVariant ? value : VarAsType(value, data.ElementType);
}

QList<Variant> Variant::Elements() const
{
    CheckArray();
    return FArray->Items;
}

// ---------------------------------------------------------------------------------
// Conversions

quint16 Variant::VarType() const
{
    // FType holds the bare array bit; the element type is merged in only here. Inside the class,
    // compare FType with varArray, but test the bit on the result of this method.
    if (FType == varArray)
        return varArray | FArray->ElementType;
    return FType;
}

// The base of the integer conversions. Null, arrays and objects fall through to the final error;
// Empty reads as 0.
qint64 Variant::AsInt64() const
{
    switch (FType) {
    case varEmpty:
        return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varBoolean: case varError:
        return FInt;
    case varUInt64:
        // A negative slot means an unsigned value of 2^63 or more, which has no signed form.
        if (FInt < 0)
            Overflow(FType, varInt64);
        return FInt;
    case varSingle: case varDouble: case varDate:
        return RealToInt64(FReal, FType, varInt64);
    case varCurrency:
        // The count is scaled back before rounding: 25000 is 2.5 and reads as 2.
        return RealToInt64(double(FInt) / CurrencyScale, FType, varInt64);
    default:
        break;
    }
    if (IsTextType(FType)) {
        qint64 value = 0;
        // The integer parse comes first because going through a double would lose digits above
        // 2^53. Text such as "2.5" fails it and is then parsed as a real and rounded to 2.
        if (TryStrToInt64(FText, value))
            return value;
        double real = 0;
        if (TryStrToFloat(FText, real))
            return RealToInt64(real, FType, varInt64);
        if (SameText(FText.trimmed(), QStringLiteral("True")))
            return -1;
        if (SameText(FText.trimmed(), QStringLiteral("False")))
            return 0;
    }
    CannotConvert(VarType(), varInt64);
}

// Reads the value as 64 bits and then checks the target's range. A value that AsInt64 refuses,
// even for its size, is reported as not convertible to the target type; one that is read but lies
// outside the range, such as 70000 for a Smallint, is reported as an overflow.
static qint64 NarrowInteger(const Variant &v, quint16 to, qint64 low, qint64 high)
{
    qint64 value = 0;
    try {
        value = v.AsInt64();
    } catch (const EVariantError &) {
        CannotConvert(v.VarType(), to);
    }
    if (value < low || value > high)
        Overflow(v.VarType(), to);
    return value;
}

int Variant::AsInteger() const
{
    return int(NarrowInteger(*this, varInteger, std::numeric_limits<qint32>::min(),
                             std::numeric_limits<qint32>::max()));
}

qint16 Variant::AsSmallint() const
{
    return qint16(NarrowInteger(*this, varSmallint, std::numeric_limits<qint16>::min(),
                                std::numeric_limits<qint16>::max()));
}

double Variant::AsDouble() const
{
    switch (FType) {
    case varEmpty:
        return 0.0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varBoolean: case varError:
        return double(FInt);
    case varUInt64:
        // The cast back to unsigned keeps values of 2^63 and above positive.
        return double(quint64(FInt));
    case varSingle: case varDouble: case varDate:
        return FReal;
    case varCurrency:
        return double(FInt) / CurrencyScale;
    default:
        break;
    }
    if (IsTextType(FType)) {
        double value = 0;
        if (TryStrToFloat(FText, value))
            return value;
        if (SameText(FText.trimmed(), QStringLiteral("True")))
            return -1.0;
        if (SameText(FText.trimmed(), QStringLiteral("False")))
            return 0.0;
    }
    CannotConvert(VarType(), varDouble);
}

double Variant::AsCurrency() const
{
    if (FType == varCurrency)
        return double(FInt) / CurrencyScale;
    // Other types are first converted to currency, so the result is rounded to four decimals:
    // 1.23456 becomes the count 12346 and returns as 1.2346.
    return double(VarAsType(*this, varCurrency).FInt) / CurrencyScale;
}

TDateTime Variant::AsDate() const
{
    // Text has to parse as a date; there is no second attempt to read it as a plain number of
    // days.
    if (IsTextType(FType)) {
        TDateTime value = 0;
        if (TryStrToDateTime(FText, value))
            return value;
        CannotConvert(VarType(), varDate);
    }
    // Repeats the failure with Date as the target, since AsDouble's own error would name Double.
    try {
        return AsDouble();
    } catch (const EVariantError &) {
        CannotConvert(VarType(), varDate);
    }
}

bool Variant::AsBoolean() const
{
    // The words are tried before numbers, ignoring surrounding blanks. Numeric text counts as true
    // unless it is zero.
    if (IsTextType(FType)) {
        const QString text = FText.trimmed();
        if (SameText(text, QStringLiteral("True")))
            return true;
        if (SameText(text, QStringLiteral("False")))
            return false;
        double value = 0;
        if (TryStrToFloat(FText, value))
            return value != 0.0;
        CannotConvert(VarType(), varBoolean);
    }
    if (FType == varEmpty)
        return false;
    // Reals must be tested in their own slot: FInt stays 0 for them, so 0.5 would otherwise read
    // as false. Currency belongs to the integer test below, where 0.0001 is the count 1.
    if (FType == varSingle || FType == varDouble || FType == varDate)
        return FReal != 0.0;
    if (IsNumericType(FType))
        return FInt != 0;
    CannotConvert(VarType(), varBoolean);
}

QString Variant::AsString() const
{
    switch (FType) {
    case varEmpty:
        return QString();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varError:
        return QString::number(FInt);
    case varUInt64:
        return QString::number(quint64(FInt));
    case varBoolean:
        // AsInt64, AsDouble and AsBoolean accept these words, so a Boolean survives the trip
        // through text.
        return FInt ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle: case varDouble:
        return FloatToStr(FReal);
    case varCurrency:
        return FloatToStr(double(FInt) / CurrencyScale);
    case varDate:
        return DateTimeToStr(FReal);
    default:
        break;
    }
    if (IsTextType(FType))
        return FText;
    // Null ends up here as well; VarToStr is the form that accepts it.
    CannotConvert(VarType(), varOleStr);
}

std::shared_ptr<IDispatch> Variant::Dispatch() const
{
    // The pointer may be null even for a dispatch value, so callers have to test it.
    if (FType == varDispatch)
        return FDispatch;
    if (FType == varEmpty)
        return nullptr;
    CannotConvert(VarType(), varDispatch);
}

// ---------------------------------------------------------------------------------
// Free routines

quint16 VarType(const Variant &value) { return value.VarType(); }
bool VarIsNull(const Variant &value) { return value.IsNull(); }
bool VarIsEmpty(const Variant &value) { return value.IsEmpty(); }
bool VarIsArray(const Variant &value) { return value.IsArray(); }

// The type is checked before Dispatch is called, because that call raises for numbers and text.
bool VarIsClear(const Variant &value)
{
    return value.IsEmpty() || value.IsNull()
        || (value.VarType() == Variant::varDispatch && !value.Dispatch());
}

QString VarToStr(const Variant &value)
{
    return value.IsNull() ? QString() : value.AsString();
}

// The early returns are ordered: array targets, then Empty and Null, then unchanged values, and
// only then the refusal of Null and arrays. The switch can therefore assume a single, non-null
// source whose type differs from the target.
Variant VarAsType(const Variant &value, quint16 type)
{
    const quint16 to = type & Variant::varTypeMask;
    const quint16 from = value.VarType();
    if (type & Variant::varArray) {
        // Arrays are not converted element by element; only one with the requested element type
        // passes, and it is returned as it is.
        if (value.IsArray() && (from & Variant::varTypeMask) == to)
            return value;
        CannotConvert(from, type);
    }
    // These two targets take any source, arrays included, and discard its value.
    if (to == Variant::varEmpty)
        return Variant();
    if (to == Variant::varNull)
        return Variant::Null();
    // A varVariant target accepts everything unchanged, even Null and arrays, so this has to
    // precede the refusal below.
    if (to == Variant::varVariant || from == to)
        return value;
    if (value.IsNull() || value.IsArray())
        CannotConvert(from, to);

    switch (to) {
    case Variant::varSmallint:
        return Variant(value.AsSmallint());
    case Variant::varInteger:
        return Variant(int(NarrowInteger(value, to, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max())));
    case Variant::varShortInt:
    case Variant::varByte:
    case Variant::varWord:
    case Variant::varLongWord: {
        static const struct { quint16 Type; qint64 Low, High; } ranges[] = {
            {Variant::varShortInt, -128, 127},
            {Variant::varByte, 0, 255},
            {Variant::varWord, 0, 65535},
            {Variant::varLongWord, 0, 4294967295LL},
        };
        // These types have no constructor of their own, so the checked value is made as an Int64
        // and retagged. Converting 300 to Byte stops in NarrowInteger with an overflow.
        for (const auto &r : ranges) {
            if (r.Type == to) {
                Variant v = Variant::FromInt64(NarrowInteger(value, to, r.Low, r.High));
                v.FType = to;
                return v;
            }
        }
        break;
    }
    case Variant::varInt64:
        return Variant(value.AsInt64());
    case Variant::varUInt64: {
        if (from == Variant::varUInt64)
            return value;
        // The source is read as a signed number, so negatives are refused here and anything above
        // the signed maximum already fails in AsInt64.
        const qint64 v = value.AsInt64();
        if (v < 0)
            Overflow(from, to);
        return Variant::FromUInt64(quint64(v));
    }
    case Variant::varSingle: {
        double d = 0;
        try {
            d = value.AsDouble();
        } catch (const EVariantError &) {
            CannotConvert(from, to);
        }
        return Variant::FromSingle(float(d));
    }
    case Variant::varDouble:
        try {
            return Variant(value.AsDouble());
        } catch (const EVariantError &) {
            CannotConvert(from, to);
        }
    case Variant::varCurrency:
        // This also catches the overflow raised by FromCurrency: a Double of 1e15 scales to 1e19,
        // does not fit, and is reported as not convertible from its own type.
        try {
            return Variant::FromCurrency(value.AsDouble());
        } catch (const EVariantError &) {
            CannotConvert(from, to);
        }
    case Variant::varDate:
        return Variant::FromDate(value.AsDate());
    case Variant::varBoolean:
        return Variant(value.AsBoolean());
    case Variant::varOleStr:
        return Variant(value.AsString());
    // The argument string codes yield the matching plain type, so the result's VarType can differ
    // from the code requested.
    case Variant::varString:
    case Variant::varStrArg:
        return Variant::FromString(value.AsString());
    case Variant::varUString:
    case Variant::varUStrArg:
        return Variant::FromUString(value.AsString());
    case Variant::varDispatch:
        // Empty becomes a null object; any other source that gets this far is refused.
        if (value.IsEmpty())
            return Variant::FromDispatch(nullptr);
        break;
    default:
        break;
    }
    // Also reached for type codes the switch does not know, which the error text names "Unknown".
    CannotConvert(from, to);
}

Variant VarArrayCreate(int low, int high, quint16 elementType)
{
    return Variant::VarArrayCreate(low, high, elementType);
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    return Variant::VarArrayOf(values);
}

// Returns 0 for a value that is no array, whereas the two bound routines below raise.
int VarArrayDimCount(const Variant &value) { return value.VarArrayDimCount(); }
int VarArrayLowBound(const Variant &value, int dim) { return value.VarArrayLowBound(dim); }
int VarArrayHighBound(const Variant &value, int dim) { return value.VarArrayHighBound(dim); }
