/*
 * Checks the number, text and variant helpers of TDtmGnLibre, mostly with tables in which each row
 * holds the arguments and the expected result. Floating results are compared through Quince as
 * texts of 15 significant digits, so that differences in the last binary digits do not fail a
 * test. Where a result depends on the decimal separators, Separadores sets them for the length of
 * the test.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"

#include "platform/oleauto/Variant.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// A result as the platform shows it: 15 significant digits.
std::string Quince(Extended value)
{
    // One digit before the point and 14 after it make the 15, as in 2.68000000000000e+00 for 2.68.
    // The L in the format requires Extended to be long double.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14Le", value);
    return buffer;
}

// The decimal separators of a test, restored after it.
class Separadores
{
public:
    // The initializers save the global settings before the body changes them. Nested objects must
    // therefore end in the reverse order of their making.
    Separadores(QChar decimal, QChar thousands)
        : FDecimal(FormatSettings.DecimalSeparator), FThousands(FormatSettings.ThousandSeparator)
    {
        FormatSettings.DecimalSeparator = decimal;
        FormatSettings.ThousandSeparator = thousands;
    }
    // Runs also when a test leaves early, so the changed separators cannot reach the tests after
    // it.
    ~Separadores()
    {
        FormatSettings.DecimalSeparator = FDecimal;
        FormatSettings.ThousandSeparator = FThousands;
    }

private:
    QChar FDecimal;
    QChar FThousands;
};

class NumerosTest : public ::testing::Test
{
protected:
    TDtmGnLibre lib{nullptr};
};

TEST_F(NumerosTest, RedondearFloatRoundsPositiveHalvesUpAndCutsNegatives)
{
    // The second value is the power of ten to round to: -2 keeps hundredths and 2 keeps hundreds.
    // So 1250 with 2 is 12.5 hundreds, a half that goes up to 13 and gives 1300, while -2.7 with 0
    // gives -2.
    const struct
    {
        double numero;
        qint16 potencia;
        double esperado;
    } casos[] = {
        {1234.5678, -2, 1234.57}, {1234.5678, 2, 1200}, {1250, 2, 1300}, {-1234.5678, -2, -1234.56},
        {2.5, 0, 3}, {-2.7, 0, -2},
        // A tie exact in binary: the power of ten must be the nearest extended value.
        {0.125, -2, 0.13}, {0.375, -2, 0.38}, {1e-30, -31, 1e-30},
    };
    // The expected value is a double and the result an extended, which rarely agree to the last
    // bit for a number such as 1234.57. Both are cut to 15 digits before they are compared.
    for (const auto &c : casos)
        EXPECT_EQ(Quince(lib.RedondearFloat(c.numero, c.potencia)), Quince(c.esperado))
            << c.numero << " " << c.potencia;
}

TEST_F(NumerosTest, RedondearValorMovesOnlyPositiveFractionalQuotients)
{
    // The second value is the step. 7 / 5 = 1.4 goes to 1 step and gives 5, 7.5 / 5 = 1.5 goes to
    // 2 steps and gives 10, and 12.4 / 25 = 0.496 gives 0. A whole quotient stays, and a negative
    // one, from either sign, returns the number unchanged even when rounding up is asked for.
    const struct
    {
        double numero;
        qint32 redondeo;
        TTipoRedondeo tipo;
        double esperado;
    } casos[] = {
        {7, 5, trNormal, 5}, {7.5, 5, trNormal, 10}, {6, 5, trPorArriba, 10}, {9, 5, trPorAbajo, 5},
        {10, 5, trPorArriba, 10}, {-7, 5, trNormal, -7}, {-7, 5, trPorArriba, -7}, {7, -5, trPorArriba, 7},
        {12.5, 25, trNormal, 25}, {12.4, 25, trNormal, 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Quince(lib.RedondearValor(c.numero, c.redondeo, c.tipo)), Quince(c.esperado))
            << c.numero << " " << c.redondeo << " " << int(c.tipo);
    // A step of zero raises whatever the number or the kind of rounding, even for zero itself.
    EXPECT_THROW(lib.RedondearValor(7, 0, trNormal), EZeroDivide);
    EXPECT_THROW(lib.RedondearValor(0, 0, trPorAbajo), EZeroDivide);
}

TEST_F(NumerosTest, RedondearVenezRoundsTheThirdDecimalFirst)
{
    // The step through the third decimal can change the result: 2.3449 becomes 2.345 and then
    // 2.35, where rounding straight to two decimals would give 2.34. With 2.3444 the third decimal
    // stays 4 and the result is 2.34.
    const struct
    {
        double numero;
        double esperado;
    } casos[] = {
        {2.3449, 2.35}, {2.3444, 2.34}, {1.995, 2}, {-2.345, -2.35}, {2.345, 2.35}, {0, 0}, {7, 7},
        // A negative number never takes the pre-step.
        {-2.3449, -2.34},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Quince(lib.RedondearVenez(c.numero)), Quince(c.esperado)) << c.numero;
}

TEST_F(NumerosTest, FormatearNumeroWritesWholePartSeparatorAndDecimals)
{
    // Decimals are filled with zeros on both sides as needed: 1.05 must not become "1,5", and 0.07
    // with three decimals is "0,070". An empty separator joins the digits, so 12 gives "1200". A
    // negative number that rounds to zero loses its sign.
    const struct
    {
        double numero;
        const char *separador;
        qint16 decimales;
        const char *texto;
    } casos[] = {
        {2.75, ",", 2, "2,75"}, {1.05, ",", 2, "1,05"}, {12, "", 2, "1200"}, {1234.5, ".", 3, "1234.500"},
        // The fraction rounds up into the units; the sign stands once in front.
        {0.996, ",", 2, "1,00"}, {9.9999, ",", 3, "10,000"}, {-2.75, ",", 2, "-2,75"}, {-0.5, ",", 1, "-0,5"},
        {-0.001, ",", 2, "0,00"}, {0.07, ",", 3, "0,070"},
        // No decimals: the number rounded to units, nothing to separate.
        {2.5, ",", 0, "3"}, {-2.5, ",", 0, "-3"}, {2.4, ",", -1, "2"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(lib.FormatearNumero(c.numero, QString::fromLatin1(c.separador), c.decimales),
                  QString::fromLatin1(c.texto))
            << c.numero;
    EXPECT_THROW(lib.FormatearNumero(INFINITY, QStringLiteral(","), 2), EInvalidOp);
}

TEST_F(NumerosTest, CorregirLongitudFillsOrCutsOnTheNamedSide)
{
    // 'D' as the cutting side drops characters from the right and 'I' from the left. As
    // justification, 'D' puts the fill on the left and 'I' on the right. Only the letter that is
    // needed is looked at: a text of the exact length comes back even with 'X' in both places,
    // while an unknown or lower-case letter in the one needed gives an empty text. Zero and
    // negative lengths also give an empty text.
    const struct
    {
        qint16 longitud;
        const char *cadena;
        char truncamiento, relleno, justificacion;
        const char *resultado;
    } casos[] = {
        {5, "12", 'D', '0', 'D', "00012"}, {5, "12", 'D', '*', 'I', "12***"}, {3, "12345", 'D', ' ', 'D', "123"},
        {3, "12345", 'I', ' ', 'D', "345"}, {5, "12", 'D', '0', 'X', ""}, {3, "12345", 'd', ' ', 'D', ""},
        {5, "12", 'D', '0', 'd', ""}, {3, "abc", 'X', ' ', 'X', "abc"}, {0, "abc", 'I', ' ', 'D', ""},
        {-2, "abc", 'D', ' ', 'D', ""}, {-2, "abc", 'I', ' ', 'D', ""}, {2, "", 'D', '0', 'D', "00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(lib.CorregirLongitud(c.longitud, QString::fromLatin1(c.cadena), QLatin1Char(c.truncamiento),
                                       QLatin1Char(c.relleno), QLatin1Char(c.justificacion)),
                  QString::fromLatin1(c.resultado))
            << c.longitud << " " << c.cadena;
}

TEST_F(NumerosTest, FormattedTextsFollowTheLocaleSeparators)
{
    // With a decimal comma in force, the first group must still write a point, while the last
    // group both reads and writes the comma.
    const Separadores coma(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(lib.FStFormatearFlotante(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(lib.FStFormatearFlotante(-0.1), QStringLiteral("-0.1"));
    EXPECT_EQ(lib.FStFormatearFlotante(1.0L / 3), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(lib.FStFormatearFlotante(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(lib.FStFormatearFlotante(12), QStringLiteral("12"));

    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 shows that the decimal digits are what is rounded. A negative
    // half moves away from zero.
    EXPECT_EQ(Quince(lib.FormatearFloat(QStringLiteral("0.00"), 2.675)), Quince(2.68));
    EXPECT_EQ(Quince(lib.FormatearFloat(QStringLiteral("0"), -2.5)), Quince(-3));
    // Thousands separators and literal text do not read back.
    EXPECT_THROW(lib.FormatearFloat(QStringLiteral("#,##0.00"), 1234567.891), EConvertError);
    EXPECT_THROW(lib.FormatearFloat(QStringLiteral("0 'kg'"), 5), EConvertError);

    // The default of 7 takes the place of a value that does not convert, be it a text, a null or
    // an array, and is written in the same format.
    EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0.00"), Variant(QStringLiteral("12,5")), 7), QStringLiteral("12,50"));
    EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0.00"), Variant(3), 7), QStringLiteral("3,00"));
    EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0.00"), Variant(QStringLiteral("abc")), 7), QStringLiteral("7,00"));
    EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0.00"), Variant::Null(), 7), QStringLiteral("7,00"));
    EXPECT_EQ(lib.FormatFloatDef(QStringLiteral("0"), Variant::VarArrayOf({1, 2}), 7), QStringLiteral("7"));
}

TEST_F(NumerosTest, VariantTestsNeverRaiseForValuesThatDoNotConvert)
{
    // An unassigned Variant passes both tests, while a null passes neither, so the two are not
    // interchangeable for callers. A text of digits is a number but not a date.
    const struct
    {
        Variant valor;
        bool fecha;
        bool numero;
    } casos[] = {
        {Variant(12), true, true},
        {Variant(2.5), true, true},
        {Variant::FromDate(EncodeDate(2020, 2, 29)), true, true},
        {Variant(QStringLiteral("12")), false, true},
        {Variant(QStringLiteral("abc")), false, false},
        {Variant(QString()), false, false},
        {Variant::Null(), false, false},
        {Variant(), true, true},
        {Variant(true), true, true},
        {Variant::VarArrayOf({1, 2}), false, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(lib.EsFecha(c.valor), c.fecha) << VarType(c.valor);
        EXPECT_EQ(lib.EsNumero(c.valor), c.numero) << VarType(c.valor);
    }
}

TEST_F(NumerosTest, IntersecRangNumMeetsOrGivesNulls)
{
    // Each row gives the left and right ends of both ranges, then the expected ends: the greater
    // left and the smaller right. 1 to 10 with 5 to 20 gives 5 to 10, ranges that touch give a
    // single point, and a gap gives two nulls. Texts that hold numbers compare as numbers.
    const struct
    {
        Variant r1i, r1d, r2i, r2d;
        Variant izquierda, derecha;
    } casos[] = {
        {1, 10, 5, 20, 5, 10},
        {1, 5, 5, 9, 5, 5},
        {1, 4, 5, 9, Variant::Null(), Variant::Null()},
        {5, 20, 1, 10, 5, 10},
        {2.5, 3, QStringLiteral("2"), QStringLiteral("4"), 2.5, 3},
    };
    for (const auto &c : casos) {
        const TArrayVar rango = lib.IntersecRangNum(c.r1i, c.r1d, c.r2i, c.r2d);
        // The type is checked apart from the value, so that an end returned as a text or another
        // kind of number is noticed.
        EXPECT_EQ(VarType(rango[0]), VarType(c.izquierda));
        EXPECT_EQ(VarType(rango[1]), VarType(c.derecha));
        EXPECT_TRUE(rango[0] == c.izquierda && rango[1] == c.derecha);
    }
    // Equal ends: the second range's value is taken, with its type.
    const TArrayVar iguales = lib.IntersecRangNum(Variant(5), Variant(9), Variant(5.0), Variant(9.0));
    EXPECT_EQ(VarType(iguales[0]), Variant::varDouble);
    EXPECT_EQ(VarType(iguales[1]), Variant::varDouble);
    // Values that cannot be compared are the caller's error.
    EXPECT_THROW(lib.IntersecRangNum(Variant(1), Variant(2), Variant(QStringLiteral("x")), Variant(3)), EVariantError);
}

TEST_F(NumerosTest, SepararPalabrasSplitsAtBlanksOnly)
{
    // Only the blank separates, so a tab inside or before a word stays part of it. A piece made of
    // nothing but a tab and a carriage return, as between the two blanks of the fifth case, is
    // dropped.
    const struct
    {
        QString frase;
        QStringList palabras;
    } casos[] = {
        {QStringLiteral("  uno   dos "), {QStringLiteral("uno"), QStringLiteral("dos")}},
        {QString(), {}},
        {QStringLiteral("     "), {}},
        {QStringLiteral("a\tb c"), {QStringLiteral("a\tb"), QStringLiteral("c")}},
        {QStringLiteral("x \t\r y"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("\tuno"), {QStringLiteral("\tuno")}},
        {QStringLiteral("ñandú"), {QStringLiteral("ñandú")}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(lib.SepararPalabras(c.frase), c.palabras) << c.frase.toStdString();
    // A word of 40000 characters is longer than a signed 16-bit counter can reach, and must still
    // be one word.
    EXPECT_EQ(lib.SepararPalabras(QString(40000, QLatin1Char('a')) + QStringLiteral(" b")).size(), 2);
}

} // namespace
