/*
 * Pins down how two variants rank against one another and which pairs refuse to be ranked. A table
 * of pairs goes through VarCompareValue for the exact relationship, the comparison operators are
 * then checked against the same ranking, and a last table holds pairs that must raise
 * EVariantError. The tests share no state, so their order does not matter.
 */
#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase
{
    const char *Name;
    Variant Left;
    Variant Right;
    TVariantRelationship Expected;
};

TEST(VariantCompare, Relationships)
{
    // A number beside a text compares by value: "12.4" is above 12 and "007" equals 7. Two texts
    // compare by characters, so "10" is below "9" because '1' comes before '9'. The date text is
    // read day first: 03/05/2024 is 3 May.
    const CompareCase cases[] = {
        {"integers", Variant(3), Variant(5), vrLessThan},
        {"integer and double", Variant(5), Variant(5.0), vrEqual},
        {"smallint and int64", Variant(qint16(7)), Variant::FromInt64(7), vrEqual},
        {"number and numeric text", Variant(7), Variant("007"), vrEqual},
        {"text and number", Variant("12.4"), Variant(12), vrGreaterThan},
        {"texts by characters", Variant("10"), Variant("9"), vrLessThan},
        {"texts are case-sensitive", Variant("a"), Variant("A"), vrGreaterThan},
        {"equal texts", Variant("VReinpay"), Variant("VReinpay"), vrEqual},
        {"null and null", Variant::Null(), Variant::Null(), vrEqual},
        {"null below number", Variant::Null(), Variant(-100), vrLessThan},
        {"number above null", Variant(0), Variant::Null(), vrGreaterThan},
        {"null below text", Variant::Null(), Variant(""), vrLessThan},
        {"empty is zero", Variant(), Variant(0), vrEqual},
        {"empty is empty text", Variant(), Variant(""), vrEqual},
        {"empty below one", Variant(), Variant(1), vrLessThan},
        {"true is minus one", Variant(true), Variant(-1), vrEqual},
        {"false is zero", Variant(false), Variant(0), vrEqual},
        {"dates", Variant::FromDate(EncodeDate(2024, 1, 1)), Variant::FromDate(EncodeDate(2023, 12, 31)), vrGreaterThan},
        {"date and its text", Variant::FromDate(EncodeDate(2024, 5, 3)), Variant("03/05/2024"), vrEqual},
        {"currency and double", Variant::FromCurrency(1.25), Variant(1.25), vrEqual},
    };
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VarCompareValue(c.Left, c.Right), c.Expected);
    }
}

TEST(VariantCompare, OperatorsFollowTheRelationship)
{
    EXPECT_TRUE(Variant(0) == Variant(false));
    EXPECT_TRUE(Variant(1) != Variant(0));
    EXPECT_TRUE(Variant(true) != Variant(0)); // a true result code is a failure
    // Null ranks below zero and is not equal to it, whereas an empty variant equals zero in the
    // table above.
    EXPECT_FALSE(Variant::Null() == Variant(0));
    EXPECT_TRUE(Variant::Null() != Variant(0));
    EXPECT_TRUE(Variant::Null() < Variant(0));
    EXPECT_TRUE(Variant(2) <= Variant(2.0));
    EXPECT_TRUE(Variant("b") > Variant("a"));
    EXPECT_TRUE(Variant(3) >= Variant("2.5"));
}

TEST(VariantCompare, ComparisonsThatCannotBeMadeRaise)
{
    const struct {
        const char *Name;
        Variant Left;
        Variant Right;
    } cases[] = {
        {"number and text that is no number", Variant(1), Variant("A-12")},
        {"date and text that is no date", Variant::FromDate(1), Variant("mañana")},
        {"array", Variant::VarArrayOf({Variant(1)}), Variant(1)},
        {"object", Variant::FromDispatch(nullptr), Variant::FromDispatch(nullptr)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The second check swaps the operands as well as the operator, so the error must not
        // depend on which side holds the value that cannot be compared. The cast to void discards
        // the unused result.
        EXPECT_THROW((void)(c.Left == c.Right), EVariantError);
        EXPECT_THROW((void)(c.Right < c.Left), EVariantError);
    }
}

} // namespace
