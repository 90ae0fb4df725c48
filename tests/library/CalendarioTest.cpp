/*
 * Checks the calendar functions of TDtmGnLibre, mostly with tables of dates and expected results.
 * Two calendars run through them: the actual one, letter A, and the commercial one, letter C, in
 * which a month counts 30 days. DiasEntre and DiasEntreConsol count days, SumaAFecha and
 * SumaAFechaComerc add to a date, and EncodeDateC builds dates from months and days out of range.
 * The last test writes a settings file, because the server's date format is read from there.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/TempSettingsFolder.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

TDateTime D(int year, int month, int day)
{
    return EncodeDate(year, month, day);
}

class CalendarioTest : public ::testing::Test
{
protected:
    TDtmGnLibre lib{nullptr};
};

// Both ends count, so 1 to 31 January is 31 actual days and 30 commercial ones. From 31 January to
// 1 March 2019 the commercial count takes the 31 as 30: two months are 60, minus 29, plus 1, which
// is 32.
TEST_F(CalendarioTest, DayCountsOfBothCalendarsMatchTheWorkedTable)
{
    // The two functions differ in three rows. With the dates reversed, 31 to 1 January, DiasEntre
    // turns the actual difference of 30 positive and adds 1 for 31, while DiasEntreConsol keeps
    // the sign: minus 30 plus 1 is minus 29. The other two rows run between late February dates of
    // a leap and a common year, in the commercial count.
    const struct
    {
        TDateTime ini;
        TDateTime fin;
        qint16 entreA, consolA, entreC, consolC;
    } rows[] = {
        {D(2019, 1, 1), D(2019, 1, 31), 31, 31, 30, 30},
        {D(2019, 1, 15), D(2019, 2, 15), 32, 32, 31, 31},
        {D(2019, 2, 1), D(2019, 2, 28), 28, 28, 30, 30},
        {D(2019, 1, 31), D(2019, 3, 1), 30, 30, 32, 32},
        {D(2019, 2, 28), D(2019, 3, 31), 32, 32, 33, 33},
        {D(2019, 1, 1), D(2019, 12, 31), 365, 365, 360, 360},
        {D(2019, 3, 1), D(2020, 2, 29), 366, 366, 360, 360},
        {D(2019, 2, 28), D(2020, 2, 27), 365, 365, 360, 360},
        {D(2019, 2, 28), D(2020, 2, 28), 366, 366, 360, 362},
        {D(2019, 2, 28), D(2020, 2, 29), 367, 367, 363, 363},
        {D(2020, 2, 29), D(2021, 2, 27), 365, 365, 360, 361},
        {D(2019, 5, 31), D(2019, 5, 31), 1, 1, 1, 1},
        {D(2019, 1, 31), D(2019, 1, 1), 31, -29, -28, -28},
    };
    for (const auto &r : rows) {
        const QString when = DateToStr(r.ini) + QLatin1String(" - ") + DateToStr(r.fin);
        EXPECT_EQ(lib.DiasEntre(r.ini, r.fin, QStringLiteral("A")), r.entreA) << when.toStdString();
        EXPECT_EQ(lib.DiasEntreConsol(r.ini, r.fin, QStringLiteral("A")), r.consolA) << when.toStdString();
        EXPECT_EQ(lib.DiasEntre(r.ini, r.fin, QStringLiteral("C")), r.entreC) << when.toStdString();
        EXPECT_EQ(lib.DiasEntreConsol(r.ini, r.fin, QStringLiteral("C")), r.consolC) << when.toStdString();
    }
}

TEST_F(CalendarioTest, DayCountsReadOnlyTheFirstLetterAndWrapAtSixteenBits)
{
    // Nine days apart, ten with both ends. Starting 0.9 of a day later leaves 8.1, which is cut to
    // 8 and gives 9.
    const TDateTime ini = D(2019, 1, 1);
    const TDateTime fin = D(2019, 1, 10);
    // Only the capitals A and C choose a calendar; anything else, an empty text included, counts 0
    // days without an error.
    for (const char *tipo : {"a", "c", "", "X"}) {
        EXPECT_EQ(lib.DiasEntre(ini, fin, QString::fromLatin1(tipo)), 0) << tipo;
        EXPECT_EQ(lib.DiasEntreConsol(ini, fin, QString::fromLatin1(tipo)), 0) << tipo;
    }
    EXPECT_EQ(lib.DiasEntre(ini, fin, QStringLiteral("Actual")), 10);
    EXPECT_EQ(lib.DiasEntreConsol(ini, fin, QStringLiteral("Comercial")), 10);
    // A time of day is dropped from the actual count, not rounded.
    EXPECT_EQ(lib.DiasEntre(ini + 0.9, fin, QStringLiteral("A")), 9);
    // 100 commercial years are 36001 days: beyond a 16-bit count, which wraps.
    EXPECT_EQ(lib.DiasEntre(D(1950, 1, 1), D(2049, 12, 30), QStringLiteral("C")), qint16(-29536));
    // These dates are 36524 days apart, 36525 with both ends; less 65536 that is -29011.
    EXPECT_EQ(lib.DiasEntreConsol(D(1900, 1, 1), D(2000, 1, 1), QStringLiteral("A")), qint16(-29011));
}

// The arguments are amount, unit, date and a flag that adds a day; the commercial form has a
// calendar letter as well. Units are D, S for weeks, M, and A or Y for years, in either case,
// whereas the calendar letter must be a capital C.
TEST_F(CalendarioTest, AdditionsOfTheEdgeCaseTable)
{
    // The time of day shows which functions keep it: adding days does, adding months or going to
    // the first of a month does not.
    const TDateTime conHora = D(2019, 5, 3) + EncodeTime(10, 30, 0, 0);
    // A day missing from the target month falls back to its last one, so 31 January plus a month
    // is 28 February. 32767 months are 2730 years and 7 months, from January 2019 to August 4749.
    // Commercial days step over a 31 when going forward, so sixty days from 1 January end on 3
    // March instead of 2 March; going back, the 31 is counted. Months outside 1 to 12 carry into
    // the year, so month -1 of 2019 is November 2018.
    const struct
    {
        const char *name;
        // Takes the library as const, so a function that changed its state could not be called
        // from the table.
        std::function<TDateTime(const TDtmGnLibre &)> call;
        TDateTime expected;
    } cases[] = {
        {"month to a short month", [](auto &l) { return l.SumaAFecha(1, u'M', D(2019, 1, 31), false); }, D(2019, 2, 28)},
        {"month to a leap February", [](auto &l) { return l.SumaAFecha(1, u'M', D(2020, 1, 31), false); }, D(2020, 2, 29)},
        {"year from 29 February", [](auto &l) { return l.SumaAFecha(1, u'A', D(2020, 2, 29), false); }, D(2021, 2, 28)},
        {"year as Y", [](auto &l) { return l.SumaAFecha(-2, u'y', D(2019, 6, 1), false); }, D(2017, 6, 1)},
        {"month back over a year", [](auto &l) { return l.SumaAFecha(-1, u'M', D(2019, 1, 15), false); }, D(2018, 12, 15)},
        {"thirteen months", [](auto &l) { return l.SumaAFecha(13, u'M', D(2019, 1, 31), false); }, D(2020, 2, 29)},
        {"weeks in lower case", [](auto &l) { return l.SumaAFecha(2, u's', D(2019, 1, 1), false); }, D(2019, 1, 15)},
        {"no days, one-day adjustment", [&](auto &l) { return l.SumaAFecha(0, u'D', conHora, true); }, conHora + 1.0},
        {"no months drops the time", [&](auto &l) { return l.SumaAFecha(0, u'M', conHora, false); }, D(2019, 5, 3)},
        {"months of the largest amount fold whole",
         [](auto &l) { return l.SumaAFecha(32767, u'M', D(2019, 1, 1), false); }, D(4749, 8, 1)},
        {"commercial day over a 31", [](auto &l) { return l.SumaAFechaComerc(1, u'D', D(2019, 1, 30), false, u'C'); }, D(2019, 2, 1)},
        {"commercial start on a 31", [](auto &l) { return l.SumaAFechaComerc(0, u'D', D(2019, 1, 31), false, u'C'); }, D(2019, 2, 1)},
        {"commercial sixty days", [](auto &l) { return l.SumaAFechaComerc(60, u'D', D(2019, 1, 1), false, u'C'); }, D(2019, 3, 3)},
        {"commercial days backwards", [](auto &l) { return l.SumaAFechaComerc(-5, u'd', D(2019, 2, 3), false, u'C'); }, D(2019, 1, 29)},
        {"actual sixty days", [](auto &l) { return l.SumaAFechaComerc(60, u'D', D(2019, 1, 1), false, u'A'); }, D(2019, 3, 2)},
        {"lower-case c is not commercial", [](auto &l) { return l.SumaAFechaComerc(60, u'D', D(2019, 1, 1), false, u'c'); }, D(2019, 3, 2)},
        {"commercial months as actual", [](auto &l) { return l.SumaAFechaComerc(1, u'M', D(2019, 1, 31), false, u'C'); }, D(2019, 2, 28)},
        {"last of February", [](auto &l) { return l.UltimoDiaDelMes(D(2019, 2, 10)); }, D(2019, 2, 28)},
        {"last of a leap February", [](auto &l) { return l.UltimoDiaDelMes(D(2020, 2, 10)); }, D(2020, 2, 29)},
        {"last of December", [](auto &l) { return l.UltimoDiaDelMes(D(2019, 12, 5)); }, D(2019, 12, 31)},
        {"first of the month", [&](auto &l) { return l.PrimerDiaDelMes(conHora); }, D(2019, 5, 1)},
        {"first of January", [&](auto &l) { return l.EneroPrimero(conHora); }, D(2019, 1, 1)},
        {"last of December of the year", [&](auto &l) { return l.DiciembreUltimo(conHora); }, D(2019, 12, 31)},
        {"month 0", [](auto &l) { return l.EncodeDateC(2019, 0, 15); }, D(2018, 12, 15)},
        {"month 13", [](auto &l) { return l.EncodeDateC(2019, 13, 15); }, D(2020, 1, 15)},
        {"month -1", [](auto &l) { return l.EncodeDateC(2019, -1, 15); }, D(2018, 11, 15)},
        {"31 February", [](auto &l) { return l.EncodeDateC(2019, 2, 31); }, D(2019, 2, 28)},
        {"31 June", [](auto &l) { return l.EncodeDateC(2019, 6, 31); }, D(2019, 6, 30)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.call(lib), c.expected) << c.name;
}

TEST_F(CalendarioTest, FailuresOfTheAdditions)
{
    // EncodeDateC shortens a 31 to fit its month but refuses day 0 and day 32. The two February
    // cases follow from EsBisiesto, which takes 1900 and 2100 as leap years: the day becomes 29, a
    // date the calendar does not have, and the conversion fails.
    const struct
    {
        const char *name;
        std::function<void(const TDtmGnLibre &)> call;
        const char *message; // empty: the date library's conversion error
    } cases[] = {
        {"unit X", [](auto &l) { l.SumaAFecha(1, u'X', D(2019, 1, 1), false); }, "Unidad de Tiempo inválida para la función SumaAFecha"},
        {"commercial unit X", [](auto &l) { l.SumaAFechaComerc(1, u'x', D(2019, 1, 1), false, u'C'); },
         "Unidad de Tiempo inválida para la función SumaAFecha"},
        {"day 0", [](auto &l) { l.EncodeDateC(2019, 5, 0); }, ""},
        {"day 32", [](auto &l) { l.EncodeDateC(2019, 5, 32); }, ""},
        {"29 February 1900", [](auto &l) { l.EncodeDateC(1900, 2, 30); }, ""},
        {"month to February 2100", [](auto &l) { l.SumaAFecha(1, u'M', D(2100, 1, 31), false); }, ""},
    };
    for (const auto &c : cases) {
        // EConvertError is caught ahead of Exception, its base class, which would otherwise take
        // both kinds.
        try {
            c.call(lib);
            // Without this line a call that returned normally would pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EConvertError &) {
            EXPECT_STREQ(c.message, "") << c.name;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
}

TEST_F(CalendarioTest, LeapYearsAndCommercialDayRules)
{
    for (quint16 ano : {2000, 2024, 1900, 2100})
        EXPECT_TRUE(lib.EsBisiesto(ano)) << ano;
    EXPECT_FALSE(lib.EsBisiesto(2019));
    // 0.75 is six in the evening; rounding the value instead of cutting it would give the next
    // day.
    EXPECT_EQ(lib.Year(D(2019, 6, 7) + 0.75), 2019);
    EXPECT_EQ(lib.Month(D(2019, 6, 7) + 0.75), 6);
    EXPECT_EQ(lib.Day(D(2019, 6, 7) + 0.75), 7);

    // An end date on the last day of February becomes 30, a start date there stays as it is, and a
    // 31 becomes 30 in both roles. This is why 1 to 28 February 2019 counts 30 commercial days. In
    // 2020 the 28th is not the last day and stays 28.
    const struct
    {
        quint16 ano, mes, dia;
        quint16 finDeMes, inicio;
    } rules[] = {
        {2020, 2, 28, 28, 28},
        {2019, 2, 28, 30, 28},
        {2020, 2, 29, 30, 29},
        {2019, 4, 31, 30, 30},
        {2019, 4, 30, 30, 30},
        {2019, 5, 15, 15, 15},
    };
    for (const auto &r : rules) {
        // The functions change their arguments in place, so they get copies and not the row's
        // constants.
        quint16 ano = r.ano, mes = r.mes, dia = r.dia;
        lib.ValidarLimFecCalCom(ano, mes, dia);
        EXPECT_EQ(dia, r.finDeMes) << r.ano << '-' << r.mes << '-' << r.dia;
        EXPECT_EQ(ano, r.ano);
        EXPECT_EQ(mes, r.mes);
        // The first call may have changed the day, so it is put back before the second rule is
        // tried.
        dia = r.dia;
        lib.ValidarLimFecCalComInic(ano, mes, dia);
        EXPECT_EQ(dia, r.inicio) << r.ano << '-' << r.mes << '-' << r.dia;
    }
}

TEST_F(CalendarioTest, MonthNamesAndFormattedDates)
{
    // Only a capital C gives the full name; other letters, the small c included, give the first
    // three letters.
    EXPECT_EQ(lib.NombreMes(9, u'C'), "SEPTIEMBRE");
    EXPECT_EQ(lib.NombreMes(9, u'c'), "SEP");
    EXPECT_EQ(lib.NombreMes(1, u'x'), "ENE");
    EXPECT_EQ(lib.NombreMes(12, u'C'), "DICIEMBRE");
    // Months outside 1 to 12 give an empty text and no error.
    EXPECT_EQ(lib.NombreMes(13, u'C'), "");
    EXPECT_EQ(lib.NombreMes(0, u'C'), "");
    EXPECT_EQ(lib.NombreMes(-1, u'C'), "");

    const TDateTime fecha = D(2019, 3, 7) + EncodeTime(14, 5, 0, 0);
    EXPECT_EQ(lib.FormatearFecha(fecha, QStringLiteral("DD-MM-YYYY")), "07-03-2019");
    EXPECT_EQ(lib.FormatearFecha(fecha, QStringLiteral("DD-MM-YYYY")),
              lib.FormatearFecha(fecha, QStringLiteral("dd-mm-yyyy")));
    // Minutes are NN, since MM stands for the month; capitals and small letters mean the same in
    // the pattern.
    EXPECT_EQ(lib.FormatearFecha(fecha, QStringLiteral("YYYYMMDD HH:NN")), "20190307 14:05");
}

TEST_F(CalendarioTest, ServerDateFormatComesFromTheTextSettingsAtEveryCall)
{
    const TempSettingsFolder carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // Truncates, so each call replaces the whole file. The file is closed when the lambda returns,
    // and its text is then on disk for the next read.
    const auto escribir = [&](const QByteArray &texto) {
        QFile archivo(carpeta.path() + QLatin1String("/Textos.ini"));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(texto);
    };
    // Returns the error's message, or an empty text when there was no error, so a missing error
    // fails the comparison as well.
    const auto sinFormato = [&] {
        try {
            lib.FechaServidor(D(2019, 3, 7));
            return QString();
        } catch (const Exception &e) {
            return e.Message();
        }
    };
    const QString falta = QStringLiteral("No se ha configurado un formato para fecha de servidor");

    // No file, a file without the section and an empty format all end in the same message.
    EXPECT_EQ(sinFormato(), falta);
    escribir("[Reportes]\nFabricante=X\n");
    EXPECT_EQ(sinFormato(), falta);
    escribir("[FormatoFechaServidor]\nFormato=\n");
    EXPECT_EQ(sinFormato(), falta);
    escribir("[FormatoFechaServidor]\nFormato=yyyy-mm-dd\n");
    EXPECT_EQ(lib.FechaServidor(D(2019, 3, 7)), "2019-03-07");
    // Section and key are found in small letters too. The same library object gives the new format
    // at once, so the earlier one was not kept.
    escribir("[formatofechaservidor]\nformato=dd/mm/yyyy\n");
    EXPECT_EQ(lib.FechaServidor(D(2019, 3, 7)), "07/03/2019");
    qunsetenv("REINPAY_SETTINGS_DIR");
}

} // namespace
