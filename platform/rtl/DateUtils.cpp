/*
 * Converts between calendar parts, texts, Qt's date types and a date-time held as a floating-point
 * number of days. The whole part counts days from 30 December 1899; the size of the fraction is
 * the time of day, also for negative values, so -1.25 is 29 December 1899, 06:00. Decoding goes
 * through ToTimeStamp(), which rounds to milliseconds. Formatting splits the value once and lets
 * TDateWriter walk the format; parsing moves a TScanner over the text. Both read the shared
 * FormatSettings at the time of the call.
 */
#include "platform/rtl/DateUtils.h"

#include "platform/rtl/FormatLiteral.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// Days from 1 January 1970 to 30 December 1899.
constexpr qint64 UnixDateDelta = -25569;
constexpr qint64 MinDay = -693593; // 1 January 0001
constexpr qint64 MaxDay = 2958465; // 31 December 9999

// Days since 1 January 1970 of a proleptic Gregorian date (eras of 400 years).
qint64 DaysFromCivil(int year, int month, int day)
{
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    const qint64 y = qint64(year) - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so a negative year is shifted first to round down.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    // The fraction yields the days before a month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 January 1970 gives era 4 and day 135080 of it: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(qint64 days, int &year, int &month, int &day)
{
    // The inverse of DaysFromCivil(): back to days counted from 1 March of year 0.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Takes out the leap days so that 365 divides evenly. The last day of an era, 146096, becomes
    // 145999 and stays in year 399 instead of spilling into year 400.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    // `mp` counts months from March, so 10 and 11 are January and February, which belong to the
    // next calendar year.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// A date-time split into its day number and the milliseconds of its time of day. A
// time that rounds to a whole day moves on to the next day (backwards before 1899-12-30).
struct TTimeStamp
{
    qint64 Day = 0;
    int MSec = 0;
    bool Valid = false;
};

TTimeStamp ToTimeStamp(TDateTime value)
{
    TTimeStamp stamp;
    // A rough limit, one day wider at both ends, that also keeps the conversion to qint64 within
    // range. The exact test comes after rounding, which may still move the day.
    if (!std::isfinite(value) || value < double(MinDay) - 1 || value > double(MaxDay) + 1)
        return stamp;
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    stamp.Day = qint64(whole);
    // modf() gives the fraction the sign of the value; the time of day runs forward in either
    // case.
    qint64 msec = std::llround(std::fabs(fraction) * MSecsPerDay);
    // 1.999999999 rounds to 86400000 ms, which is no time of day, and becomes day 2 at midnight.
    if (msec >= MSecsPerDay) {
        msec = 0;
        stamp.Day += value < 0 ? -1 : 1;
    }
    stamp.MSec = int(msec);
    stamp.Valid = stamp.Day >= MinDay && stamp.Day <= MaxDay;
    return stamp;
}

struct TParts
{
    int Year = 0, Month = 0, Day = 0, DayOfWeek = 0;
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
    bool HasTime = false;
};

TParts Split(TDateTime value)
{
    TParts p;
    DecodeDate(value, p.Year, p.Month, p.Day);
    DecodeTime(value, p.Hour, p.Min, p.Sec, p.MSec);
    // An undecodable date has year 0 and gets weekday 0; Day() and Month() then leave out the
    // names instead of indexing with -1.
    p.DayOfWeek = p.Year > 0 ? DayOfWeek(value) : 0;
    p.HasTime = p.Hour != 0 || p.Min != 0 || p.Sec != 0 || p.MSec != 0;
    return p;
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1..12, so no day is valid in it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &date)
{
    // `date` is written only on success. 29 February passes in 2000 but not in 1900.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // Moves the zero point from 1970 to 1899: 1 January 1970 becomes 25569.
    date = double(DaysFromCivil(year, month, day) - UnixDateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return date;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &time)
{
    if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0
        || msec >= 1000)
        return false;
    // The sum stays below 86400000 and so fits an int; 06:00 gives 21600000 ms, a quarter of a
    // day.
    time = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return time;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // Only the day of `date` and the time of `time` are used. Before day 0 the time is subtracted:
    // -1 and 0.25 give -1.25, which decodes to 06:00 on day -1.
    const double day = std::trunc(date);
    const double timeOfDay = std::fabs(time - std::trunc(time));
    return day < 0 ? day - timeOfDay : day + timeOfDay;
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const TTimeStamp stamp = ToTimeStamp(value);
    if (!stamp.Valid) {
        // No exception for a value outside the years 1 to 9999: three zeros tell the caller.
        year = month = day = 0;
        return;
    }
    CivilFromDays(stamp.Day + UnixDateDelta, year, month, day);
}

void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec)
{
    const int ms = ToTimeStamp(value).MSec;
    hour = ms / 3600000;
    min = ms / 60000 % 60;
    sec = ms / 1000 % 60;
    msec = ms % 1000;
}

int DayOfWeek(TDateTime value)
{
    // The remainder of a negative day is negative, hence the second step. Day -1 gives 6, a
    // Friday; results run from 1 for Sunday to 7 for Saturday.
    const qint64 rest = (ToTimeStamp(value).Day % 7 + 7) % 7; // day 0 was a Saturday
    return rest == 0 ? 7 : int(rest);
}

TDateTime DateTimeFromQDate(const QDate &date)
{
    // An invalid QDate reports year 0, so EncodeDate() raises EConvertError for it.
    return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime DateTimeFromQDateTime(const QDateTime &dateTime)
{
    const QTime t = dateTime.time();
    return ComposeDateTime(DateTimeFromQDate(dateTime.date()),
                           EncodeTime(t.hour(), t.minute(), t.second(), t.msec()));
}

QDate QDateFromDateTime(TDateTime value)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    // The zeros of an undecodable value make an invalid QDate.
    return QDate(y, m, d);
}

QTime QTimeFromDateTime(TDateTime value)
{
    int h = 0, n = 0, s = 0, z = 0;
    DecodeTime(value, h, n, s, z);
    return QTime(h, n, s, z);
}

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    return QDateTime(QDateFromDateTime(value), QTimeFromDateTime(value));
}

TDateTime Now()
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return DateTimeFromQDate(QDate::currentDate());
}

TDateTime Time()
{
    const QTime t = QTime::currentTime();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

// ---------------------------------------------------------------------------------
// Formatting

namespace {

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QChar Upper(QChar c)
{
    // Only a to z are raised, whatever the locale, so other letters in a format stay plain text.
    return c.unicode() >= 'a' && c.unicode() <= 'z' ? QChar(c.unicode() - 32) : c;
}

bool StartsWithAt(const QString &text, int i, QLatin1String what)
{
    return QStringView(text).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool IsAmPmMarker(const QString &format, int i)
{
    return StartsWithAt(format, i, QLatin1String("am/pm")) || StartsWithAt(format, i, QLatin1String("a/p"))
           || StartsWithAt(format, i, QLatin1String("ampm"));
}

// Where the last am/pm marker outside quoted literals begins, -1 without one: an hour
// before it is on a 12-hour clock. Found once per format, so that every hour of a
// long format does not scan the rest of it again.
int LastAmPmMarker(const QString &format)
{
    int last = -1;
    int i = 0;
    while (i < format.size()) {
        if (IsFormatQuote(format.at(i))) {
            // A marker inside quotes is text and must not switch the hours to a 12-hour clock.
            i = int(ReadFormatLiteral(format, i).End);
            continue;
        }
        if (IsAmPmMarker(format, i))
            last = i;
        ++i;
    }
    return last;
}

// Writes one value by a format. Nested formats run through Write() again and append to the same
// Out, while the last token and the am/pm position belong to each call.
class TDateWriter
{
public:
    explicit TDateWriter(const TParts &parts) : P(parts) {}

    // Every character is looked at a bounded number of times: a run of one letter is
    // taken as a whole, literals and markers are stepped over.
    void Write(const QString &format, int level)
    {
        const int lastAmPm = LastAmPmMarker(format);
        QChar lastToken;
        int i = 0;
        while (i < format.size()) {
            const QChar c = format.at(i);
            const QChar u = Upper(c);
            if (IsFormatQuote(c)) {
                const TFormatLiteral literal = ReadFormatLiteral(format, i);
                Out += literal.Text;
                i = int(literal.End);
                continue;
            }
            // Taken before runs are counted, because a marker such as "am/pm" mixes letters and
            // has its own length.
            if (u == QLatin1Char('A')) {
                i += AmPm(format, i);
                continue;
            }
            // Letter case does not break a run: "Mm" counts as two.
            int count = 1;
            while (i + count < format.size() && Upper(format.at(i + count)) == u)
                ++count;
            // In "h:nn am/pm" the marker at 5 lies behind the hour, which ends at 1. Without a
            // marker the -1 fails this test.
            const bool twelveHour = lastAmPm >= i + count;
            // Only specifiers are remembered. The colon in "hh:mm" leaves H as the last token,
            // which is how the mm is known to mean minutes.
            if (Specifier(u, count, lastToken, twelveHour, level))
                lastToken = u;
            else
                Separators(format.mid(i, count));
            i += count;
        }
    }

    QString Out;

private:
    // Characters that are no specifier stand for themselves; "/" and ":" for the
    // separators of the settings.
    void Separators(const QString &run)
    {
        for (const QChar c : run) {
            Out += c == QLatin1Char('/') ? FormatSettings.DateSeparator
                   : c == QLatin1Char(':') ? FormatSettings.TimeSeparator
                                           : c;
        }
    }

    bool Specifier(QChar u, int count, QChar lastToken, bool twelveHour, int level)
    {
        switch (u.unicode()) {
        case 'Y':
            // Three letters or more give four digits: 2024 is "24" for yy and "2024" for yyy.
            Out += count <= 2 ? Padded(P.Year % 100, 2) : Padded(P.Year, 4);
            return true;
        case 'M':
            // Right after an hour, m and mm are minutes; mmm is still a month name.
            if (lastToken == QLatin1Char('H') && count <= 2)
                Out += count == 1 ? QString::number(P.Min) : Padded(P.Min, 2);
            else
                Month(count);
            return true;
        case 'D':
            Day(count, level);
            return true;
        case 'H': {
            int hour = P.Hour;
            if (twelveHour) {
                // Midnight and noon both show 12, and 13 shows 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            Out += count == 1 ? QString::number(hour) : Padded(hour, 2);
            return true;
        }
        case 'N':
            Out += count == 1 ? QString::number(P.Min) : Padded(P.Min, 2);
            return true;
        case 'S':
            Out += count == 1 ? QString::number(P.Sec) : Padded(P.Sec, 2);
            return true;
        case 'Z':
            // 7 ms is "7" for z or zz and "007" from zzz on.
            Out += count < 3 ? QString::number(P.MSec) : Padded(P.MSec, 3);
            return true;
        case 'T':
            Nested(count == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat, level);
            return true;
        case 'C':
            Nested(FormatSettings.ShortDateFormat, level);
            // A value at exactly midnight prints as a date alone.
            if (P.HasTime) {
                Out += QLatin1Char(' ');
                Nested(FormatSettings.LongTimeFormat, level);
            }
            return true;
        default:
            return false;
        }
    }

    void Month(int count)
    {
        // One or two letters give the number, three the short name, more the long one.
        if (count <= 2)
            Out += count == 1 ? QString::number(P.Month) : Padded(P.Month, 2);
        else if (P.Month >= 1)
            Out += count == 3 ? FormatSettings.ShortMonthNames[P.Month - 1]
                              : FormatSettings.LongMonthNames[P.Month - 1];
    }

    void Day(int count, int level)
    {
        // Up to two letters give the number, three and four the weekday's name, five the short
        // date format and more the long one.
        if (count <= 2)
            Out += count == 1 ? QString::number(P.Day) : Padded(P.Day, 2);
        else if (count <= 4) {
            if (P.DayOfWeek >= 1)
                Out += count == 3 ? FormatSettings.ShortDayNames[P.DayOfWeek - 1]
                                  : FormatSettings.LongDayNames[P.DayOfWeek - 1];
        } else {
            Nested(count == 5 ? FormatSettings.ShortDateFormat : FormatSettings.LongDateFormat, level);
        }
    }

    // The locale's own formats may in turn name other formats; two levels are enough
    // and keep a format that names itself from recursing forever.
    void Nested(const QString &format, int level)
    {
        // The caller's format runs at level 0 and nested ones at 1 and 2; a format named at level
        // 2 adds nothing.
        if (level < 2)
            Write(format, level + 1);
    }

    // Returns how many characters of the format were used, at least 1, so Write() moves on.
    int AmPm(const QString &format, int i)
    {
        const bool morning = P.Hour < 12;
        if (StartsWithAt(format, i, QLatin1String("am/pm"))) {
            // The text is copied from the format and keeps its letter case: "AM/pm" prints "AM" or
            // "pm". Only "ampm" takes the strings of the settings.
            Out += morning ? format.mid(i, 2) : format.mid(i + 3, 2);
            return 5;
        }
        if (StartsWithAt(format, i, QLatin1String("a/p"))) {
            Out += morning ? format.at(i) : format.at(i + 2);
            return 3;
        }
        if (StartsWithAt(format, i, QLatin1String("ampm"))) {
            Out += morning ? FormatSettings.TimeAMString : FormatSettings.TimePMString;
            return 4;
        }
        // An A that begins no marker stands for itself.
        Out += format.at(i);
        return 1;
    }

    const TParts P;
};

} // namespace

QString FormatDateTime(const QString &format, TDateTime value)
{
    TDateWriter writer(Split(value));
    // An empty format means "c": the short date, then the time unless it is midnight.
    writer.Write(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return writer.Out;
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// ---------------------------------------------------------------------------------
// Parsing

namespace {

enum class TDateOrder { MDY, DMY, YMD };

TDateOrder DateOrder(const QString &format)
{
    // The first of the letters d, m and y decides: "dd/mm/yyyy" is DMY, and a format without them
    // counts as MDY.
    for (const QChar c : format) {
        switch (Upper(c).unicode()) {
        case 'D':
            return TDateOrder::DMY;
        case 'M':
            return TDateOrder::MDY;
        case 'Y':
            return TDateOrder::YMD;
        default:
            break;
        }
    }
    return TDateOrder::MDY;
}

// A cursor over the text. Its reading steps skip spaces first and, when they fail, consume nothing
// but those spaces, so a caller can try one alternative after another.
class TScanner
{
public:
    explicit TScanner(const QString &text) : S(text) {}

    void Blanks()
    {
        while (Pos < S.size() && S.at(Pos) == QLatin1Char(' '))
            ++Pos;
    }

    bool AtEnd()
    {
        Blanks();
        return Pos >= S.size();
    }

    // Up to four digits, as the platform reads the parts of a date.
    bool Number(int &value, int &length)
    {
        Blanks();
        value = 0;
        length = 0;
        // The limit also rules out overflow. Of "20245" the 5 stays unread and makes the next step
        // or the end test fail.
        while (Pos < S.size() && length < 4 && S.at(Pos).unicode() >= '0' && S.at(Pos).unicode() <= '9') {
            value = value * 10 + (S.at(Pos).unicode() - '0');
            ++Pos;
            ++length;
        }
        return length > 0;
    }

    bool Char(QChar c)
    {
        Blanks();
        if (Pos < S.size() && S.at(Pos) == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    bool Text(const QString &what)
    {
        Blanks();
        // An empty text is no match; otherwise a blank am or pm string in the settings would be
        // found everywhere.
        if (!what.isEmpty() && S.mid(Pos, what.size()).compare(what, Qt::CaseInsensitive) == 0) {
            Pos += what.size();
            return true;
        }
        return false;
    }

    int Pos = 0;

private:
    // Held by reference, so the text must outlive the scanner.
    const QString &S;
};

int WithCentury(int year)
{
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    // With a window of 50 in 2025 the pivot is 1975: 80 becomes 1980, while 30 becomes 1930, lies
    // before the pivot and moves to 2030. With a window of 0 the current century is used.
    const int pivot = QDate::currentDate().year() - window;
    year += pivot / 100 * 100;
    if (window > 0 && year < pivot)
        year += 100;
    return year;
}

bool ScanDate(TScanner &scan, TDateTime &date)
{
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(scan.Number(n1, l1) && scan.Char(FormatSettings.DateSeparator) && scan.Number(n2, l2)))
        return false;
    const TDateOrder order = DateOrder(FormatSettings.ShortDateFormat);
    int year = 0, month = 0, day = 0, yearLength = 0;
    // The third part is optional; with two parts the current year is assumed.
    if (scan.Char(FormatSettings.DateSeparator)) {
        if (!scan.Number(n3, l3))
            return false;
        switch (order) {
        case TDateOrder::MDY: year = n3; yearLength = l3; month = n1; day = n2; break;
        case TDateOrder::DMY: year = n3; yearLength = l3; day = n1; month = n2; break;
        case TDateOrder::YMD: year = n1; yearLength = l1; month = n2; day = n3; break;
        }
        // The number of digits typed decides, not the value: 50 gets a century, 0050 stays year
        // 50.
        if (yearLength <= 2)
            year = WithCentury(year);
    } else {
        year = QDate::currentDate().year();
        // With no year given, YMD and MDY both read month before day.
        if (order == TDateOrder::DMY) {
            day = n1;
            month = n2;
        } else {
            month = n1;
            day = n2;
        }
    }
    // The ranges are left to TryEncodeDate(), which also turns down 31 April.
    return TryEncodeDate(year, month, day, date);
}

// 0 for "am", 12 for "pm", -1 when neither marker is there.
int ScanAmPm(TScanner &scan)
{
    // The settings' own string is tried first, then plain "AM", so English markers work under
    // other settings too.
    if (scan.Text(FormatSettings.TimeAMString) || scan.Text(QStringLiteral("AM")))
        return 0;
    if (scan.Text(FormatSettings.TimePMString) || scan.Text(QStringLiteral("PM")))
        return 12;
    return -1;
}

bool ScanTime(TScanner &scan, TDateTime &time)
{
    // The marker may stand before the hour or after the time; the second place is tried only if
    // the first had none.
    int baseHour = ScanAmPm(scan);
    int hour = 0, min = 0, sec = 0, msec = 0, length = 0;
    if (!scan.Number(hour, length))
        return false;
    bool separated = false;
    if (scan.Char(FormatSettings.TimeSeparator)) {
        separated = true;
        if (!scan.Number(min, length))
            return false;
        if (scan.Char(FormatSettings.TimeSeparator)) {
            if (!scan.Number(sec, length))
                return false;
            // The digits count whole milliseconds: "1:02:03.5" is 5 ms. A separator with no digit
            // after it fails.
            if (scan.Char(FormatSettings.DecimalSeparator) && !scan.Number(msec, length))
                return false;
        }
    }
    if (baseHour < 0)
        baseHour = ScanAmPm(scan);
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12. 12 am becomes 0, 12 pm stays 12 and 1 pm becomes
        // 13.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    } else if (!separated) {
        // A bare number is no time: "7" fails where "7 pm" and "7:00" pass.
        return false;
    }
    return TryEncodeTime(hour, min, sec, msec, time);
}

// Builds the exception only; the caller throws it.
EConvertError NotValid(const QString &text, const char *what)
{
    return EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

} // namespace

bool TryStrToDate(const QString &text, TDateTime &value)
{
    TScanner scan(text);
    TDateTime date = 0;
    // Text left over after the date fails the whole conversion, and `value` then keeps what it
    // held.
    if (!ScanDate(scan, date) || !scan.AtEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const QString &text, TDateTime &value)
{
    TScanner scan(text);
    TDateTime time = 0;
    if (!ScanTime(scan, time) || !scan.AtEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    TScanner scan(text);
    TDateTime date = 0;
    // The date is tried first. Once one has been read, the rest must be a complete time or
    // nothing.
    if (ScanDate(scan, date)) {
        if (scan.AtEnd()) {
            value = date;
            return true;
        }
        TDateTime time = 0;
        if (!ScanTime(scan, time) || !scan.AtEnd())
            return false;
        value = ComposeDateTime(date, time);
        return true;
    }
    // No date at the start, so the text is read again from its beginning as a time alone, giving a
    // value on day 0.
    return TryStrToTime(text, value);
}

TDateTime StrToDate(const QString &text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw NotValid(text, "date");
    return value;
}

TDateTime StrToTime(const QString &text)
{
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        throw NotValid(text, "time");
    return value;
}

TDateTime StrToDateTime(const QString &text)
{
    // The raising forms wrap the Try functions, so both accept the same texts.
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw NotValid(text, "date and time");
    return value;
}
