#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Same type code and same stored value, arrays element by element.
void ExpectSame(const Variant &a, const Variant &b)
{
    ASSERT_EQ(VarType(a), VarType(b));
    if (VarIsArray(a)) {
        ASSERT_EQ(VarArrayLowBound(a, 1), VarArrayLowBound(b, 1));
        ASSERT_EQ(VarArrayHighBound(a, 1), VarArrayHighBound(b, 1));
        for (int i = VarArrayLowBound(a, 1); i <= VarArrayHighBound(a, 1); ++i)
            ExpectSame(a[i], b[i]);
        return;
    }
    if (VarIsEmpty(a) || VarIsNull(a))
        return;
    EXPECT_EQ(a.AsString(), b.AsString());
    EXPECT_EQ(a.RawInteger(), b.RawInteger());
}

TEST(VariantStream, RoundTripOfEveryKind)
{
    Variant typed = Variant::VarArrayCreate(1, 2, Variant::varSmallint);
    typed.PutElement(2, Variant(qint16(-5)));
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
    for (int cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Variant::Deserialize(good.left(cut)), EVariantError);
    }
    EXPECT_THROW(Variant::Deserialize(good + "x"), EVariantError);
    QByteArray unknownType("\x0F\xFF", 2);
    EXPECT_THROW(Variant::Deserialize(unknownType), EVariantError);
    EXPECT_THROW(Variant::FromDispatch(nullptr).Serialize(), EVariantError);
}

TEST(VariantStream, CallAndReplyRoundTrip)
{
    const QList<Variant> args{Variant("ProcesarReinpay"), VarArrayOf({Variant(1), Variant::FromDate(2)}), VarArrayOf({}), Variant("")};
    QString method;
    QList<Variant> received;
    DeserializeCall(SerializeCall(QStringLiteral("ExecRemoteFunction"), args), method, received);
    EXPECT_EQ(method, QStringLiteral("ExecRemoteFunction"));
    ASSERT_EQ(received.size(), args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        ExpectSame(received.at(i), args.at(i));

    Variant result;
    QList<Variant> back;
    DeserializeReply(SerializeReply(Variant(3), args), result, back);
    ExpectSame(result, Variant(3));
    ASSERT_EQ(back.size(), args.size());
    EXPECT_THROW(DeserializeCall(QByteArray("\x00\x00\x00\x02", 4), method, received), EVariantError);
}

} // namespace
