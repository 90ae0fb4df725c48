/*
 * Checks arrays held in a Variant: their bounds, the types of their elements, the errors for wrong
 * access and the independence of copies. Arrays here have one dimension, and both bounds are
 * inclusive.
 */
#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(VariantArray, BoundsOfCreatedArrays)
{
    // With inclusive bounds the size is high - low + 1: 0 to 8 gives nine elements, 1 to 4 gives
    // four, and an empty array is written as 0 to -1.
    const struct {
        const char *Name;
        Variant Array;
        int Low;
        int High;
    } cases[] = {
        {"empty array", Variant::VarArrayCreate(0, -1, Variant::varVariant), 0, -1},
        {"empty literal", VarArrayOf({}), 0, -1},
        {"nine elements", Variant::VarArrayCreate(0, 8, Variant::varVariant), 0, 8},
        {"literal of three", VarArrayOf({Variant(1), Variant("a"), Variant(true)}), 0, 2},
        {"other low bound", Variant::VarArrayCreate(1, 4, Variant::varInteger), 1, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(VarIsArray(c.Array));
        EXPECT_EQ(VarArrayDimCount(c.Array), 1);
        EXPECT_EQ(VarArrayLowBound(c.Array, 1), c.Low);
        EXPECT_EQ(VarArrayHighBound(c.Array, 1), c.High);
        EXPECT_EQ(c.Array.Elements().size(), c.High - c.Low + 1);
    }
    // One below the low bound means empty; -2 would mean a size of -1 and is refused.
    EXPECT_THROW(Variant::VarArrayCreate(0, -2, Variant::varVariant), EVariantError);
}

TEST(VariantArray, ElementsStartBlankAndKeepTheirTypes)
{
    Variant array = Variant::VarArrayCreate(0, 2, Variant::varVariant);
    EXPECT_TRUE(VarIsEmpty(array[0]));
    array.PutElement(0, Variant("texto"));
    array.PutElement(1, Variant::FromDate(45000));
    array.PutElement(2, Variant(false));
    EXPECT_EQ(VarType(array[0]), Variant::varOleStr);
    EXPECT_EQ(VarType(array[1]), Variant::varDate);
    EXPECT_EQ(VarType(array[2]), Variant::varBoolean);

    // An array with a fixed element type starts with elements of that type, not blank ones, and
    // converts what is stored: the text "12" becomes the number 12, while "doce" cannot be
    // converted and raises.
    Variant integers = Variant::VarArrayCreate(0, 1, Variant::varInteger);
    EXPECT_EQ(VarType(integers), Variant::varArray | Variant::varInteger);
    EXPECT_EQ(VarType(integers[0]), Variant::varInteger);
    integers.PutElement(1, Variant("12"));
    EXPECT_EQ(VarType(integers[1]), Variant::varInteger);
    EXPECT_EQ(integers[1].AsInteger(), 12);
    EXPECT_THROW(integers.PutElement(0, Variant("doce")), EVariantError);
}

TEST(VariantArray, IndexOutOfBoundsRaises)
{
    Variant array = Variant::VarArrayCreate(1, 3, Variant::varVariant);
    // The valid indexes are 1 to 3, so 0 and 4 lie just outside on either side. Counting from zero
    // would wrongly accept 0.
    for (const int index : {0, 4, -1}) {
        SCOPED_TRACE(index);
        try {
            array.GetElement(index);
            FAIL() << "no error";
        } catch (const EVariantError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Variant or safe array index out of bounds"));
        }
        EXPECT_THROW(array.PutElement(index, Variant(1)), EVariantError);
    }
    // An empty array has no valid index, a plain number has neither elements nor bounds, and
    // dimension 2 does not exist in an array of one.
    EXPECT_THROW(VarArrayOf({})[0], EVariantError);
    EXPECT_THROW(Variant(5).GetElement(0), EVariantError);
    EXPECT_THROW(VarArrayHighBound(Variant(5), 1), EVariantError);
    EXPECT_THROW(VarArrayHighBound(array, 2), EVariantError);
}

TEST(VariantArray, CopiesAreIndependent)
{
    Variant original = VarArrayOf({Variant(1), Variant("a")});
    Variant copy = original;
    // Each side changes a different element, so a shared array would show up in both directions.
    copy.PutElement(0, Variant(99));
    original.PutElement(1, Variant("b"));
    EXPECT_EQ(original[0].AsInteger(), 1);
    EXPECT_EQ(copy[0].AsInteger(), 99);
    EXPECT_EQ(copy[1].AsString(), QStringLiteral("a"));

    // An array inside an array is a value too.
    Variant outer = VarArrayOf({original});
    // The outer array took its copy while element 0 was still 1, so the 7 does not reach it.
    original.PutElement(0, Variant(7));
    EXPECT_EQ(outer[0][0].AsInteger(), 1);
}

} // namespace
