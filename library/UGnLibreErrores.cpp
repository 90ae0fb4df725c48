// In-memory error list of the general library: the lines a run collects on the
// client, which the error report prints before the server's log rows.

#include "library/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A line of the list holds at most this many characters, tags included.
constexpr int LongitudLinea = 1024;

// What database drivers put in front of a server's message, in the order it is taken
// out: the longer client names before the bare "[SQL Server]" they contain.
const QString PrefijosDriver[] = {
    QStringLiteral("[Phys]"),
    QStringLiteral("[ODBC]"),
    QStringLiteral("[Microsoft]"),
    QStringLiteral("[SQL Server Native Client 10.0]"),
    QStringLiteral("[SQL Server Native Client 11.0]"),
    QStringLiteral("[SQL Server Native Client 12.0]"),
    QStringLiteral("[SQL Server]"),
    QStringLiteral("dbo."),
    QStringLiteral("[Firedac]"),
};

} // namespace

// A character outside the basic plane takes two code units: it is kept whole or left
// out, never cut in half.
QString TDtmGnLibre::CortarLinea(const QString &pStTexto)
{
    if (pStTexto.size() <= LongitudLinea)
        return pStTexto;
    int longitud = LongitudLinea;
    if (pStTexto.at(longitud - 1).isHighSurrogate())
        --longitud;
    return pStTexto.left(longitud);
}

// "007" is 7 and 12.4 is 12; a null code prints as nothing. Logging an error must not
// fail on its code: one without a text form (an array, an object) prints as nothing.
QString TDtmGnLibre::TextoCodigo(const Variant &pVaCodigo) const
{
    if (EsNumero(pVaCodigo))
        return FormatFloat(QStringLiteral("0"), pVaCodigo.AsDouble());
    try {
        return VarToStr(pVaCodigo);
    } catch (const Exception &) {
        return QString();
    }
}

QString TDtmGnLibre::LimpiarMensajeError(const QString &pStMensaje) const
{
    QString mensaje = pStMensaje;
    for (const QString &prefijo : PrefijosDriver)
        mensaje = StringReplace(mensaje, prefijo, QString(), rfReplaceAll | rfIgnoreCase);
    return mensaje;
}

void TDtmGnLibre::InicLog()
{
    // 1. A new run: no cache, nothing logged yet.
    gBoCacheLogErrores = false;
    gBoIndErro = false;

    // 2.-3. The list, created once, empty.
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::GrabarLogCli(const Variant &pVaCodigo, const QString &pStMenErro)
{
    gBoIndErro = true;
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    const QString codigo = TextoCodigo(pVaCodigo);
    AgregarLinea(CortarLinea(QLatin1String("<b>") + codigo + QLatin1String("</b>  ") + Trim(mensaje)));
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString &pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    AgregarLinea(CortarLinea(Trim(mensaje)));
}

void TDtmGnLibre::CopiarErrores(const QString &pStErrores)
{
    // 1. The packet's rows alone, the cursor on the first. A packet that does not load
    // fails here, before anything is appended.
    if (CdsRptErrorAux->Active())
        CdsRptErrorAux->EmptyDataSet();
    CdsRptErrorAux->SetXMLData(pStErrores);
    CdsRptErrorAux->First();

    // 2. One line per row, as the server wrote it: no cleaning, no trimming.
    while (!CdsRptErrorAux->Eof()) {
        AgregarLinea(CortarLinea(CdsRptErrorAuxTEX_EROR->AsString()));
        CdsRptErrorAux->Next();
    }
}

void TDtmGnLibre::AgregarLinea(const QString &pStLinea)
{
    CdsRptErrores->Append();
    try {
        CdsRptErroresTXT_ERRO->SetAsString(pStLinea);
        CdsRptErrores->Post();
    } catch (...) {
        // No half-made line stays pending in the list.
        CdsRptErrores->Cancel();
        throw;
    }
}
