// Duration text and stopwatch of the general library.

#include "library/UGnLibre.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 MSecsDay = 86400000;
constexpr qint64 MSecsHour = 3600000;
constexpr qint64 MSecsMinute = 60000;
constexpr qint64 MSecsSecond = 1000;
// Far beyond any span of real dates, and still inside a 64-bit count: values that are
// no date-time (infinite, out of range) give a text instead of an overflow.
constexpr qint64 MaxMSecs = qint64(1) << 62;

// Start times of the stopwatch slots. They belong to the module, not to one data
// module, so they survive a new instance until the module is unloaded.
constexpr int CronometroSlots = 6;
std::array<TDateTime, CronometroSlots> gArCronometros{};

TDateTime &SlotCronometro(quint8 pByCronometro)
{
    if (pByCronometro >= CronometroSlots)
        throw Exception(QStringLiteral("Cronómetro %1 inválido para la función Cronometro")
                            .arg(pByCronometro));
    return gArCronometros[pByCronometro];
}

} // namespace

QString TDtmGnLibre::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const
{
    // 1. The span in milliseconds, in extended precision. A date-time holds no exact
    // millisecond: the double nearest to 01:05:30 lies a hair below it, so the product
    // is taken to the nearest whole millisecond before the truncating divisions, or
    // that span would read 29 seconds.
    const long double span = (static_cast<long double>(pDtHorFina) - static_cast<long double>(pDtHorInic))
                             * static_cast<long double>(MSecsDay);
    qint64 rest = 0;
    if (std::isfinite(span))
        rest = static_cast<qint64>(std::clamp(std::roundl(span), static_cast<long double>(-MaxMSecs),
                                              static_cast<long double>(MaxMSecs)));

    // 2.-5. Every division truncates toward zero, so each part keeps its own sign.
    const qint64 days = rest / MSecsDay;
    rest -= days * MSecsDay;
    const qint64 hours = rest / MSecsHour;
    rest -= hours * MSecsHour;
    const qint64 minutes = rest / MSecsMinute;
    rest -= minutes * MSecsMinute;
    const qint64 seconds = rest / MSecsSecond;

    // 6. The text.
    return IntToStr(days) + QLatin1String("D:") + IntToStr(hours) + QLatin1String("H:") + IntToStr(minutes)
           + QLatin1String("M:") + IntToStr(seconds) + QLatin1String("S.");
}

TDateTime TDtmGnLibre::Cronometro(quint8 pByCronometro, QChar pChAccion)
{
    if (pChAccion == QLatin1Char('I')) {
        const TDateTime inicio = Now();
        SlotCronometro(pByCronometro) = inicio;
        return inicio;
    }
    if (pChAccion == QLatin1Char('R')) {
        const TDateTime inicio = SlotCronometro(pByCronometro);
        return Now() - inicio;
    }
    throw Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(quint8 pByCronometro)
{
    Cronometro(pByCronometro, QLatin1Char('I'));
}

TDateTime TDtmGnLibre::GetTiempoCronometro(quint8 pByCronometro)
{
    return Cronometro(pByCronometro, QLatin1Char('R'));
}

TDateTime TDtmGnLibre::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) const
{
    // 1. The time of day; the date is dropped.
    int hora = 0;
    int minuto = 0;
    int segundo = 0;
    int milisegundo = 0;
    DecodeTime(pTDTiempo, hora, minuto, segundo, milisegundo);

    // 2. The amount goes to the field of its unit; an unknown unit adds nothing.
    switch (pChUnidad.toUpper().unicode()) {
    case u'H':
        hora += pSmCantidad;
        break;
    case u'M':
        minuto += pSmCantidad;
        break;
    case u'S':
        segundo += pSmCantidad;
        break;
    case u'L':
        milisegundo += pSmCantidad;
        break;
    default:
        break;
    }

    // 3. Carry upward; hours are not folded into days. A field a negative amount took
    // below zero is not borrowed from the next unit: encoding refuses it below, as it
    // refuses an hour of 24 or more, rather than giving a wrong time.
    segundo += milisegundo / 1000;
    milisegundo %= 1000;
    minuto += segundo / 60;
    segundo %= 60;
    hora += minuto / 60;
    minuto %= 60;

    // 4. The time of day on day zero; EncodeTime raises the conversion error.
    return EncodeTime(hora, minuto, segundo, milisegundo);
}
