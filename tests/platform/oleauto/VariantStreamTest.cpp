/*
 * Checks that variants, and the calls and replies built from them, survive being written to bytes
 * and read back, and that bytes which cannot be right raise EVariantError. ExpectSame does the
 * comparing for the round trips, going down into nested arrays. ArrayHeader and NestedArrays build
 * hostile-looking array bytes by hand, since Serialize could not be made to produce them from a
 * real variant.
 */
#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace {

// Same type code and same stored value, arrays element by element.
void ExpectSame(const Variant &a, const Variant &b)
{
    // The types must agree before anything else is read, as the rest picks its path from a alone.
    // A failed ASSERT leaves this call only; the calling test goes on with its next value.
    ASSERT_EQ(VarType(a), VarType(b));
    if (VarIsArray(a)) {
        ASSERT_EQ(VarArrayLowBound(a, 1), VarArrayLowBound(b, 1));
        ASSERT_EQ(VarArrayHighBound(a, 1), VarArrayHighBound(b, 1));
        // The counter is 64 bits wide because the high bound may be INT_MAX: an int would overflow
        // on the last increment and the loop could not end properly.
        for (qint64 i = VarArrayLowBound(a, 1); i <= VarArrayHighBound(a, 1); ++i)
            ExpectSame(a[int(i)], b[int(i)]);
        return;
    }
    // Null has no text and AsString would raise on it; for both kinds the matching type code
    // already says everything.
    if (VarIsEmpty(a) || VarIsNull(a))
        return;
    EXPECT_EQ(a.AsString(), b.AsString());
    EXPECT_EQ(a.RawInteger(), b.RawInteger());
}

TEST(VariantStream, RoundTripOfEveryKind)
{
    // The bounds start at 1 and the elements are smallints, so both the low bound and the element
    // type have to survive the trip. Element 1 is left as it was created.
    Variant typed = Variant::VarArrayCreate(1, 2, Variant::varSmallint);
    typed.PutElement(2, Variant(qint16(-5)));
    // Many values sit near the edge of their type, where a wrong width or sign would show: -32768,
    // 2147483647 and 65535 are limits, 4000000000 is above the signed 32-bit range and
    // 18000000000000000000 is above the signed 64-bit range.
    const Variant values[] = {
        Variant(),
        Variant::Null(),
        Variant(qint16(-32768)),
        Variant(2147483647),
        Variant(-0.1),
        Variant(true),
        Variant(u"Liquidación ñ €"),
        Variant(QString()),
        Variant::FromDate(45000.5),
        Variant::FromCurrency(-12.3456),
        Variant::FromInt64(-9000000000LL),
        Variant::FromUInt64(18000000000000000000ULL),
        Variant::FromShortInt(-8),
        Variant::FromByte(200),
        Variant::FromWord(65535),
        Variant::FromLongWord(4000000000U),
        Variant::FromSingle(1.5f),
        Variant::FromString(QStringLiteral("ansi")),
        Variant::FromUString(QStringLiteral("uni")),
        Variant::FromError(-2147352572),
        VarArrayOf({}),
        VarArrayOf({Variant(1), Variant("x"), VarArrayOf({Variant::Null(), Variant(2.5)})}),
        typed,
    };
    for (const Variant &v : values) {
        SCOPED_TRACE(VarType(v));
        ExpectSame(Variant::Deserialize(v.Serialize()), v);
    }
}

TEST(VariantStream, DamagedBytesRaise)
{
    const QByteArray good = VarArrayOf({Variant("abc"), Variant(5)}).Serialize();
    // Each cut from nothing up to one byte short of the whole is tried, so the input ends at every
    // possible place inside the header, the text and the integer.
    for (int cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Variant::Deserialize(good.left(cut)), EVariantError);
    }
    // Bytes left over after a complete value are an error too.
    EXPECT_THROW(Variant::Deserialize(good + "x"), EVariantError);
    QByteArray unknownType("\x0F\xFF", 2);
    EXPECT_THROW(Variant::Deserialize(unknownType), EVariantError);
    EXPECT_THROW(Variant::FromDispatch(nullptr).Serialize(), EVariantError);
}

// An array header as the byte form writes it: type code, low bound, element count.
QByteArray ArrayHeader(quint16 type, qint32 low, quint32 count)
{
    QByteArray bytes;
    // QDataStream writes big-endian unless told otherwise, so the header takes 2 + 4 + 4 = 10
    // bytes, with the type code first.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << type << low << count;
    return bytes;
}

// Arrays inside arrays, each declaring `count` elements, the innermost holding
// `innermost`; the rest of the input is `padding` bytes of zeros (empty values).
QByteArray NestedArrays(int levels, quint32 count, const QByteArray &innermost, qsizetype padding = 0)
{
    QByteArray bytes;
    // The headers simply follow one another, because the first element of an array starts right
    // after its header and is here the next array.
    for (int level = 0; level < levels; ++level)
        bytes += ArrayHeader(Variant::varArray | Variant::varVariant, 0, count);
    return bytes + innermost + QByteArray(padding, '\0');
}

TEST(VariantStream, BoundsAndCountsThatCannotBeAnArrayRaise)
{
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    const QByteArray oneInteger = Variant(7).Serialize();
    // The high bound is the low bound plus the count minus one: INT_MAX with two elements would
    // end at INT_MAX + 1. In the 60-level case one array alone could fit, since 500000 empty
    // values of two bytes take 1000000 of the 1048576 padding bytes, but together the levels
    // declare 30 million elements. The 0x600C code is 0x200C with the by-reference flag added.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty array whose high bound is below INT_MIN",
         QByteArray::fromHex("20038000000000000000")},
        {"high bound past INT_MAX", ArrayHeader(0x200C, intMax, 2) + oneInteger + oneInteger},
        {"count past INT_MAX", ArrayHeader(0x200C, 0, 0x80000000u) + oneInteger},
        {"count the input cannot hold", ArrayHeader(0x200C, 0, 3) + oneInteger},
        {"60 nested arrays that together declare more than the input holds",
         NestedArrays(60, 500000, QByteArray(), 1 << 20)},
        {"nesting deeper than 64", NestedArrays(70, 1, oneInteger)},
        {"by-reference array", ArrayHeader(0x600C, 0, 1) + oneInteger},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Variant::Deserialize(c.bytes), EVariantError);
        QString method;
        QList<Variant> args;
        QByteArray call;
        QDataStream out(&call, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // A method name and an argument count of one go before the bytes, so the same bad array is
        // also met as the argument of a call.
        out << QStringLiteral("ExecRemoteFunction") << quint32(1);
        EXPECT_THROW(DeserializeCall(call + c.bytes, method, args), EVariantError);
    }

    // The extreme bounds themselves, and deep nesting within the limit, stay readable.
    for (const Variant &v : {Variant::VarArrayCreate(intMin, intMin, Variant::varInteger),
                             Variant::VarArrayCreate(intMax, intMax, Variant::varInteger),
                             Variant::VarArrayCreate(intMax, intMax - 1, Variant::varInteger),
                             Variant::VarArrayCreate(intMin + 1, intMin, Variant::varInteger),
                             Variant::Deserialize(NestedArrays(60, 1, oneInteger))}) {
        // Two of these arrays are empty, with a high bound one below the low bound. INT_MIN + 1 is
        // the lowest start an empty array can have, as its high bound is then INT_MIN itself.
        SCOPED_TRACE(VarArrayLowBound(v, 1));
        ExpectSame(Variant::Deserialize(v.Serialize()), v);
    }
}

TEST(VariantStream, CallAndReplyRoundTrip)
{
    const QList<Variant> args{Variant("ProcesarReinpay"), VarArrayOf({Variant(1), Variant::FromDate(2)}), VarArrayOf({}), Variant("")};
    QString method;
    QList<Variant> received;
    DeserializeCall(SerializeCall(QStringLiteral("ExecRemoteFunction"), args), method, received);
    EXPECT_EQ(method, QStringLiteral("ExecRemoteFunction"));
    // The sizes must match before the loop below uses one index for both lists.
    ASSERT_EQ(received.size(), args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        ExpectSame(received.at(i), args.at(i));

    Variant result;
    QList<Variant> back;
    DeserializeReply(SerializeReply(Variant(3), args), result, back);
    ExpectSame(result, Variant(3));
    ASSERT_EQ(back.size(), args.size());
    // The length has to be given because the first byte is zero and the text would otherwise end
    // there. The four bytes announce a method name of two bytes, and none follow.
    EXPECT_THROW(DeserializeCall(QByteArray("\x00\x00\x00\x02", 4), method, received), EVariantError);
}

} // namespace
