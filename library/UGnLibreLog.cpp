// The database error log of the general library: error lines written into GN_DLOGE on
// a connection the calling program hands over, one row per identity whose text grows
// line by line (direct mode), or one row per line sent in batches (cache mode).

#include "library/UGnLibre.h"

#include "platform/data/ADConnection.h"
#include "platform/data/ADQuery.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <initializer_list>

namespace {

// The cache is sent once this many rows wait.
constexpr int LoteCache = 50;

const char *const LineasUpdate[] = {
    " UPDATE GN_DLOGE SET ",
    " TXT_ERRO = {IF MSSQL}CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + {fi} ",
    "            {IF ORA}TXT_ERRO || CHR(13)||CHR(10) || {fi} :PST_TXT_ERRO ",
    " WHERE COD_EMPR = :PSM_COD_EMPR ",
    "   AND RMT_LOGP = :PIN_RMT_LOGP ",
    "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ",
    "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ",
    "   AND RMT_THRD = :PIN_RMT_THRD ",
};

struct LineaInsert
{
    const char *texto;
    bool soloOracle;
};

const LineaInsert LineasInsert[] = {
    {" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ", false},
    {"                       COD_EMPR, RMT_LOGP, COD_USUA, ", false},
    {"                       COD_PROG, FEC_PROC, ", false},
    {"                       RMT_THRD, TXT_ERRO  ", false},
    {", RMT_ERRO ", true},
    {") ", false},
    {" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ", false},
    {"         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ", false},
    {"         :PST_COD_PROG, :PDT_FEC_PROC, ", false},
    {"         :PIN_RMT_THRD, :PST_TXT_ERRO  ", false},
    {", :PIN_RMT_ERRO ", true},
    {") ", false},
};

// The dialects by driver name: SQL Server in any letter case, Oracle exactly "ORA".
bool EsMSSQL(const TADConnection *pConexion)
{
    return pConexion && UpperCase(pConexion->DriverName()) == QLatin1String("MSSQL");
}

bool EsOracle(const TADConnection *pConexion)
{
    return pConexion && pConexion->DriverName() == QLatin1String("ORA");
}

void ReemplazarSentencia(TADQuery *pQuery, const QStringList &pLineas)
{
    pQuery->Close();
    pQuery->SQL().Clear();
    for (const QString &linea : pLineas)
        pQuery->SQL().Add(linea);
}

// Runs the step and then, also after a failure, leaves a SQL Server connection with
// its row counts off. When both fail, the step's error is the one that goes on.
template <class Paso>
void ConNoCountAlFinal(TADConnection *pConexion, Paso paso)
{
    const auto noCountOn = [pConexion] {
        if (EsMSSQL(pConexion))
            pConexion->ExecSQL(QStringLiteral("SET NOCOUNT ON"));
    };
    try {
        paso();
    } catch (...) {
        try {
            noCountOn();
        } catch (const Exception &) {
        }
        throw;
    }
    noCountOn();
}

} // namespace

void TDtmGnLibre::InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                          SDatabase *pDataBase, const QString &pStCodUsua, TDateTime pDtFecProc,
                          const QString &pStSqlQbe, qint32 pInThreadID)
{
    Q_UNUSED(pStSqlQbe);
    // 1. Direct mode; QryGnProgr is closed whatever happens below.
    gBoCacheLogErrores = false;
    try {
        // 2.-3. A user set before stays.
        if (Trim(gStCodUsua).isEmpty())
            gStCodUsua = pStCodUsua;
        gStCodProg = pStNomProg;
        gSmCodigoEmpresa = pSmCodigoEmpresa;
        gBoIndErro = false;

        // 4. The in-memory list, empty.
        if (!CdsRptErrores->Active())
            CdsRptErrores->CreateDataSet();
        CdsRptErrores->EmptyDataSet();

        // 5. Every query of the module runs on the caller's connection from now on.
        for (int i = 0; i < ComponentCount(); ++i) {
            if (auto *query = dynamic_cast<TADQuery *>(Components(i)))
                query->SetConnection(pDataBase);
        }

        // 6.-7. Without a code, the program's own name.
        if (Trim(gStCodProg).isEmpty())
            gStCodProg = StringReplace(ExtractFileName(ExeName()), QStringLiteral(".exe"), QString(),
                                       rfReplaceAll | rfIgnoreCase);
        // 8.-9. The code as the program master writes it. A code the master lacks would
        // write log rows under no program: it is refused like a blank one.
        if (!Trim(gStCodProg).isEmpty()) {
            QryGnProgr->Close();
            QryGnProgr->ParamByName(QStringLiteral("PSTCODPROG")).SetAsString(gStCodProg);
            QryGnProgr->Open();
            gStCodProg = QryGnProgr->IsEmpty() ? QString() : Trim(QryGnProgrCOD_PROG->AsString());
        }
        if (Trim(gStCodProg).isEmpty())
            throw Exception(QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido "
                                           "encontrado en el maestro de programas."));

        // 10. The date and the session and thread the log rows go under.
        gDtFecProc = pDtFecProc;
        gInRmtLogP = pInSessionID;
        gInRmtThrd = pInThreadID;
    } catch (...) {
        QryGnProgr->Close();
        throw;
    }
    QryGnProgr->Close();
}

void TDtmGnLibre::InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID,
                               SDatabase *pDataBase, const QString &pStCodUsua, TDateTime pDtFecProc,
                               const QString &pStSqlQbe, qint32 pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe, pInThreadID);
    // Oracle numbers no rows by itself: the library writes the number.
    if (EsOracle(QryInsGnDlogeCache->Connection())) {
        QryInsGnDlogeCacheRMT_ERRO->SetAutoGenerateValue(arNone);
        QryInsGnDlogeCacheRMT_ERRO->SetReadOnly(false);
        QryInsGnDlogeCacheRMT_ERRO->SetProviderFlags(QryInsGnDlogeCacheRMT_ERRO->ProviderFlags() | pfInUpdate);
    }
    gBoCacheLogErrores = true;
}

void TDtmGnLibre::GrabarLog(const Variant &pVaCodigo, const QString &pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    const QString linea = QLatin1String("<b>") + TextoCodigo(pVaCodigo) + QLatin1String("</b>  ") + mensaje;
    EscribirLineaLog(linea, CortarLinea(linea));
}

void TDtmGnLibre::GrabarLogQ2(const QString &pStMenErro)
{
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    EscribirLineaLog(mensaje, mensaje);
}

void TDtmGnLibre::EscribirLineaLog(const QString &pStLinea, const QString &pStLineaNueva)
{
    TADConnection *conexion = gBoCacheLogErrores ? QryInsGnDlogeCache->Connection() : QryUpdGnDloge->Connection();
    ConNoCountAlFinal(conexion, [&] {
        if (gBoCacheLogErrores)
            AgregarFilaCache(pStLineaNueva);
        else
            GrabarLineaDirecta(pStLinea, pStLineaNueva);
    });
}

void TDtmGnLibre::AgregarFilaCache(const QString &pStLinea)
{
    if (!QryInsGnDlogeCache->Active())
        QryInsGnDlogeCache->Open();
    QryInsGnDlogeCache->Append();
    try {
        QryInsGnDlogeCacheACT_USUA->SetAsString(gStCodUsua);
        QryInsGnDlogeCacheACT_HORA->SetAsDateTime(Now());
        QryInsGnDlogeCacheACT_ESTA->SetAsString(QStringLiteral("A"));
        QryInsGnDlogeCacheCOD_EMPR->SetAsInteger(gSmCodigoEmpresa);
        QryInsGnDlogeCacheRMT_LOGP->SetAsInteger(gInRmtLogP);
        QryInsGnDlogeCacheCOD_USUA->SetAsString(gStCodUsua);
        QryInsGnDlogeCacheCOD_PROG->SetAsString(gStCodProg);
        QryInsGnDlogeCacheFEC_PROC->SetAsDateTime(gDtFecProc);
        if (EsOracle(QryInsGnDlogeCache->Connection()))
            QryInsGnDlogeCacheRMT_ERRO->SetAsInteger(0);
        QryInsGnDlogeCacheRMT_THRD->SetAsInteger(gInRmtThrd);
        QryInsGnDlogeCacheTXT_ERRO->SetAsString(pStLinea);
        QryInsGnDlogeCache->Post();
    } catch (...) {
        // No half-made row stays in the cache.
        QryInsGnDlogeCache->Cancel();
        throw;
    }
    if (QryInsGnDlogeCache->ChangeCount() >= LoteCache)
        AplicarLogCache();
}

void TDtmGnLibre::GrabarLineaDirecta(const QString &pStLinea, const QString &pStLineaNueva)
{
    TADConnection *conexion = QryUpdGnDloge->Connection();
    // So that the update tells how many rows it changed.
    if (EsMSSQL(conexion))
        conexion->ExecSQL(QStringLiteral("SET NOCOUNT OFF"));
    try {
        QStringList update;
        for (const char *linea : LineasUpdate)
            update.append(QString::fromLatin1(linea));
        ReemplazarSentencia(QryUpdGnDloge, update);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(pStLinea);
        QryUpdGnDloge->ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
        QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(gInRmtLogP);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_USUA")).SetAsString(UpperCase(Trim(gStCodUsua)));
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_PROG")).SetAsString(UpperCase(Trim(gStCodProg)));
        QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_THRD")).SetAsInteger(gInRmtThrd);
        QryUpdGnDloge->ExecSQL();
        if (QryUpdGnDloge->RowsAffected() != 0)
            return;

        // The first line of this identity.
        const bool oracle = EsOracle(conexion);
        QStringList insert;
        for (const LineaInsert &linea : LineasInsert) {
            if (!linea.soloOracle || oracle)
                insert.append(QString::fromLatin1(linea.texto));
        }
        ReemplazarSentencia(QryUpdGnDloge, insert);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_ACT_USUA")).SetAsString(gStCodUsua);
        QryUpdGnDloge->ParamByName(QStringLiteral("PDT_ACT_HORA")).SetAsDateTime(Now());
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_ACT_ESTA")).SetAsString(QStringLiteral("A"));
        QryUpdGnDloge->ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsInteger(gSmCodigoEmpresa);
        QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(gInRmtLogP);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_USUA")).SetAsString(gStCodUsua);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_COD_PROG")).SetAsString(gStCodProg);
        QryUpdGnDloge->ParamByName(QStringLiteral("PDT_FEC_PROC")).SetAsDateTime(gDtFecProc);
        if (oracle)
            QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_ERRO")).SetAsInteger(0);
        QryUpdGnDloge->ParamByName(QStringLiteral("PIN_RMT_THRD")).SetAsInteger(gInRmtThrd);
        QryUpdGnDloge->ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(pStLineaNueva);
        QryUpdGnDloge->ExecSQL();
    } catch (Exception &error) {
        error.SetMessage(QStringLiteral("Error GrabarLog: ") + error.Message());
        throw;
    }
}

void TDtmGnLibre::AplicarLogCache()
{
    if (QryInsGnDlogeCache->ChangeCount() == 0)
        return;
    // Rows that failed stay pending, with those sent, until a later application
    // succeeds for all; the first failure reaches the caller.
    if (QryInsGnDlogeCache->ApplyUpdates(-1) == 0) {
        QryInsGnDlogeCache->CommitUpdates();
        return;
    }
    throw EDatabaseError(QryInsGnDlogeCache->ApplyError());
}

void TDtmGnLibre::GrabarTitulo(const QString &pStMenErro)
{
    gTxArcErro.WriteLn(pStMenErro + QLatin1Char(' '));
}

void TDtmGnLibre::CerrarLog(TDateTime pDtHorInic, TDateTime &pDtHorFina)
{
    Q_UNUSED(pDtHorInic);
    pDtHorFina = Now();
}
