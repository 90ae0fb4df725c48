/*
 * Covers dates held as a floating-point count of days from 30 December 1899, with the time of day
 * as the fraction. Encoding and decoding come first, then formatting, then parsing, and the last
 * test joins the two by reading back what was written. At composes the expected values for many of
 * the tests. Formatting and parsing depend on the global FormatSettings, so their fixtures derive
 * from FormatSettingsTest, while the plain calendar tests do without.
 */
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Joins the parts with ComposeDateTime because a plain sum is wrong before day 0: day -1 at 06:00
// is -1.25, not -0.75. Omitted time fields mean midnight.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, z));
}

// Days of the week run from 1 for Sunday to 7 for Saturday.
struct DateCase
{
    int year, month, day;
    double serial;
    int dayOfWeek;
};

} // namespace

TEST(DateUtilsTest, EncodesAndDecodesDaysSinceTheEpoch)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is 2. The last two rows are the first and last
    // dates that can be encoded.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 7},      {1899, 12, 29, -1, 6},      {1900, 1, 1, 2, 2},
        {2000, 1, 1, 36526, 7},    {2020, 2, 29, 43890, 7},    {2026, 4, 1, 46113, 4},
        {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
        int y = 0, m = 0, d = 0;
        // A time of 18:00 is added so that decoding has to drop it. For serial -1 the composed
        // value is -1.75, which must still decode to the 29th; rounding down would give the 28th.
        DecodeDate(ComposeDateTime(c.serial, 0.75), y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek);
    }
}

TEST(DateUtilsTest, RejectsFieldsOutOfRange)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000 lie
    // just outside the supported range.
    const int dates[][3] = {{2026, 2, 29}, {1900, 2, 29}, {2026, 13, 1}, {2026, 4, 31},
                            {0, 1, 1},     {10000, 1, 1}, {2026, 1, 0}};
    for (const auto &d : dates)
        EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError) << d[0] << "-" << d[1] << "-" << d[2];
    // The first four rows each put one field one step past its maximum; the last tries a negative
    // hour.
    const int times[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto &t : times)
        EXPECT_THROW(EncodeTime(t[0], t[1], t[2], t[3]), EConvertError) << t[0] << ":" << t[1];
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
}

TEST(DateUtilsTest, NegativeValuesCountDaysBackAndKeepTheTimeOfDay)
{
    // The whole part counts back one day and the fraction is read without its sign, so .25 is
    // 06:00 on the 29th, not 18:00 on the 28th.
    const TDateTime value = -1.25;
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
}

TEST(DateUtilsTest, ATimeThatRoundsToMidnightMovesToTheNextDay)
{
    // The value is about 8.6 microseconds short of midnight. Rounded to milliseconds the time
    // becomes 24:00, which has to carry into the date; otherwise the output would fall back to the
    // start of 1 April.
    const TDateTime value = EncodeDate(2026, 4, 1) + 0.9999999999;
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), value),
              QStringLiteral("02/04/2026 00:00:00.000"));
}

TEST(DateUtilsTest, BridgesToQtTypes)
{
    // Every field is set, down to the milliseconds, so a bridge that dropped any of them would
    // fail the comparison.
    const QDateTime qt(QDate(2026, 4, 1), QTime(14, 5, 9, 7));
    const TDateTime value = DateTimeFromQDateTime(qt);
    EXPECT_EQ(value, At(2026, 4, 1, 14, 5, 9, 7));
    EXPECT_EQ(QDateTimeFromDateTime(value), qt);
    EXPECT_EQ(QDateFromDateTime(value), QDate(2026, 4, 1));
}

struct FormatCase
{
    const char *format;
    const char *expected;
};

class FormatDateTimeTest : public FormatSettingsTest
{
};

TEST_F(FormatDateTimeTest, FollowsThePlatformsFormatLanguage)
{
    const TDateTime value = At(2026, 4, 1, 14, 5, 9, 7); // a Wednesday
    // An m means minutes only when it follows an hour, even across quoted text; in mm:ss there is
    // no hour, so it gives the month, 04. An am/pm marker turns the hour to the twelve-hour clock
    // and sets the case of its own output, while ampm takes the localized text. An empty format
    // behaves like c, and letters with no meaning are copied.
    const FormatCase cases[] = {
        {"dd/mm/yyyy", "01/04/2026"},
        {"dd/MM/yyyy", "01/04/2026"},
        {"DD/MM/YYYY", "01/04/2026"},
        {"d/m/yy", "1/4/26"},
        {"yyyymmdd", "20260401"},
        {"YY", "26"},
        {"h:nn", "14:05"},
        {"hh:mm:ss", "14:05:09"},
        {"h:m", "14:5"},
        {"hh' h 'mm", "14 h 05"},
        {"mm:ss", "04:09"},
        {"hh:nn:ss.zzz", "14:05:09.007"},
        {"s.z", "9.7"},
        {"mmm mmmm", "abr abril"},
        {"ddd dddd", "mié miércoles"},
        {"h:nn am/pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM"},
        {"h a/p", "2 p"},
        {"hh:nn ampm", "02:05 p. m."},
        {"'Fecha:' dd \"de\" mmmm", "Fecha: 01 de abril"},
        {"ddddd", "01/04/2026"},
        {"dddddd", "miércoles, 1 de abril de 2026"},
        {"c", "01/04/2026 14:05:09"},
        {"t|tt", "14:05|14:05:09"},
        {"", "01/04/2026 14:05:09"},
        {"x-q", "x-q"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), value), QString::fromUtf8(c.expected))
            << c.format;
}

TEST_F(FormatDateTimeTest, HoursOnATwelveHourClockAndMidnight)
{
    // Hours 0 and 12 both show as 12, told apart by the marker alone. The c format leaves out the
    // time when it is exactly midnight, so a plain date prints without zeros.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), At(2026, 4, 1, 0, 30)), QStringLiteral("12:30 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn am/pm"), At(2026, 4, 1, 12, 0)), QStringLiteral("12:00 pm"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2026, 4, 1)), QStringLiteral("01/04/2026"));
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 4, 1)), QStringLiteral("01/04/2026"));
    EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0)), QStringLiteral("07:08:09"));
}

// Long formats: every hour knows whether an am/pm marker follows it, letters and
// quotes repeated many times each stand as they would once.
TEST_F(FormatDateTimeTest, LongFormatsAreWrittenAsShortOnesRepeated)
{
    const TDateTime value = At(2026, 4, 1, 14, 5, 9, 7);
    // A marker affects the hours before it, not after. In the repeated "am/pm h " each hour but
    // the last has a later marker, which gives 9999 times 2 and one final 14. The 20000 quotes
    // pair up into empty literals and print nothing.
    const struct
    {
        QString format;
        QString expected;
    } cases[] = {
        {QStringLiteral("h ").repeated(20000), QStringLiteral("14 ").repeated(20000)},
        {QStringLiteral("h ").repeated(20000) + QStringLiteral("am/pm"), QStringLiteral("2 ").repeated(20000) + QStringLiteral("pm")},
        {QStringLiteral("am/pm h ").repeated(10000), QStringLiteral("pm 2 ").repeated(9999) + QStringLiteral("pm 14 ")},
        {QStringLiteral("'x' h ").repeated(10000), QStringLiteral("x 14 ").repeated(10000)},
        {QString(20000, QLatin1Char('x')), QString(20000, QLatin1Char('x'))},
        {QString(20000, QLatin1Char('/')), QString(20000, QLatin1Char('/'))},
        {QString(20000, QLatin1Char('\'')), QString()},
        {QString(20001, QLatin1Char('a')), QString(20001, QLatin1Char('a'))},
    };
    for (const auto &c : cases) {
        // Only the start of the format goes into the trace, as the whole text runs to tens of
        // thousands of characters.
        SCOPED_TRACE(c.format.left(12).toStdString());
        EXPECT_EQ(FormatDateTime(c.format, value), c.expected);
    }
}

TEST_F(FormatDateTimeTest, ASpanShownAsATimeOfDay)
{
    // The unit letters are quoted because bare h, m and s would be read as format codes.
    const TDateTime span = EncodeTime(0, 5, 3, 0);
    EXPECT_EQ(FormatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""), span), QStringLiteral("0h:05m:03s"));
}

TEST_F(FormatDateTimeTest, SeparatorsComeFromTheSettings)
{
    // An unquoted slash or colon stands for the configured separator; a quoted one is copied as it
    // is, as the second check shows.
    FormatSettings.DateSeparator = QLatin1Char('-');
    FormatSettings.TimeSeparator = QLatin1Char('.');
    const TDateTime value = At(2026, 4, 1, 14, 5);
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), value), QStringLiteral("01-04-2026 14.05"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd'/'mm"), value), QStringLiteral("01/04"));
    EXPECT_EQ(DateToStr(value), QStringLiteral("01-04-2026"));
}

struct ParseCase
{
    const char *shortDateFormat;
    const char *text;
    int year, month, day;
};

class StrToDateTest : public FormatSettingsTest
{
};

TEST_F(StrToDateTest, ReadsInTheOrderOfTheShortDateFormat)
{
    // Day, month and year are taken in the order of the short format, so 1/4/2026 and 4/1/2026
    // both give 1 April. A two-digit year gets its century filled in: 26 becomes 2026 and 99
    // becomes 1999.
    const ParseCase cases[] = {
        {"dd/MM/yyyy", "1/4/2026", 2026, 4, 1},
        {"dd/MM/yyyy", "01/04/2026", 2026, 4, 1},
        {"dd/MM/yyyy", " 1 / 4 / 2026 ", 2026, 4, 1},
        {"dd/MM/yyyy", "1/4/26", 2026, 4, 1},
        {"dd/MM/yyyy", "31/12/99", 1999, 12, 31},
        {"dd/MM/yyyy", "29/02/2020", 2020, 2, 29},
        {"M/d/yyyy", "4/1/2026", 2026, 4, 1},
        {"yyyy/MM/dd", "2026/4/1", 2026, 4, 1},
    };
    for (const ParseCase &c : cases) {
        FormatSettings.ShortDateFormat = QString::fromLatin1(c.shortDateFormat);
        EXPECT_EQ(StrToDate(QString::fromLatin1(c.text)), EncodeDate(c.year, c.month, c.day))
            << c.shortDateFormat << " " << c.text;
    }
}

TEST_F(StrToDateTest, DayAndMonthAloneTakeTheCurrentYear)
{
    // The missing year comes from the clock, so the expected date is computed and not written out.
    EXPECT_EQ(StrToDate(QStringLiteral("1/4")), EncodeDate(QDate::currentDate().year(), 4, 1));
}

TEST_F(StrToDateTest, RejectsWhatIsNoDateNamingTheText)
{
    // Day and month are not swapped to rescue 1/13/2026, dashes fail while the separator is a
    // slash, and a trailing separator promises a year that must follow.
    const char *texts[] = {"31/02/2026", "abc", "", "1/4/2026x", "1-4-2026", "32/1/2026",
                           "1/13/2026", "1/4/", "1//2026", "14:05"};
    for (const char *text : texts) {
        const QString t = QString::fromLatin1(text);
        TDateTime value = 7;
        EXPECT_FALSE(TryStrToDate(t, value)) << text;
        EXPECT_EQ(value, 7) << "a failed conversion leaves the target alone";
        try {
            StrToDate(t);
            ADD_FAILURE() << text;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid date").arg(t));
        }
    }
}

TEST_F(StrToDateTest, TimesAndDateTimes)
{
    struct Case
    {
        const char *text;
        bool valid;
        TDateTime value;
    };
    // A time needs at least hours and minutes, so 14 alone fails. With a marker the hour must fit
    // the twelve-hour clock, which rules out 14:05 pm. 12:00 am is the start of the day, 0.
    const Case times[] = {
        {"14:05", true, EncodeTime(14, 5, 0, 0)},     {"14:05:09", true, EncodeTime(14, 5, 9, 0)},
        {"2:05 pm", true, EncodeTime(14, 5, 0, 0)},   {"12:00 am", true, 0},
        {"12:30 p. m.", true, EncodeTime(12, 30, 0, 0)}, {"25:00", false, 0},
        {"14", false, 0},                              {"14:05 pm", false, 0},
        {"14:61", false, 0},                           {"", false, 0},
    };
    for (const Case &c : times) {
        TDateTime value = -99;
        EXPECT_EQ(TryStrToTime(QString::fromLatin1(c.text), value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Either part may stand alone: a date gets midnight and a time gets day 0.
    EXPECT_EQ(StrToDateTime(QStringLiteral("01/04/2026 14:05:09")), At(2026, 4, 1, 14, 5, 9));
    EXPECT_EQ(StrToDateTime(QStringLiteral("01/04/2026")), EncodeDate(2026, 4, 1));
    EXPECT_EQ(StrToDateTime(QStringLiteral("14:05")), EncodeTime(14, 5, 0, 0));
    EXPECT_THROW(StrToTime(QStringLiteral("x")), EConvertError);
    try {
        // The date part is valid, but a bad time makes the whole text fail, and the message quotes
        // all of it.
        StrToDateTime(QStringLiteral("01/04/2026 99"));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'01/04/2026 99' is not a valid date and time"));
    }
}

TEST_F(StrToDateTest, ReadsBackWhatDateToStrWrites)
{
    // 1 April is ambiguous if day and month are swapped, so a wrong order would show. The
    // separator follows the format because reading splits the text at DateSeparator, and the
    // dashed format would otherwise not read back.
    for (const char *format : {"dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        FormatSettings.ShortDateFormat = QString::fromLatin1(format);
        FormatSettings.DateSeparator = QString::fromLatin1(format).contains(QLatin1Char('-'))
                                           ? QLatin1Char('-') : QLatin1Char('/');
        const TDateTime value = EncodeDate(1978, 4, 1);
        EXPECT_EQ(StrToDate(DateToStr(value)), value) << format;
    }
}
