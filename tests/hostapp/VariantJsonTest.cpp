/*
 * Checks both directions between Variant and JSON: VariantToJson writes the type code vt beside
 * the value, and VariantFromJson reads plain JSON values as well as objects of that form.
 */
#include "VariantJson.h"

#include "platform/rtl/DateUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// QJsonDocument takes only an array or an object at the top, hence the array around the value.
// Keys come out sorted, so the expected texts have iso, value, vt in that order.
QString Compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

TEST(VariantJsonTest, EveryValueIsRecordedWithItsTypeAndWithoutLoss)
{
    // Doubles are written as text with up to 17 significant digits, which is why 0.1 shows its
    // tail. An array's code 8204 is 8192, the array flag, plus 12 for variant elements.
    const struct
    {
        Variant value;
        const char *json;
    } cases[] = {
        {Variant(), R"([{"vt":0}])"},
        {Variant::Null(), R"([{"vt":1}])"},
        {Variant::FromSmallint(-7), R"([{"value":-7,"vt":2}])"},
        {Variant::FromInteger(2147483647), R"([{"value":2147483647,"vt":3}])"},
        {Variant(0.1), R"([{"value":"0.10000000000000001","vt":5}])"},
        {Variant(45108.0), R"([{"value":"45108","vt":5}])"},
        {Variant::FromDate(EncodeDate(2026, 12, 27) + EncodeTime(13, 5, 0, 0)),
         R"([{"iso":"2026-12-27T13:05:00.000","value":"46383.545138888891","vt":7}])"},
        {Variant(true), R"([{"value":-1,"vt":11}])"},
        {Variant(false), R"([{"value":0,"vt":11}])"},
        {Variant(QStringLiteral("Nómina")), R"([{"value":"Nómina","vt":8}])"},
        {Variant::VarArrayOf({Variant(1), Variant(QStringLiteral("a"))}),
         R"([{"value":[{"value":1,"vt":3},{"value":"a","vt":8}],"vt":8204}])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Compact(VariantToJson(c.value)), QString::fromUtf8(c.json));
    }
}

TEST(VariantJsonTest, ScriptValuesComeBackWithTheirTypes)
{
    EXPECT_EQ(VariantFromJson(5).VarType(), Variant::varInteger);
    EXPECT_EQ(VariantFromJson(2.5).VarType(), Variant::varDouble);
    EXPECT_EQ(VariantFromJson(QJsonValue::Null).VarType(), Variant::varNull);
    EXPECT_EQ(VariantFromJson(QStringLiteral("x")).AsString(), "x");
    // The value of a typed object may be text, the form in which VariantToJson writes doubles and
    // dates.
    const Variant date = VariantFromJson(QJsonObject{{"vt", 7}, {"value", "46383.5"}});
    EXPECT_EQ(date.VarType(), Variant::varDate);
    EXPECT_EQ(date.AsDouble(), 46383.5);
    const Variant list = VariantFromJson(QJsonArray{1, "dos"});
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list.Elements().size(), 2);
    // An unknown type code and an object without vt are both refused, not turned into an empty
    // value.
    EXPECT_THROW(VariantFromJson(QJsonObject{{"vt", 999}}), std::invalid_argument);
    EXPECT_THROW(VariantFromJson(QJsonObject{{"x", 1}}), std::invalid_argument);
}

} // namespace
