#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/PlatformExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <initializer_list>
#include <memory>

class IDispatch;
class QDataStream;

// The automation platform's tagged value: empty, null, integers of several widths,
// reals, currency, dates, OLE strings, Booleans, dispatch objects and one-dimensional
// safe arrays of any of them. It keeps its type code, and converts and compares by the
// platform's variant rules. Copies are independent values (an array's elements
// included); only a dispatch object is shared between copies, as an interface
// reference is.
class PLATFORM_API Variant
{
public:
    enum : quint16 {
        varEmpty = 0x0000,
        varNull = 0x0001,
        varSmallint = 0x0002,
        varInteger = 0x0003,
        varSingle = 0x0004,
        varDouble = 0x0005,
        varCurrency = 0x0006,
        varDate = 0x0007,
        varOleStr = 0x0008,
        varDispatch = 0x0009,
        varError = 0x000A,
        varBoolean = 0x000B,
        varVariant = 0x000C,
        varShortInt = 0x0010,
        varByte = 0x0011,
        varWord = 0x0012,
        varLongWord = 0x0013,
        varInt64 = 0x0014,
        varUInt64 = 0x0015,
        varStrArg = 0x0048,
        varUStrArg = 0x004A,
        varString = 0x0100,
        varUString = 0x0102,
        varTypeMask = 0x0FFF,
        varArray = 0x2000,
        varByRef = 0x4000
    };

    Variant() = default;
    Variant(qint16 value);
    Variant(int value);
    Variant(qint64 value);
    Variant(double value);
    Variant(bool value);
    Variant(const QString &value);
    Variant(const char16_t *value);
    // UTF-8 text; without it a string literal would silently become a Boolean.
    Variant(const char *value);
    Variant(std::nullptr_t) = delete;
    template <class T>
    Variant(T *) = delete;

    static Variant Null();
    static Variant Unassigned() { return Variant(); }
    static Variant FromShortInt(qint8 value);
    static Variant FromByte(quint8 value);
    static Variant FromSmallint(qint16 value) { return Variant(value); }
    static Variant FromWord(quint16 value);
    static Variant FromInteger(qint32 value) { return Variant(int(value)); }
    static Variant FromLongWord(quint32 value);
    static Variant FromInt64(qint64 value) { return Variant(value); }
    static Variant FromUInt64(quint64 value);
    static Variant FromSingle(float value);
    static Variant FromDouble(double value) { return Variant(value); }
    // Currency keeps four decimals exactly (a 64-bit count of ten-thousandths).
    static Variant FromCurrency(double value);
    static Variant FromDate(TDateTime value);
    static Variant FromOleStr(const QString &value) { return Variant(value); }
    // The 8-bit and Unicode string types of the host language (0x100, 0x102).
    static Variant FromString(const QString &value);
    static Variant FromUString(const QString &value);
    static Variant FromError(qint32 code);
    static Variant FromDispatch(std::shared_ptr<IDispatch> dispatch);

    // Safe arrays: one dimension, bounds low..high (an empty array has high = low - 1).
    // Elements of a varVariant array start empty; of a typed array, zero of that type.
    static Variant VarArrayCreate(int low, int high, quint16 elementType);
    static Variant VarArrayOf(std::initializer_list<Variant> values);
    static Variant VarArrayOf(const QList<Variant> &values);

    // The type code, array bit included (varArray | element type).
    quint16 VarType() const;
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsArray() const { return FType == varArray; }

    // Conversions by the variant rules. Empty reads as 0, "" or false; Null and every
    // value that does not convert raise EVariantError; integers round half to even;
    // true reads as -1.
    qint16 AsSmallint() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    double AsCurrency() const;
    TDateTime AsDate() const;
    bool AsBoolean() const;
    QString AsString() const;
    std::shared_ptr<IDispatch> Dispatch() const;

    // Array access; every index outside the bounds, and use on a value that is no
    // array, raises EVariantError.
    int VarArrayDimCount() const;
    int VarArrayLowBound(int dim = 1) const;
    int VarArrayHighBound(int dim = 1) const;
    Variant GetElement(int index) const;
    void PutElement(int index, const Variant &value);
    Variant operator[](int index) const { return GetElement(index); }
    QList<Variant> Elements() const;

    // The stored value as it is; for varCurrency the count of ten-thousandths.
    qint64 RawInteger() const { return FInt; }

    // Byte form for transports: type code and value, arrays element by element.
    QByteArray Serialize() const;
    // Raises EVariantError on a damaged or truncated byte form.
    static Variant Deserialize(const QByteArray &bytes);
    // The same byte form, written to and read from a stream that carries more.
    void WriteTo(QDataStream &out) const;
    static Variant ReadFrom(QDataStream &in);

    // Comparison by the variant rules: numbers (and texts that convert) by value,
    // texts by their characters, dates as numbers. Null equals only Null and orders
    // below every other value; Empty is 0 or "". Values that cannot be compared
    // (a text that does not convert against a number, arrays, objects) raise
    // EVariantError.
    friend PLATFORM_API bool operator==(const Variant &a, const Variant &b);
    friend PLATFORM_API bool operator!=(const Variant &a, const Variant &b);
    friend PLATFORM_API bool operator<(const Variant &a, const Variant &b);
    friend PLATFORM_API bool operator<=(const Variant &a, const Variant &b);
    friend PLATFORM_API bool operator>(const Variant &a, const Variant &b);
    friend PLATFORM_API bool operator>=(const Variant &a, const Variant &b);

private:
    struct ArrayData;

    void CheckArray() const;
    int CheckIndex(int index) const;
    ArrayData &MutableArray();
    static Variant ReadFrom(QDataStream &in, int depth, qint64 &elementBudget);
    friend PLATFORM_API Variant VarAsType(const Variant &value, quint16 type);

    quint16 FType = varEmpty;
    qint64 FInt = 0;        // integer types, Boolean (0 / -1), currency, error codes
    double FReal = 0.0;     // single, double, date
    QString FText;          // every string type
    // An array is copied when a copy that shares it is written to, so copies are deep
    // by value without paying for it up front.
    std::shared_ptr<ArrayData> FArray;
    std::shared_ptr<IDispatch> FDispatch;
};

// The outcome of comparing two variants: Null orders below every other value.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Free forms of the platform's variant routines.
PLATFORM_API quint16 VarType(const Variant &value);
PLATFORM_API bool VarIsNull(const Variant &value);
PLATFORM_API bool VarIsEmpty(const Variant &value);
// Empty, Null, or an object reference that points nowhere.
PLATFORM_API bool VarIsClear(const Variant &value);
PLATFORM_API bool VarIsArray(const Variant &value);
// Null and Empty read as the empty text; everything else as Variant::AsString.
PLATFORM_API QString VarToStr(const Variant &value);
// The value converted to the given type code; empty to Null or Null to anything but
// empty/Null raises EVariantError.
PLATFORM_API Variant VarAsType(const Variant &value, quint16 type);
// Raises EVariantError when the two cannot be compared (see operator==).
PLATFORM_API TVariantRelationship VarCompareValue(const Variant &a, const Variant &b);
PLATFORM_API Variant VarArrayCreate(int low, int high, quint16 elementType);
PLATFORM_API Variant VarArrayOf(std::initializer_list<Variant> values);
PLATFORM_API int VarArrayDimCount(const Variant &value);
PLATFORM_API int VarArrayLowBound(const Variant &value, int dim);
PLATFORM_API int VarArrayHighBound(const Variant &value, int dim);
