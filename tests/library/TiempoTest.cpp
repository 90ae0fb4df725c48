/*
 * Checks the time helpers of TDtmGnLibre: the text of a duration, the numbered stopwatches and the
 * addition of an amount to a time of day. The values are TDateTime numbers, whole days plus a
 * fraction of a day, so differences are in days and tolerances are written as parts of one. Each
 * test gets a new library object, so no stopwatch is running when it starts.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TDateTime At(int year, int month, int day, int hour, int min, int sec, int msec)
{
    // The date gives the whole days and the time the fraction, so noon adds 0.5.
    return EncodeDate(year, month, day) + EncodeTime(hour, min, sec, msec);
}

class TiempoTest : public ::testing::Test
{
protected:
    TDtmGnLibre lib{nullptr};
};

TEST_F(TiempoTest, DurationTextTruncatesEveryPartAndKeepsEachSign)
{
    const TDateTime start = At(2019, 5, 3, 10, 0, 0, 0);
    // Each part is cut toward zero and carries its own sign. From 10:00 on the 3rd back to
    // 09:59:57.5 on the 1st is minus 2 days and 2.5 seconds, which reads -2D and -2S with unsigned
    // zeros between.
    const struct
    {
        TDateTime end;
        const char *text;
    } cases[] = {
        {At(2019, 5, 3, 11, 5, 30, 0), "0D:1H:5M:30S."},
        {At(2019, 5, 5, 13, 4, 5, 900), "2D:3H:4M:5S."},
        {At(2019, 5, 4, 11, 0, 0, 0), "1D:1H:0M:0S."},
        {At(2019, 5, 4, 10, 0, 0, 0), "1D:0H:0M:0S."},
        {start, "0D:0H:0M:0S."},
        {At(2019, 5, 3, 10, 0, 0, 999), "0D:0H:0M:0S."},
        {At(2019, 5, 3, 8, 30, 0, 0), "0D:-1H:-30M:0S."},
        {At(2019, 5, 1, 9, 59, 57, 500), "-2D:0H:0M:-2S."},
        {At(2019, 8, 11, 10, 0, 0, 0), "100D:0H:0M:0S."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lib.TimeEllapsed(start, c.end), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(TiempoTest, DurationTextTakesTheSpanInExtendedPrecision)
{
    // The double nearest to 1 h 5 min 30 s after midnight lies a little below it; the
    // span still reads 30 seconds, and a real 999 ms still reads none.
    EXPECT_EQ(lib.TimeEllapsed(0.0, EncodeTime(1, 5, 30, 0)), "0D:1H:5M:30S.");
    EXPECT_EQ(lib.TimeEllapsed(0.0, EncodeTime(1, 5, 29, 999)), "0D:1H:5M:29S.");
    EXPECT_EQ(lib.TimeEllapsed(0.0, 0.5), "0D:12H:0M:0S.");
}

TEST_F(TiempoTest, DurationTextOfValuesThatAreNoDateTimeIsStillAText)
{
    EXPECT_EQ(lib.TimeEllapsed(0.0, std::nan("")), "0D:0H:0M:0S.");
    // Only the ending is checked, since an infinite span has no meaningful amounts.
    EXPECT_TRUE(lib.TimeEllapsed(0.0, HUGE_VAL).endsWith("S."));
    EXPECT_TRUE(lib.TimeEllapsed(1e300, -1e300).startsWith("-"));
}

TEST_F(TiempoTest, StopwatchSlotsStartReadAndStayApart)
{
    const TDateTime before = Now();
    const TDateTime started = lib.Cronometro(3, QLatin1Char('I'));
    EXPECT_GE(started, before);
    EXPECT_LE(started, Now());

    // Reading does not reset: the elapsed time grows from the same start.
    const TDateTime first = lib.GetTiempoCronometro(3);
    const TDateTime second = lib.Cronometro(3, QLatin1Char('R'));
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
    // The margin of 1e-9 days, about 0.09 ms, absorbs rounding in the subtraction.
    EXPECT_LE(second, Now() - started + 1e-9);

    // Slot 4 keeps its own start.
    lib.IniciarCronometro(4);
    const TDateTime slot4Start = Now() - lib.GetTiempoCronometro(4);
    lib.IniciarCronometro(3);
    // The start is recovered as now minus elapsed, and may differ by up to one second between the
    // two readings.
    EXPECT_NEAR(Now() - lib.GetTiempoCronometro(4), slot4Start, 1.0 / 86400.0);
}

TEST_F(TiempoTest, StopwatchSlotNeverStartedReadsAsTheCurrentDateTime)
{
    const TDateTime before = Now();
    // The reading equals the time elapsed since the zero date, which is the current date and time
    // itself.
    const TDateTime read = lib.GetTiempoCronometro(5);
    EXPECT_GE(read, before);
    EXPECT_LE(read, Now());
}

TEST_F(TiempoTest, StopwatchRefusesOtherActionsAndSlots)
{
    // Actions are case sensitive: the small forms of the two valid letters are refused too.
    for (const QChar action : {QChar(u'i'), QChar(u'r'), QChar(u'X'), QChar()}) {
        try {
            lib.Cronometro(0, action);
            ADD_FAILURE() << "action accepted: " << int(action.unicode());
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Accion inválida para la función Cronometro"));
        }
    }
    // Slot 5 is accepted in the test above, so 6 is the first number past the end.
    EXPECT_THROW(lib.Cronometro(6, QLatin1Char('I')), Exception);
    EXPECT_THROW(lib.GetTiempoCronometro(255), Exception);
}

TEST_F(TiempoTest, SumaATiempoCarriesUpwardOnDayZero)
{
    // Overflow moves up unit by unit and the date is dropped: 10:45 plus 90 minutes is 135
    // minutes, or 2 hours and 15, giving 12:15. An unknown unit adds nothing but still drops the
    // date.
    const struct
    {
        qint16 amount;
        char unit;
        TDateTime time;
        TDateTime expected;
    } cases[] = {
        {90, 'M', EncodeTime(10, 45, 0, 0), EncodeTime(12, 15, 0, 0)},
        {1500, 'L', EncodeTime(10, 59, 59, 0), EncodeTime(11, 0, 0, 500)},
        {90, 'm', At(2019, 5, 3, 10, 45, 0, 0), EncodeTime(12, 15, 0, 0)},
        {3, 'h', EncodeTime(20, 0, 0, 0), EncodeTime(23, 0, 0, 0)},
        {61, 'S', EncodeTime(10, 59, 59, 0), EncodeTime(11, 1, 0, 0)},
        {5, 'X', At(2019, 5, 3, 10, 45, 7, 250), EncodeTime(10, 45, 7, 250)},
        {-15, 'M', EncodeTime(10, 45, 0, 0), EncodeTime(10, 30, 0, 0)},
    };
    for (const auto &c : cases) {
        const TDateTime result = lib.SumaATiempo(c.amount, QLatin1Char(c.unit), c.time);
        // Half a millisecond, so the results must agree to the millisecond despite rounding.
        EXPECT_NEAR(result, c.expected, 0.5 / MSecsPerDay) << c.amount << c.unit;
        EXPECT_LT(result, 1.0);
    }
}

TEST_F(TiempoTest, SumaATiempoRefusesATimeItCannotEncode)
{
    // Hours have no larger unit to carry into: 23:30 plus 45 minutes makes hour 24, which cannot
    // be encoded. Likewise 10:45 minus 46 minutes leaves minute -1.
    const struct
    {
        qint16 amount;
        char unit;
        TDateTime time;
    } cases[] = {
        {45, 'M', EncodeTime(23, 30, 0, 0)},
        {1, 'H', EncodeTime(23, 0, 0, 0)},
        {32767, 'L', EncodeTime(23, 59, 59, 0)},
        // No borrow from the next unit: a field below zero is not a time.
        {-46, 'M', EncodeTime(10, 45, 0, 0)},
        {-1, 'L', EncodeTime(10, 0, 0, 0)},
    };
    for (const auto &c : cases)
        EXPECT_THROW(lib.SumaATiempo(c.amount, QLatin1Char(c.unit), c.time), EConvertError)
            << c.amount << c.unit;
}

} // namespace
