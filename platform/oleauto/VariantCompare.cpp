/*
 * Orders two variants of possibly different types and backs the comparison operators with that
 * order. KindOf folds the type codes into a few kinds, and VarCompareValue picks a rule from the
 * two kinds, settling Null and Empty before texts and numbers. A text against a number goes
 * through RelateTextToValue, two non-texts through RelateNumbers, and both end in Relate. Nothing
 * here keeps state between calls.
 */
#include "platform/oleauto/Variant.h"

#include "platform/rtl/SysUtils.h"

namespace {

enum class Kind { Null, Empty, Text, Integer, Real, Date, Boolean, Other };

Kind KindOf(const Variant &v)
{
    switch (v.VarType()) {
    case Variant::varNull: return Kind::Null;
    case Variant::varEmpty: return Kind::Empty;
    case Variant::varOleStr: case Variant::varStrArg: case Variant::varUStrArg:
    case Variant::varString: case Variant::varUString:
        return Kind::Text;
    case Variant::varSmallint: case Variant::varInteger: case Variant::varShortInt:
    case Variant::varByte: case Variant::varWord: case Variant::varLongWord:
    case Variant::varInt64:
        return Kind::Integer;
    case Variant::varSingle: case Variant::varDouble: case Variant::varCurrency:
    case Variant::varUInt64:
        return Kind::Real;
    case Variant::varDate: return Kind::Date;
    case Variant::varBoolean: return Kind::Boolean;
    // A code not listed above, varError among them, has no order: VarCompareValue throws on this
    // kind.
    default: return Kind::Other;
    }
}

template <class T>
TVariantRelationship Relate(const T &a, const T &b)
{
    if (a < b)
        return vrLessThan;
    if (b < a)
        return vrGreaterThan;
    return vrEqual;
}

TVariantRelationship RelateNumbers(const Variant &a, Kind ka, const Variant &b, Kind kb)
{
    // Whole numbers are compared as 64-bit integers because a double is exact only up to 2^53:
    // 9007199254740993 would otherwise equal 9007199254740992. A real or a date on either side
    // sends both through double.
    const bool integral = (ka == Kind::Integer || ka == Kind::Boolean)
        && (kb == Kind::Integer || kb == Kind::Boolean);
    if (integral)
        return Relate(a.AsInt64(), b.AsInt64());
    return Relate(a.AsDouble(), b.AsDouble());
}

// A text met by a number is read as that number's kind: a date as a date, a Boolean
// as a Boolean, anything else as a real. A text that does not read raises.
TVariantRelationship RelateTextToValue(const Variant &text, const Variant &value, Kind kv)
{
    switch (kv) {
    case Kind::Date:
        return Relate(text.AsDate(), value.AsDouble());
    case Kind::Boolean:
        // True counts as -1, so it orders below False: a text read as True against False relates
        // -1 to 0, vrLessThan.
        return Relate(text.AsBoolean() ? -1 : 0, value.AsBoolean() ? -1 : 0);
    default:
        return Relate(text.AsDouble(), value.AsDouble());
    }
}

TVariantRelationship Flip(TVariantRelationship r)
{
    if (r == vrLessThan)
        return vrGreaterThan;
    if (r == vrGreaterThan)
        return vrLessThan;
    return r;
}

} // namespace

TVariantRelationship VarCompareValue(const Variant &a, const Variant &b)
{
    const Kind ka = KindOf(a);
    const Kind kb = KindOf(b);
    // Tested before the Null rule, so an unsupported kind throws even against Null.
    if (ka == Kind::Other || kb == Kind::Other)
        throw EVariantError(QStringLiteral("Invalid variant operation"));

    // 1. Null equals only Null and orders below everything else.
    if (ka == Kind::Null || kb == Kind::Null) {
        if (ka == kb)
            return vrEqual;
        return ka == Kind::Null ? vrLessThan : vrGreaterThan;
    }
    // 2. Empty stands for the empty text against a text, for 0 against the rest.
    if (ka == Kind::Empty || kb == Kind::Empty) {
        if (ka == kb)
            return vrEqual;
        // The replacement value takes the second call past this rule to the ones below: Empty
        // against 5 becomes 0 against 5, vrLessThan.
        if (ka == Kind::Empty)
            return VarCompareValue(kb == Kind::Text ? Variant(QString()) : Variant(0), b);
        return VarCompareValue(a, ka == Kind::Text ? Variant(QString()) : Variant(0));
    }
    // 3. Texts by their characters; a text against a number as that number.
    if (ka == Kind::Text && kb == Kind::Text) {
        // Code unit order without regard to locale: "10" comes before "9", and "Z" before "a".
        const int c = a.AsString().compare(b.AsString(), Qt::CaseSensitive);
        return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
    }
    if (ka == Kind::Text)
        return RelateTextToValue(a, b, kb);
    // RelateTextToValue takes the text first, so the operands are swapped and the answer turned
    // back: 5 against "7" relates 7 to 5, vrGreaterThan, which Flip makes vrLessThan.
    if (kb == Kind::Text)
        return Flip(RelateTextToValue(b, a, ka));
    // 4. Numbers, dates and Booleans by value.
    return RelateNumbers(a, ka, b, kb);
}

bool operator==(const Variant &a, const Variant &b)
{
    return VarCompareValue(a, b) == vrEqual;
}

bool operator!=(const Variant &a, const Variant &b)
{
    return VarCompareValue(a, b) != vrEqual;
}

bool operator<(const Variant &a, const Variant &b)
{
    return VarCompareValue(a, b) == vrLessThan;
}

bool operator<=(const Variant &a, const Variant &b)
{
    const TVariantRelationship r = VarCompareValue(a, b);
    return r == vrLessThan || r == vrEqual;
}

bool operator>(const Variant &a, const Variant &b)
{
    return VarCompareValue(a, b) == vrGreaterThan;
}

bool operator>=(const Variant &a, const Variant &b)
{
    const TVariantRelationship r = VarCompareValue(a, b);
    return r == vrGreaterThan || r == vrEqual;
}
