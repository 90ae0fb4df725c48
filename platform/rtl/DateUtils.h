#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// A date-time is a count of days since 30 December 1899; the fraction is the time of
// day. Before that day the integer part counts backwards while the fraction's
// magnitude still is the time of day: -1.25 is 29 December 1899, 06:00.
using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = HoursPerDay * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// Encoding fails with EConvertError on a year outside 1..9999, a month outside 1..12,
// a day outside the month, or a time field out of its range.
PLATFORM_API TDateTime EncodeDate(int year, int month, int day);
PLATFORM_API TDateTime EncodeTime(int hour, int min, int sec, int msec);
PLATFORM_API bool TryEncodeDate(int year, int month, int day, TDateTime &date);
PLATFORM_API bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &time);
// Date part plus time of day, with the sign rule above for dates before 1899-12-30.
PLATFORM_API TDateTime ComposeDateTime(TDateTime date, TDateTime time);

PLATFORM_API void DecodeDate(TDateTime value, int &year, int &month, int &day);
PLATFORM_API void DecodeTime(TDateTime value, int &hour, int &min, int &sec, int &msec);

PLATFORM_API TDateTime Now();
PLATFORM_API TDateTime Date();
PLATFORM_API TDateTime Time();

PLATFORM_API bool IsLeapYear(int year);
PLATFORM_API int DaysInAMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday.
PLATFORM_API int DayOfWeek(TDateTime value);

// Bridges to Qt's own types, for widgets and data packets. The QDateTime forms use the
// local time zone, like the wall-clock values they carry.
PLATFORM_API TDateTime DateTimeFromQDate(const QDate &date);
PLATFORM_API TDateTime DateTimeFromQDateTime(const QDateTime &dateTime);
PLATFORM_API QDate QDateFromDateTime(TDateTime value);
PLATFORM_API QTime QTimeFromDateTime(TDateTime value);
PLATFORM_API QDateTime QDateTimeFromDateTime(TDateTime value);

// The platform's date format language (not Qt's): d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz,
// c, t, tt, am/pm a/p ampm, "/" and ":" as the locale's separators, quoted literals.
// Specifiers are case-insensitive.
PLATFORM_API QString FormatDateTime(const QString &format, TDateTime value);
PLATFORM_API QString DateToStr(TDateTime value);
PLATFORM_API QString TimeToStr(TDateTime value);
PLATFORM_API QString DateTimeToStr(TDateTime value);

// Text to date in the order of the short date format's day, month and year; failures
// raise EConvertError naming the text.
PLATFORM_API TDateTime StrToDate(const QString &text);
PLATFORM_API TDateTime StrToTime(const QString &text);
PLATFORM_API TDateTime StrToDateTime(const QString &text);
PLATFORM_API bool TryStrToDate(const QString &text, TDateTime &value);
PLATFORM_API bool TryStrToTime(const QString &text, TDateTime &value);
PLATFORM_API bool TryStrToDateTime(const QString &text, TDateTime &value);
