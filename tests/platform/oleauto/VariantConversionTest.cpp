/*
 * Pins down what a variant becomes when it is read as, or converted to, another type. Tables of
 * values go through AsInteger, AsDouble, AsString and VarAsType, each row giving either the
 * expected result or the fact that EVariantError must be raised. Empty and null are kept apart
 * throughout: empty converts to zero or to blank text, while null raises unless VarToStr is used
 * or null is the target. A further table fixes the type code that each way of building a variant
 * gives.
 */
#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An expected outcome: a value, or an EVariantError whose message contains a text.
struct IntegerCase
{
    const char *Name;
    Variant Value;
    // When true, the row expects EVariantError and Expected is not read; the 0 written there is a
    // filler.
    bool Fails;
    int Expected;
};

TEST(VariantConversion, ToInteger)
{
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and the currency
    // 12.5 gives 12. A date is rounded too, not cut, so 45000.75 becomes 45001. Blank text raises
    // although an empty variant gives 0, and 3e10 raises because it is beyond the 2147483647 an
    // int can hold.
    const IntegerCase cases[] = {
        {"empty", Variant(), false, 0},
        {"null", Variant::Null(), true, 0},
        {"leading zeros", Variant("007"), false, 7},
        {"decimal text rounds", Variant("12.4"), false, 12},
        {"text with letter", Variant("A-12"), true, 0},
        {"blank text", Variant(""), true, 0},
        {"true", Variant(true), false, -1},
        {"false", Variant(false), false, 0},
        {"half to even down", Variant(2.5), false, 2},
        {"half to even up", Variant(3.5), false, 4},
        {"negative half", Variant(-2.5), false, -2},
        {"date keeps days", Variant::FromDate(45000.75), false, 45001},
        {"currency", Variant::FromCurrency(12.5), false, 12},
        {"smallint", Variant(qint16(-7)), false, -7},
        {"too large", Variant(3e10), true, 0},
    };
    for (const IntegerCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // GoogleTest guards its macros against a dangling else, so these branches work without
        // braces.
        if (c.Fails)
            EXPECT_THROW(c.Value.AsInteger(), EVariantError);
        else
            EXPECT_EQ(c.Value.AsInteger(), c.Expected);
    }
}

struct DoubleCase
{
    const char *Name;
    Variant Value;
    bool Fails;
    double Expected;
};

TEST(VariantConversion, ToDouble)
{
    // True counts as -1 here as it does for integers, and a date gives its day number with the
    // fraction kept: 45000.25 stays 45000.25.
    const DoubleCase cases[] = {
        {"empty", Variant(), false, 0.0},
        {"null", Variant::Null(), true, 0.0},
        {"leading zeros", Variant("007"), false, 7.0},
        {"decimal text", Variant("12.4"), false, 12.4},
        {"text with letter", Variant("A-12"), true, 0.0},
        {"true", Variant(true), false, -1.0},
        {"integer", Variant(42), false, 42.0},
        {"date", Variant::FromDate(45000.25), false, 45000.25},
        {"single", Variant::FromSingle(0.5f), false, 0.5},
    };
    for (const DoubleCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Fails)
            EXPECT_THROW(c.Value.AsDouble(), EVariantError);
        else
            EXPECT_DOUBLE_EQ(c.Value.AsDouble(), c.Expected);
    }
}

TEST(VariantConversion, FailuresAreVariantErrorsNamingBothTypes)
{
    // FAIL returns from the whole test, so the second block runs only if this conversion raised an
    // EVariantError. The handler for EConvertError comes first to catch a lower-level error that
    // escaped without being turned into a variant error.
    try {
        Variant::Null().AsInteger();
        FAIL() << "no error";
    } catch (const EConvertError &) {
        FAIL() << "a conversion error in place of a variant error";
    } catch (const EVariantError &e) {
        // The whole message is compared, so its wording and the type names in parentheses are part
        // of what callers can rely on.
        EXPECT_EQ(e.Message(), QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
    }
    try {
        Variant("A-12").AsDouble();
        FAIL() << "no error";
    } catch (const EVariantError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Could not convert variant of type (OleStr) into type (Double)"));
    }
}

struct TextCase
{
    const char *Name;
    Variant Value;
    QString Expected;
};

TEST(VariantConversion, ToText)
{
    // A date at midnight prints without a time, while 10:45 adds the time down to the seconds. A
    // double without fraction loses its decimal point, so 3.0 prints as 3. The int64 row uses
    // 9000000000 because it does not fit in 32 bits.
    const TextCase cases[] = {
        {"empty", Variant(), QString()},
        {"true", Variant(true), QStringLiteral("True")},
        {"false", Variant(false), QStringLiteral("False")},
        {"integer", Variant(-15), QStringLiteral("-15")},
        {"double", Variant(12.5), QStringLiteral("12.5")},
        {"double without fraction", Variant(3.0), QStringLiteral("3")},
        {"date only", Variant::FromDate(EncodeDate(2024, 5, 3)), QStringLiteral("03/05/2024")},
        {"date and time",
         Variant::FromDate(EncodeDate(2024, 5, 3) + EncodeTime(10, 45, 0, 0)),
         QStringLiteral("03/05/2024 10:45:00")},
        {"int64", Variant::FromInt64(9000000000LL), QStringLiteral("9000000000")},
        {"text", Variant(u"Liquidación"), QStringLiteral("Liquidación")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value.AsString(), c.Expected);
    }
    // Null is where the two ways to text part: AsString raises, while VarToStr gives blank text.
    // For the integer 7 VarToStr gives the ordinary text.
    EXPECT_THROW(Variant::Null().AsString(), EVariantError);
    EXPECT_EQ(VarToStr(Variant::Null()), QString());
    EXPECT_EQ(VarToStr(Variant(7)), QStringLiteral("7"));
}

TEST(VariantConversion, ToBooleanAndDate)
{
    // A nonzero number such as 2 is true, and the words true and False are accepted in differing
    // case. Other words are not guessed at: "si" raises.
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("False").AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_THROW(Variant("si").AsBoolean(), EVariantError);

    // The text is read day first, so 03/05/2024 is 3 May. A well-formed text still raises when the
    // day does not exist, as with 31 February.
    EXPECT_DOUBLE_EQ(Variant("03/05/2024").AsDate(), EncodeDate(2024, 5, 3));
    EXPECT_DOUBLE_EQ(Variant().AsDate(), 0.0);
    EXPECT_THROW(Variant("31/02/2024").AsDate(), EVariantError);
    EXPECT_THROW(Variant::Null().AsDate(), EVariantError);
}

TEST(VariantConversion, TypeCodesOfConstruction)
{
    // The C++ type of the argument picks the code: qint16 gives varSmallint, int gives varInteger
    // and double gives varDouble. Kinds such as currency, byte or word come from named functions
    // instead. An array's code is varArray combined with the code of its elements, even when it
    // holds none.
    const struct {
        const char *Name;
        Variant Value;
        quint16 Type;
    } cases[] = {
        {"empty", Variant(), Variant::varEmpty},
        {"null", Variant::Null(), Variant::varNull},
        {"smallint", Variant(qint16(1)), Variant::varSmallint},
        {"integer", Variant(1), Variant::varInteger},
        {"double", Variant(1.0), Variant::varDouble},
        {"boolean", Variant(true), Variant::varBoolean},
        {"text literal", Variant("x"), Variant::varOleStr},
        {"empty text", Variant(QString()), Variant::varOleStr},
        {"date", Variant::FromDate(0), Variant::varDate},
        {"currency", Variant::FromCurrency(1), Variant::varCurrency},
        {"int64", Variant::FromInt64(1), Variant::varInt64},
        {"byte", Variant::FromByte(1), Variant::varByte},
        {"word", Variant::FromWord(1), Variant::varWord},
        {"unicode string", Variant::FromUString(QStringLiteral("x")), Variant::varUString},
        {"variant array", Variant::VarArrayOf({}), Variant::varArray | Variant::varVariant},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VarType(c.Value), c.Type);
    }
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_TRUE(VarIsNull(Variant::Null()));
    // Blank text is a value of type varOleStr, so it does not count as empty.
    EXPECT_FALSE(VarIsEmpty(Variant(QString())));
    // A variant holding a null object pointer counts as clear, although it was built as an object.
    EXPECT_TRUE(VarIsClear(Variant::FromDispatch(nullptr)));
}

TEST(VariantConversion, VarAsTypeKeepsTheTargetTypeOrFails)
{
    const struct {
        const char *Name;
        Variant Value;
        quint16 Target;
        bool Fails;
        // Text is what the converted value must print as; rows that fail leave it blank because it
        // is not read.
        QString Text;
    } cases[] = {
        {"text to integer", Variant("42"), Variant::varInteger, false, QStringLiteral("42")},
        {"text to smallint", Variant("-3"), Variant::varSmallint, false, QStringLiteral("-3")},
        {"text to date", Variant("03/05/2024"), Variant::varDate, false, QStringLiteral("03/05/2024")},
        {"integer to text", Variant(5), Variant::varOleStr, false, QStringLiteral("5")},
        {"empty to text", Variant(), Variant::varOleStr, false, QString()},
        {"bad text to integer", Variant("12A"), Variant::varInteger, true, {}},
        {"bad text to date", Variant("hoy"), Variant::varDate, true, {}},
        {"null to integer", Variant::Null(), Variant::varInteger, true, {}},
        {"smallint overflow", Variant(40000), Variant::varSmallint, true, {}},
        {"byte overflow", Variant(256), Variant::varByte, true, {}},
        {"negative word", Variant(-1), Variant::varWord, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Fails) {
            // The overflow rows lie just outside or beyond the target range: 40000 is above 32767,
            // 256 is above 255 and -1 is below 0. They must raise, not wrap round.
            EXPECT_THROW(VarAsType(c.Value, c.Target), EVariantError);
            continue;
        }
        const Variant converted = VarAsType(c.Value, c.Target);
        // The type is checked as well as the text, because the integer 5 and the text "5" print
        // alike and the text alone would not show that a conversion took place.
        EXPECT_EQ(VarType(converted), c.Target);
        EXPECT_EQ(converted.AsString(), c.Text);
    }
    // Converting to varNull or varEmpty drops the value whatever it held here: 3 becomes null and
    // "x" becomes empty.
    EXPECT_TRUE(VarIsNull(VarAsType(Variant(3), Variant::varNull)));
    EXPECT_TRUE(VarIsEmpty(VarAsType(Variant("x"), Variant::varEmpty)));
}

} // namespace
