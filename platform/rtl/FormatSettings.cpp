/*
 * Builds the default locale settings and fills the global FormatSettings with them during static
 * initialisation. Static objects in other source files have no fixed order against it, so their
 * constructors cannot rely on its values.
 */
#include "platform/rtl/FormatSettings.h"

TFormatSettings TFormatSettings::Defaults()
{
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char('.');
    s.ThousandSeparator = QLatin1Char(',');
    s.DateSeparator = QLatin1Char('/');
    s.TimeSeparator = QLatin1Char(':');
    s.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    // The quotes keep the d of "de" from being read as a day specifier: 5 March 2024 gives
    // "martes, 5 de marzo de 2024".
    s.LongDateFormat = QStringLiteral("dddd, d' de 'MMMM' de 'yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:mm");
    s.LongTimeFormat = QStringLiteral("hh:mm:ss");
    s.TimeAMString = QStringLiteral("a. m.");
    s.TimePMString = QStringLiteral("p. m.");

    const char *shortMonths[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                   "jul", "ago", "sep", "oct", "nov", "dic"};
    const char *longMonths[12] = {"enero", "febrero", "marzo", "abril", "mayo", "junio",
                                  "julio", "agosto", "septiembre", "octubre", "noviembre",
                                  "diciembre"};
    const char *shortDays[7] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    const char *longDays[7] = {"domingo", "lunes", "martes", "miércoles",
                               "jueves", "viernes", "sábado"};
    for (int i = 0; i < 12; ++i) {
        // The names are UTF-8 bytes; read as Latin-1, the é of "mié" would become two characters.
        s.ShortMonthNames[i] = QString::fromUtf8(shortMonths[i]);
        s.LongMonthNames[i] = QString::fromUtf8(longMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = QString::fromUtf8(shortDays[i]);
        s.LongDayNames[i] = QString::fromUtf8(longDays[i]);
    }
    return s;
}

TFormatSettings FormatSettings = TFormatSettings::Defaults();
