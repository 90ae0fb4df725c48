// Rounding, number formatting and text operations of the general library. The reals
// are 80-bit extended values, as the suite's programs compute them.

#include "library/UGnLibre.h"

#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

const QChar Derecha(QLatin1Char('D'));
const QChar Izquierda(QLatin1Char('I'));

// Half away from zero, in extended precision.
Extended RedondearMitadArriba(Extended valor)
{
    return std::round(valor);
}

} // namespace

Extended TDtmGnLibre::RedondearFloat(Extended pExNumero, qint16 pSmPotenciaDiez) const
{
    const Extended unidad = PowerOfTen(pSmPotenciaDiez);
    Extended cociente = pExNumero / unidad;
    cociente = Frac(cociente) >= 0.5L ? Int(cociente) + 1 : Int(cociente);
    return cociente * unidad;
}

Extended TDtmGnLibre::RedondearValor(Extended pNumeroARedondear, qint32 pNumeroDeRedondeo,
                                     TTipoRedondeo pTipoRedondeo) const
{
    if (pNumeroDeRedondeo == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    // The quotient is held as a double.
    double cociente = double(pNumeroARedondear / pNumeroDeRedondeo);
    const double fraccion = cociente - std::trunc(cociente);
    if (fraccion > 0) {
        const double entero = std::trunc(cociente);
        switch (pTipoRedondeo) {
        case trNormal:
            cociente = fraccion >= 0.5 ? entero + 1 : entero;
            break;
        case trPorArriba:
            cociente = entero + 1;
            break;
        case trPorAbajo:
            cociente = entero;
            break;
        }
    }
    return Extended(pNumeroDeRedondeo) * cociente;
}

Extended TDtmGnLibre::RedondearVenez(Extended pExNumero) const
{
    // 1. The whole part and the first decimals, in hundredths.
    Extended numero = pExNumero;
    const Extended entero = Int(numero);
    const Extended centesimas = (numero - entero) * 100;
    // 2. The third decimal, rounded half to even as a double.
    const double tercerDecimal = std::nearbyint(double(Frac(centesimas)) * 10);
    // 3. A third decimal of 5 or more raises the number cut to two decimals by 0.01.
    if (tercerDecimal >= 5)
        numero = entero + (Int(centesimas) + 1) / 100;
    // 4. Half away from zero to hundredths.
    const Extended escalado = numero * 100;
    return (Int(escalado) + Int(Frac(escalado) * 2)) / 100;
}

Extended TDtmGnLibre::FormatearFloat(const QString &pStFormato, Extended pExNumero) const
{
    return StrToFloatExt(FormatFloatExt(pStFormato, pExNumero));
}

QString TDtmGnLibre::FormatFloatDef(const QString &Format, const Variant &Value, Extended Default) const
{
    if (EsNumero(Value))
        return FormatFloatExt(Format, Value.AsDouble());
    return FormatFloatExt(Format, Default);
}

QString TDtmGnLibre::FStFormatearFlotante(Extended PExValFlot) const
{
    QString texto = FloatToStrExt(PExValFlot);
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    if (coma >= 0)
        texto[coma] = QLatin1Char('.');
    return texto;
}

QString TDtmGnLibre::FormatearNumero(Extended pExNumero, const QString &pStSeparador, qint16 pSmDecimales) const
{
    // Without decimals there is nothing to separate: the number rounded to units.
    if (pSmDecimales <= 0)
        return IntegerText(RedondearMitadArriba(pExNumero));

    // The sign stands once, in front; the digits are those of the magnitude, so a
    // fraction that rounds up to a whole unit carries into the whole part.
    const Extended magnitud = std::fabs(pExNumero);
    Extended entero = Int(magnitud);
    const Extended escala = PowerOfTen(pSmDecimales);
    Extended decimales = RedondearMitadArriba(Frac(magnitud) * escala);
    if (decimales >= escala) {
        entero += 1;
        decimales -= escala;
    }
    const bool negativo = pExNumero < 0 && (entero > 0 || decimales > 0);
    const QString textoDecimales = CorregirLongitud(pSmDecimales, IntegerText(decimales), Derecha,
                                                    QLatin1Char('0'), Derecha);
    return (negativo ? QStringLiteral("-") : QString()) + IntegerText(entero) + pStSeparador + textoDecimales;
}

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) const
{
    const int longitud = pSmLongitud;
    const int actual = int(pStCadena.size());
    if (actual == longitud)
        return pStCadena;
    if (actual < longitud) {
        const QString relleno(longitud - actual, pChRelleno);
        if (pChJustificacion == Derecha)
            return relleno + pStCadena;
        if (pChJustificacion == Izquierda)
            return pStCadena + relleno;
        return QString();
    }
    // Longer than a length of 0 or less: nothing of it fits.
    const int conservar = std::max(longitud, 0);
    if (pChTruncamiento == Derecha)
        return pStCadena.left(conservar);
    if (pChTruncamiento == Izquierda)
        return conservar == 0 ? QString() : pStCadena.right(conservar);
    return QString();
}

bool TDtmGnLibre::EsFecha(const Variant &pVrFecha) const
{
    try {
        pVrFecha.AsDate();
        return true;
    } catch (const EVariantError &) {
        return false;
    }
}

bool TDtmGnLibre::EsNumero(const Variant &pVrNumero) const
{
    try {
        pVrNumero.AsDouble();
        return true;
    } catch (const Exception &) {
        return false;
    }
}

TArrayVar TDtmGnLibre::IntersecRangNum(const Variant &pVrRango1Izq, const Variant &pVrRango1Der,
                                       const Variant &pVrRango2Izq, const Variant &pVrRango2Der) const
{
    const Variant izquierda = pVrRango1Izq > pVrRango2Izq ? pVrRango1Izq : pVrRango2Izq;
    const Variant derecha = pVrRango1Der < pVrRango2Der ? pVrRango1Der : pVrRango2Der;
    if (izquierda <= derecha)
        return {izquierda, derecha};
    return {Variant::Null(), Variant::Null()};
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString &pStFrase) const
{
    TArrayPalabras palabras;
    QString palabra;
    const auto agregar = [&palabras, &palabra] {
        if (!Trim(palabra).isEmpty())
            palabras.append(palabra);
        palabra.clear();
    };
    for (const QChar c : pStFrase) {
        if (c == QLatin1Char(' '))
            agregar();
        else
            palabra += c;
    }
    agregar();
    return palabras;
}
