#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QChar>
#include <QString>

// The process-wide locale settings that every date and number conversion of the
// run-time library reads. The defaults are those of a Spanish-speaking desktop:
// day/month/year dates, a 24-hour clock, a point for decimals, a comma for thousands.
struct PLATFORM_API TFormatSettings
{
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7]; // Sunday first
    QString LongDayNames[7];
    // Two-digit years read as the year within this many years before today,
    // or up to a century after that point (0 keeps them in the current century).
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings Defaults();
};

extern PLATFORM_API TFormatSettings FormatSettings;
