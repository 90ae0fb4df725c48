/*
 * Turns doubles and typed text into plain decimal digits. Text is tried as a 64-bit integer first,
 * so a long whole number keeps digits that a double would round away.
 */
#include "settlement/UReinpayNumeros.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// Up to here every whole double is exactly a 64-bit integer.
constexpr double LimiteEntero = 9.2e18;

} // namespace

QString DigitosDecimales(double valor)
{
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    if (valor == std::trunc(valor) && std::fabs(valor) < LimiteEntero)
        return QString::number(qint64(valor));
    QString texto = QString::number(valor, 'f', 6);
    // 2.500000 ends as 2.5 and 100.000000 as 100: once the point is gone the loop stops.
    while (texto.contains(QLatin1Char('.')) && (texto.endsWith(QLatin1Char('0')) || texto.endsWith(QLatin1Char('.'))))
        texto.chop(1);
    return texto;
}

std::optional<QString> DigitosDeNumero(const QString &texto)
{
    qint64 entero = 0;
    if (TryStrToInt64(texto, entero))
        return QString::number(entero);
    double valor = 0;
    if (TryStrToFloat(texto, valor) && std::isfinite(valor))
        return DigitosDecimales(valor);
    return std::nullopt;
}
