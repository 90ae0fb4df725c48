/*
 * Fixes the rules for turning numbers into text and back, for number patterns and Format
 * specifiers, and for the trimming, case, replacing and file name helpers. The number tests share
 * a fixture based on FormatSettingsTest, because they depend on the separators in the global
 * FormatSettings and some of them change these. The plain text rules need no settings and use bare
 * tests. Conversions come in pairs: a Try form that reports failure and a throwing form whose
 * exact message is checked.
 */
#include "platform/rtl/SysUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

class ConversionsTest : public FormatSettingsTest
{
};

TEST_F(ConversionsTest, TextToInteger)
{
    struct Case
    {
        const char *text;
        bool valid;
        int value;
    };
    // Leading blanks are accepted but trailing ones are not. Hexadecimal input may fill all 32
    // bits, so $FFFFFFFF wraps to -1, whereas decimal 2147483648, one past the maximum, is
    // refused.
    const Case cases[] = {
        {"12", true, 12},         {"  12", true, 12},         {"-7", true, -7},
        {"+7", true, 7},          {"007", true, 7},           {"$1F", true, 31},
        {"0x10", true, 16},       {"2147483647", true, std::numeric_limits<int>::max()},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"$FFFFFFFF", true, -1},  {"abc", false, 0},          {"", false, 0},
        {"12 ", false, 0},        {"1.5", false, 0},          {"2147483648", false, 0},
        {"12a", false, 0},        {"- 1", false, 0},          {"$", false, 0},
        {"1,000", false, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // The odd starting value shows that a failed conversion leaves the target untouched. The
        // default of -5 differs from it, so the two results can't be confused.
        int value = -99;
        EXPECT_EQ(TryStrToInt(text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : -99) << c.text;
        EXPECT_EQ(StrToIntDef(text, -5), c.valid ? c.value : -5) << c.text;
    }
    try {
        StrToInt(QStringLiteral("abc"));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    // This is 2^63 - 1, the largest 64-bit value; the next number must throw and not wrap.
    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    // The second argument is a minimum number of digits: FF is padded to 00FF.
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
}

TEST_F(ConversionsTest, TextToFloatUsesTheDecimalSeparator)
{
    struct Case
    {
        const char *text;
        bool valid;
        double value;
    };
    // Unlike integers, floats may have blanks on both sides. Digits on one side of the point are
    // enough, but an exponent mark needs digits after it. A comma is refused here because the
    // separator is a point.
    const Case point[] = {
        {"1.5", true, 1.5}, {" 1.5 ", true, 1.5}, {"-2", true, -2},   {"1e3", true, 1000},
        {"1.5E-2", true, 0.015}, {".5", true, 0.5}, {"1.", true, 1}, {"1,5", false, 0},
        {"abc", false, 0},  {"", false, 0},       {"1e", false, 0},   {"1.2.3", false, 0},
        {"-", false, 0},
    };
    for (const Case &c : point) {
        double value = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    // Once the separator is a comma the point is no longer accepted, so the two are not
    // interchangeable.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5")), 1.5);
    try {
        StrToFloat(QStringLiteral("1.5"));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'1.5' is not a valid floating point value"));
    }
}

TEST_F(ConversionsTest, FloatToStrKeepsFifteenSignificantDigits)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    // Rounding to fifteen digits hides binary noise: 0.1 + 0.2 is stored as 0.30000000000000004
    // and prints as 0.3. Fixed notation lasts up to fifteen digits before the point, so 1e15,
    // which has sixteen, switches to an exponent. On the small side 0.00001 is still fixed and
    // 0.000001 is not.
    const Case cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected)) << c.expected;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5"));
}

// Kept in UTF-8 literals so that a row reads as pattern, value and result.
struct PatternCase
{
    const char *format;
    double value;
    const char *expected;
};

TEST_F(ConversionsTest, FormatFloatPatterns)
{
    // 2.675 is stored slightly below its decimal form, so rounding the binary value would give
    // 2.67; the rows require 2.68. A negative that rounds to zero loses its sign. The leftmost 0
    // of a pattern forces the digits to its right, hence 007 from 00#, yet a zero value still
    // leaves the # place empty. A mantissa that rounds up to 10 is shifted: 9.96 becomes 1.0E+01.
    // The section is chosen after rounding, so 0.2 under 0 uses the zero section, and an empty
    // negative section falls back to the first one with a minus.
    const PatternCase cases[] = {
        // halves away from zero, on the decimal digits the user sees
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 1.4, "1"},
        {"0", 12.4, "12"},
        {"0", -0.4, "0"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.00", -0.001, "0.00"},
        // digit placeholders
        {"00#", 7, "007"},
        {"00#", 0, "00"},
        {"00#", 99, "099"},
        {"00#", 1234, "1234"},
        {"#", 0, ""},
        {"#.##", 1, "1"},
        {"0.##", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"0.0#", 1.5, "1.5"},
        {".00", 0.5, ".50"},
        // thousands
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999, "999"},
        {"0,000", 5, "0,005"},
        // literals
        {"'$' #,##0", 1500, "$ 1,500"},
        {"\"Total: \"0", 5, "Total: 5"},
        {"0 pesos", 5, "5 pesos"},
        {"0'%'", 12, "12%"},
        // scientific
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.0E+0", 0.000123, "1.2E-4"},
        {"0.00e+00", 0, "0.00e+00"},
        {"0.0E+00", 9.96, "1.0E+01"},
        // sections
        {"0;(0)", -5, "(5)"},
        {"0;(0)", 5, "5"},
        {"0;(0);'cero'", 0, "cero"},
        {"0;(0);'cero'", 0.2, "cero"},
        {"0.00;;'cero'", -3, "-3.00"},
        {"'a;b' 0", 1, "a;b 1"},
        // no pattern: general format
        {"", 1.5, "1.5"},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " with " << c.value;
}

TEST_F(ConversionsTest, FormatFloatUsesTheLocaleSeparators)
{
    // Patterns keep the point and comma as their own symbols whatever the settings are; only the
    // output takes the configured characters.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), -0.25), QStringLiteral("-0,3"));
}

TEST_F(ConversionsTest, FormatFillsItsSpecifiers)
{
    struct Case
    {
        const char *format;
        // An initializer_list only refers to its array. The arrays live as long as the table
        // because each row is initialized in place; a list assigned later from a temporary would
        // dangle.
        std::initializer_list<TVarRec> args;
        const char *expected;
    };
    // Precision on %d is a minimum digit count that leaves out the sign, so -7 gives -007, while
    // on %s it cuts the text. An explicit index moves the position for what follows: after %0:s
    // the plain %s takes argument 1, which is b. A minus sign before the width pads on the right.
    const Case cases[] = {
        {"%s%s_%s%s", {"C:\\TEMP\\", "NOMINA", "001", ".TXT"}, "C:\\TEMP\\NOMINA_001.TXT"},
        {"%.3d", {1}, "001"},
        {"%.3d", {1000}, "1000"},
        {"%.3d", {-7}, "-007"},
        {"No se ha asignado el parámetro %d de la consulta %s", {2, "QryNmContr"},
         "No se ha asignado el parámetro 2 de la consulta QryNmContr"},
        {"%5d|%-5s|", {42, "ab"}, "   42|ab   |"},
        {"%x", {255}, "FF"},
        {"%.2f", {2.675}, "2.68"},
        {"%f", {-0.001}, "0.00"},
        {"%.1s", {"abc"}, "a"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;

    // Widths, precisions and argument indexes past 4096 ask for no text of the suite.
    const Case bad[] = {
        {"%d", {"x"}, ""}, {"%s", {}, ""}, {"%q", {1}, ""}, {"%s", {1}, ""}, {"%d", {1.5}, ""}, {"abc%", {1}, ""},
        {"%8888888888d", {1}, ""}, {"%4097d", {1}, ""}, {"%-4097s", {"a"}, ""}, {"%.4097d", {1}, ""},
        {"%.99999999999f", {1.5}, ""}, {"%4294967296:s", {"a"}, ""},
    };
    // These rows leave the expected text blank, since each must throw: a wrong argument type, a
    // missing argument, an unknown letter, a lone percent sign or a number that is too large. The
    // index 4294967296 is 2^32 and would become 0, a valid index, if it were cut to 32 bits.
    for (const Case &c : bad) {
        try {
            Format(QString::fromLatin1(c.format), c.args);
            ADD_FAILURE() << c.format;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Format '%1' invalid or incompatible with argument").arg(QLatin1String(c.format)));
        }
    }
}

TEST_F(ConversionsTest, FormatTakesWidthsAndPrecisionsUpToTheLimit)
{
    // The limit itself is allowed: 4095 fill characters and the digit make 4096. Leading zeros
    // don't count towards the size of the number, so 0004096 is still 4096, and the bar brings the
    // length to 4097.
    EXPECT_EQ(Format(QStringLiteral("%4096d"), {7}), QString(4095, QLatin1Char(' ')) + QLatin1Char('7'));
    EXPECT_EQ(Format(QStringLiteral("%.4096d"), {7}), QString(4095, QLatin1Char('0')) + QLatin1Char('7'));
    EXPECT_EQ(Format(QStringLiteral("%0004096s|"), {"a"}).size(), 4097);
}

TEST(TextRulesTest, TrimmingAndLetterCase)
{
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    // The literal is split because \x takes as many hex digits as follow; joined, \x01a would be
    // the single character 1A. Control characters are trimmed like blanks.
    EXPECT_EQ(TrimLeft(QStringLiteral(" \x01" "a ")), QStringLiteral("a "));
    EXPECT_EQ(TrimRight(QStringLiteral(" a\x1f")), QStringLiteral(" a"));
    EXPECT_EQ(Trim(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(Trim(QString::fromUtf8("\u00a0a\u00a0")), QString::fromUtf8("\u00a0a\u00a0"))
        << "only codes up to 32 are blanks";
    // Only the 26 unaccented letters change case, so ñ and á stay as they are.
    EXPECT_EQ(UpperCase(QString::fromUtf8("año ñandú ábc")), QString::fromUtf8("AñO ñANDú áBC"));
    EXPECT_EQ(LowerCase(QString::fromUtf8("ÁÑ AB")), QString::fromUtf8("ÁÑ ab"));
    EXPECT_TRUE(SameText(QStringLiteral("QryGnEmpre"), QStringLiteral("QRYGNEMPRE")));
    // With case ignored, c sorts before d. A plain comparison would stop at the first letter and
    // put the capital A first, reversing the result.
    EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

TEST(TextRulesTest, StringReplaceFlags)
{
    const QString text = QStringLiteral("[ODBC]x[odbc]y");
    const QString pattern = QStringLiteral("[ODBC]");
    // The two flags are independent: without rfReplaceAll only the first match changes, and
    // without rfIgnoreCase the lower-case one is left. An empty pattern matches nothing and
    // returns the text as it was.
    EXPECT_EQ(StringReplace(text, pattern, QString(), rfReplaceAll | rfIgnoreCase), QStringLiteral("xy"));
    EXPECT_EQ(StringReplace(text, pattern, QString(), rfReplaceAll), QStringLiteral("x[odbc]y"));
    EXPECT_EQ(StringReplace(QStringLiteral("a[odbc]b[ODBC]"), pattern, QStringLiteral("-"), rfIgnoreCase),
              QStringLiteral("a-b[ODBC]"));
    EXPECT_EQ(StringReplace(text, QString(), QStringLiteral("z"), rfReplaceAll), text);
}

TEST(TextRulesTest, FileNameParts)
{
    struct Case
    {
        const char *name, *path, *file, *ext;
    };
    // A path ends at the last slash, backslash or drive colon and keeps that character, so path
    // plus file gives back the whole name. The extension is looked for in the file part only: the
    // dot in dir.d is not one.
    const Case cases[] = {
        {"C:\\TEMP\\NOMINA.TXT", "C:\\TEMP\\", "NOMINA.TXT", ".TXT"},
        {"C:\\TEMP\\A.TXT.BAK", "C:\\TEMP\\", "A.TXT.BAK", ".BAK"},
        {"C:\\TEMP\\NOMINA", "C:\\TEMP\\", "NOMINA", ""},
        {"/tmp/dir.d/file", "/tmp/dir.d/", "file", ""},
        {"C:NOMINA.TXT", "C:", "NOMINA.TXT", ".TXT"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ExtractFilePath(name), QLatin1String(c.path)) << c.name;
        EXPECT_EQ(ExtractFileName(name), QLatin1String(c.file)) << c.name;
        EXPECT_EQ(ExtractFileExt(name), QLatin1String(c.ext)) << c.name;
    }
    // Only the last extension is replaced, and a name without one gets it appended.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("C:\\A.TXT.BAK"), QStringLiteral(".OLD")), QStringLiteral("C:\\A.TXT.OLD"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/t.d/a"), QStringLiteral(".x")), QStringLiteral("/t.d/a.x"));
}

TEST_F(ConversionsTest, FormatTakesEveryIntegerType)
{
    // 123456789012 does not fit in 32 bits, so a long has to reach Format at full width. The short
    // and the unsigned value check that narrower and unsigned types are accepted by %d too.
    const short company = 12;
    const long session = 123456789012L;
    const unsigned count = 3;
    EXPECT_EQ(Format(QStringLiteral("%d-%d-%.2d"), {company, session, count}), QStringLiteral("12-123456789012-03"));
}
