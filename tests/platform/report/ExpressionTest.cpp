/*
 * Exercises report expressions in two stages: building a TfrxExpression parses the text and raises
 * on bad syntax, while Evaluate or Holds computes it, asking a resolver for the value of each name
 * in angle brackets. The tests cover a condition, operators and both kinds of error.
 */
#include "platform/report/Expression.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(ExpressionTest, HighlightConditionHoldsOnOddLines)
{
    const TfrxExpression condition(QStringLiteral("(<LINE> MOD 2)<>0"));
    for (int line = 1; line <= 6; ++line) {
        const bool holds = condition.Holds([line](const QString &name) {
            // The resolver is given the name without its angle brackets.
            EXPECT_EQ(name, QStringLiteral("LINE"));
            return QVariant(line);
        });
        EXPECT_EQ(holds, line % 2 == 1) << line;
    }
}

TEST(ExpressionTest, OperatorsAndPrecedence)
{
    // Whole results are still doubles, and mod takes the sign of its left operand: -7 mod 3 is -1.
    // A doubled quote inside a text stands for one quote.
    const struct {
        const char *text;
        QVariant expected;
    } cases[] = {
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"7 div 2", 3.0},
        {"-7 mod 3", -1.0},
        {"10 / 4", 2.5},
        {"1 + 2 * 3 = 7", true},
        {"not (1 = 2) and (2 <= 2)", true},
        {"(1 > 2) or (3 >= 4)", false},
        {"'ab' + 'c' = 'abc'", true},
        {"<Name> <> 'x'", true},
        {"'it''s'", QStringLiteral("it's")},
    };
    auto resolver = [](const QString &) { return QVariant(QStringLiteral("y")); };
    for (const auto &c : cases)
        EXPECT_EQ(TfrxExpression(QString::fromUtf8(c.text)).Evaluate(resolver), c.expected) << c.text;
}

TEST(ExpressionTest, BadConditionsRaiseClearErrors)
{
    for (const char *text : {"", "(<LINE> MOD 2", "1 +", "<LINE", "2 $ 3", "'open"}) {
        try {
            TfrxExpression expression{QString::fromUtf8(text)};
            ADD_FAILURE() << "parsed: " << text;
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Expresión no válida: "))) << text;
        }
    }
    // These expressions parse; they fail when evaluated, because of a zero divisor or a text used
    // as a number.
    auto number = [](const QString &) { return QVariant(5); };
    auto text = [](const QString &) { return QVariant(QStringLiteral("abc")); };
    EXPECT_THROW(TfrxExpression(QStringLiteral("<LINE> MOD 0")).Evaluate(number), EDivByZero);
    EXPECT_THROW(TfrxExpression(QStringLiteral("<LINE> / 0")).Evaluate(number), EDivByZero);
    EXPECT_THROW(TfrxExpression(QStringLiteral("<LINE> MOD 2")).Evaluate(text), Exception);
}

} // namespace
