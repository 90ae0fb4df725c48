// Calendar arithmetic of the general library: parts of a date, additions of years,
// months, days and weeks, day counts in the actual and the commercial calendar, and the
// date texts of the suite.

#include "library/UGnLibre.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cmath>

namespace {

const QString TextosIni = QStringLiteral("C:\\Varnel\\Version\\Textos.ini");
const QString SeccionFormatoFecha = QStringLiteral("FormatoFechaServidor");
const QString ClaveFormato = QStringLiteral("Formato");

const QString UnidadInvalida = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");

constexpr QChar CalendarioReal = u'A';
constexpr QChar CalendarioComercial = u'C';
constexpr QChar NombreCompleto = u'C';

struct TNombreMes
{
    const char16_t *completo;
    const char16_t *corto;
};

constexpr std::array<TNombreMes, 12> NombresMeses{{
    {u"ENERO", u"ENE"},
    {u"FEBRERO", u"FEB"},
    {u"MARZO", u"MAR"},
    {u"ABRIL", u"ABR"},
    {u"MAYO", u"MAY"},
    {u"JUNIO", u"JUN"},
    {u"JULIO", u"JUL"},
    {u"AGOSTO", u"AGO"},
    {u"SEPTIEMBRE", u"SEP"},
    {u"OCTUBRE", u"OCT"},
    {u"NOVIEMBRE", u"NOV"},
    {u"DICIEMBRE", u"DIC"},
}};

struct TPartesFecha
{
    quint16 ano = 0;
    quint16 mes = 0;
    quint16 dia = 0;
};

TPartesFecha Partes(TDateTime fecha)
{
    int ano = 0;
    int mes = 0;
    int dia = 0;
    DecodeDate(fecha, ano, mes, dia);
    return {quint16(ano), quint16(mes), quint16(dia)};
}

// Day counts are 16-bit numbers, as the suite's programs store them: a span beyond
// that range wraps as it does there. A value that is no number counts as no span.
qint16 Corto(double dias)
{
    if (!std::isfinite(dias))
        return 0;
    constexpr double limite = 9.0e15;
    const double truncado = std::trunc(std::fmax(-limite, std::fmin(limite, dias)));
    return static_cast<qint16>(static_cast<quint16>(static_cast<qint64>(truncado) & 0xFFFF));
}

qint16 Corto(int dias)
{
    return static_cast<qint16>(static_cast<quint16>(dias & 0xFFFF));
}

// The calendar type is the first character of the text; no text has none.
QChar TipoCalendario(const QString &texto)
{
    return texto.isEmpty() ? QChar() : texto.front();
}

} // namespace

quint16 TDtmGnLibre::Year(TDateTime pTDFecha) const
{
    return Partes(pTDFecha).ano;
}

quint16 TDtmGnLibre::Month(TDateTime pTDFecha) const
{
    return Partes(pTDFecha).mes;
}

quint16 TDtmGnLibre::Day(TDateTime pTDFecha) const
{
    return Partes(pTDFecha).dia;
}

TDateTime TDtmGnLibre::EneroPrimero(TDateTime pDTFecha) const
{
    return EncodeDate(Year(pDTFecha), 1, 1);
}

TDateTime TDtmGnLibre::DiciembreUltimo(TDateTime pDTFecha) const
{
    return EncodeDate(Year(pDTFecha), 12, 31);
}

TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) const
{
    const TPartesFecha partes = Partes(pDTFecha);
    return EncodeDate(partes.ano, partes.mes, 1);
}

TDateTime TDtmGnLibre::UltimoDiaDelMes(TDateTime pDTFecha) const
{
    return PrimerDiaDelMes(SumaAFecha(1, u'm', pDTFecha, false)) - 1.0;
}

bool TDtmGnLibre::EsBisiesto(quint16 pWoAno) const
{
    return pWoAno % 4 == 0;
}

TDateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const
{
    return EncodeDateDoblado(pSmAno, pSmMes, pSmDia);
}

// The additions fold year and month sums that may leave the 16-bit range: they are
// folded whole, never cut to 16 bits first, so an overflow cannot land on another date.
TDateTime TDtmGnLibre::EncodeDateDoblado(int pInAno, int pInMes, int pInDia) const
{
    // 1. and 2. The month moves into 1..12 a year at a time.
    const int paso = pInMes > 0 ? 1 : -1;
    int ano = pInAno;
    int mes = pInMes;
    while (mes < 1 || mes > 12) {
        ano += paso;
        mes -= 12 * paso;
    }

    // 3. The day within the month's length.
    int dia = pInDia;
    if (mes == 2) {
        if (dia >= 29 && dia <= 31)
            dia = EsBisiesto(quint16(ano)) ? 29 : 28;
    } else if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia == 31) {
        dia = 30;
    }

    // 4. What is still no date fails as the date library fails.
    return EncodeDate(ano, mes, dia);
}

TDateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                  bool pBoAjusteUnDia) const
{
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1.0 : pTDFecha;
    switch (pChUnidad.toUpper().unicode()) {
    case u'A':
    case u'Y': {
        const TPartesFecha partes = Partes(fecha);
        return EncodeDateDoblado(partes.ano + pSmCantidad, partes.mes, partes.dia);
    }
    case u'M': {
        const TPartesFecha partes = Partes(fecha);
        return EncodeDateDoblado(partes.ano, partes.mes + pSmCantidad, partes.dia);
    }
    case u'D':
        return fecha + pSmCantidad;
    case u'S':
        return fecha + 7.0 * pSmCantidad;
    default:
        throw Exception(UnidadInvalida);
    }
}

TDateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                        bool pBoAjusteUnDia, QChar pChTipoCalen) const
{
    if (pChUnidad.toUpper() != u'D' || pChTipoCalen != CalendarioComercial)
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);

    // Every day 31 met on the way, both ends included, is one day more.
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1.0 : pTDFecha;
    int dias31 = 0;
    for (int paso = 0; paso <= pSmCantidad; ++paso) {
        if (Day(fecha + paso) == 31)
            ++dias31;
    }
    return fecha + pSmCantidad + dias31;
}

void TDtmGnLibre::ValidarLimFecCalComInic(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const
{
    Q_UNUSED(pWoYear);
    Q_UNUSED(pWoMonth);
    if (pWoDay == 31)
        pWoDay = 30;
}

void TDtmGnLibre::ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const
{
    if (pWoMonth == 2) {
        const quint16 ultimo = EsBisiesto(pWoYear) ? 29 : 28;
        if (pWoDay == ultimo)
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

qint16 TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                              const QString &pStTipoDeCalentario) const
{
    const QChar tipo = TipoCalendario(pStTipoDeCalentario);
    if (tipo == CalendarioReal)
        return Corto(Corto(std::fabs(pDTFechaFin - pDTFechaIni)) + 1);
    if (tipo == CalendarioComercial)
        return DiasComerciales(pDTFechaIni, pDTFechaFin, false);
    return 0;
}

qint16 TDtmGnLibre::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                    const QString &pStTipoDeCalentario) const
{
    const QChar tipo = TipoCalendario(pStTipoDeCalentario);
    if (tipo == CalendarioReal)
        return Corto(pDTFechaFin - pDTFechaIni + 1.0);
    if (tipo == CalendarioComercial)
        return DiasComerciales(pDTFechaIni, pDTFechaFin, true);
    return 0;
}

// The commercial count of both day counts. The consolidated count moves only a start on
// day 31; the other treats the start as an end of month, except a February start
// outside the February case.
qint16 TDtmGnLibre::DiasComerciales(TDateTime pDTFechaIni, TDateTime pDTFechaFin, bool pBoConsolidado) const
{
    TPartesFecha ini = Partes(pDTFechaIni);
    TPartesFecha fin = Partes(pDTFechaFin);

    // From the last day of one February to the day before the last of another: the
    // end counts as that last day, and the span is not closed with its own day.
    const bool casoFebrero = ini.mes == 2 && fin.mes == 2 && pDTFechaIni == UltimoDiaDelMes(pDTFechaIni)
                             && pDTFechaFin + 1.0 == UltimoDiaDelMes(pDTFechaFin);
    if (casoFebrero)
        ++fin.dia;

    if (pBoConsolidado)
        ValidarLimFecCalComInic(ini.ano, ini.mes, ini.dia);
    else if (casoFebrero || ini.mes != 2)
        ValidarLimFecCalCom(ini.ano, ini.mes, ini.dia);
    ValidarLimFecCalCom(fin.ano, fin.mes, fin.dia);

    const int dias = (fin.ano - ini.ano) * 360 + (fin.mes - ini.mes) * 30 + (fin.dia - ini.dia);
    return Corto(casoFebrero ? dias : dias + 1);
}

QString TDtmGnLibre::FechaServidor(TDateTime pDTFecha) const
{
    const QString formato = TIniFile(TextosIni).ReadString(SeccionFormatoFecha, ClaveFormato, QString());
    if (formato.isEmpty())
        throw Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return FormatDateTime(formato, pDTFecha);
}

QString TDtmGnLibre::FormatearFecha(TDateTime pTDFecha, const QString &pStFormato) const
{
    return FormatDateTime(LowerCase(pStFormato), pTDFecha);
}

QString TDtmGnLibre::NombreMes(qint16 pSmMes, QChar pChTipo) const
{
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    const TNombreMes &nombre = NombresMeses[std::size_t(pSmMes - 1)];
    return QString::fromUtf16(pChTipo == NombreCompleto ? nombre.completo : nombre.corto);
}
