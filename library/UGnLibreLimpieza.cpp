// Clean-up of a session's server-side log rows: parameterised DELETE statements that
// the module's application server executes through its EjecutarSQL method.

#include "library/UGnLibre.h"

#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString SqlBorrarDetalleLog = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");

const QString SqlBorrarLog = QStringLiteral(
    " DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");

const QString SqlBorrarRegistroProc = QStringLiteral(
    " DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND        "
    "(UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ");

// The statement, then its values in the order its parameters stand.
Variant ArregloParametros(const QString &pStSentencia, qint16 pSmCodEmpr, qint32 pInSessionID,
                          const QString &pStCodUsua, const QString &pStCodProg)
{
    Variant parametros = VarArrayCreate(0, 4, Variant::varVariant);
    parametros.PutElement(0, Variant(pStSentencia));
    parametros.PutElement(1, Variant::FromSmallint(pSmCodEmpr));
    parametros.PutElement(2, Variant::FromInteger(pInSessionID));
    parametros.PutElement(3, Variant(pStCodUsua));
    parametros.PutElement(4, Variant(pStCodProg));
    return parametros;
}

} // namespace

void TDtmGnLibre::LimpiarLogErrores(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr,
                                    qint32 pInSessionID, const QString &pStCodUsua,
                                    const QString &pStCodProg)
{
    // The log's codes are stored blank-padded in upper case; the statements compare
    // them trimmed, so the values go trimmed and in upper case as well.
    const QString usuario = UpperCase(Trim(pStCodUsua));
    const QString programa = UpperCase(Trim(pStCodProg));

    // 1.-2. The detail rows first; should that fail, the log rows stay untouched.
    EjecutarSQL(pDcomCnction, ArregloParametros(SqlBorrarDetalleLog, pSmCodEmpr, pInSessionID, usuario, programa),
                QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));

    // 3.-4. Then the log rows, in a call of their own.
    EjecutarSQL(pDcomCnction, ArregloParametros(SqlBorrarLog, pSmCodEmpr, pInSessionID, usuario, programa),
                QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr,
                                      qint32 pInSessionID, const QString &pStCodUsua,
                                      const QString &pStCodProg)
{
    EjecutarSQL(pDcomCnction,
                ArregloParametros(SqlBorrarRegistroProc, pSmCodEmpr, pInSessionID, pStCodUsua, pStCodProg),
                QStringLiteral("Error al Borrar el Registro del Proceso: "));
}

void TDtmGnLibre::EjecutarSQL(TCustomRemoteServer *pDcomCnction, const Variant &pVaParametros,
                              const QString &pStPrefijo)
{
    if (!pDcomCnction)
        throw Exception(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    // A connection not yet open connects first, as a data set on it would.
    pDcomCnction->SetConnected(true);
    Variant parametros = pVaParametros;
    Variant resultados;
    Variant error = Variant(QString());
    const Variant resultado = DispInvoke(pDcomCnction->AppServer(), QStringLiteral("EjecutarSQL"),
                                         {DispArg::ByRef(parametros), DispArg::ByRef(resultados),
                                          DispArg::ByRef(error)});
    // Only 1 is a failure; any other answer, nothing deleted included, is success.
    if (resultado == Variant(1))
        throw Exception(pStPrefijo + VarToStr(error));
}
