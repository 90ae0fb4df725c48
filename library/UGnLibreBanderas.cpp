// Process flags and consecutive numbers of the general library: the points a batch
// process has reached, written to a flags file and to GN_DLOGF, and the next number of
// a numbered column from the counters of GN_CORMT.

#include "library/UGnLibre.h"

#include "platform/data/Field.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

#include <memory>

namespace {

const char *const InsertBandera =
    "INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, "
    "COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, "
    ":PDTACT_HORA,                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,      "
    "                              :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG, "
    "                     :PSTTXT_FLAG ) ";

// The file name of the running program without its folder and without ".exe".
QString NombrePrograma()
{
    return StringReplace(ExtractFileName(ExeName()), QStringLiteral(".exe"), QString(), rfReplaceAll | rfIgnoreCase);
}

// Table and column go into the MAX statement as text: only plain identifiers,
// optionally qualified (dbo.NM_CONTR), ever get there.
QString Identificador(const Variant &pVaNombre)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    const QString nombre = pVaNombre.AsString();
    if (!forma.match(nombre).hasMatch())
        throw Exception(QStringLiteral("El nombre '%1' no es un nombre de tabla o columna válido para el consecutivo.")
                            .arg(nombre));
    return nombre;
}

// Holds the counter table until the transaction ends, in the dialects whose
// transaction start does not lock it already.
void BloquearContadores(TADConnection &pConexion)
{
    switch (pConexion.Kind()) {
    case TSqlKind::MSSQL:
        pConexion.ExecSQL(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT WITH (TABLOCKX, HOLDLOCK)"));
        break;
    case TSqlKind::Oracle:
        pConexion.ExecSQL(QStringLiteral("LOCK TABLE GN_CORMT IN EXCLUSIVE MODE"));
        break;
    case TSqlKind::SQLite:
    case TSqlKind::Other:
        break;
    }
}

void Sentencia(SQuery &pQuery, const QString &pStTexto)
{
    pQuery.Close();
    pQuery.SQL().Clear();
    pQuery.SQL().Add(pStTexto);
}

// The next number of the table and column for the company, read, reconciled with the
// column's highest number and written back.
qint32 SiguienteNumero(SQuery &pQuery, qint16 pSmEmpresa, const QString &pStTabla, const QString &pStColumna)
{
    // 1. The stored counter.
    Sentencia(pQuery, QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                                     "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "));
    pQuery.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(pSmEmpresa);
    pQuery.ParamByName(QStringLiteral("P_NOM_TABL")).SetAsString(pStTabla);
    pQuery.Open();
    const bool hayFila = !pQuery.IsEmpty();
    const TField *maxi = pQuery.FieldByName(QStringLiteral("RMT_MAXI"));
    // A row without a counter counts from 0 and is the row updated: no second row.
    const qint32 contador = hayFila && !maxi->IsNull() ? maxi->AsInteger() : 0;

    // 2.2 / 3.1 The column's highest number.
    Sentencia(pQuery, QStringLiteral(" SELECT MAX (") + pStColumna + QStringLiteral(") AS SECUENCIAL ")
                          + QStringLiteral(" FROM ") + pStTabla + QStringLiteral(" WHERE (COD_EMPR = :P_COD_EMPR) "));
    pQuery.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(pSmEmpresa);
    pQuery.Open();
    const qint32 maximo = pQuery.FieldByName(QStringLiteral("SECUENCIAL"))->AsInteger();
    const qint32 nuevo = contador < maximo ? maximo + 1 : contador + 1;

    // 2.4 / 3.2 The counter written back.
    Sentencia(pQuery, hayFila ? QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = "
                                               ":P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ")
                              : QStringLiteral(" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), "
                                               ":P_RMT_MAXI) "));
    pQuery.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(pSmEmpresa);
    pQuery.ParamByName(QStringLiteral("P_NOM_TABL")).SetAsString(pStTabla);
    pQuery.ParamByName(QStringLiteral("P_RMT_MAXI")).SetAsInteger(nuevo);
    pQuery.ExecSQL();
    pQuery.Close();
    return nuevo;
}

} // namespace

void TDtmGnLibre::InicBanderas(const QString &pStArchivoBanderas, SDatabase *pDataBase, const QString &pStCodUsua,
                               TDateTime pDtFecProc)
{
    // 1. The flags file's folder, then the file itself, appended to: the flags of an
    // earlier run of the process stay before this run's.
    const QString carpeta = ExtractFilePath(pStArchivoBanderas);
    if (!carpeta.isEmpty() && !ForceDirectories(carpeta))
        throw EInOutError(QStringLiteral("Unable to create directory %1").arg(carpeta));
    if (gBoBanderasAbierto) {
        gBoBanderasAbierto = false;
        gTxArcBand.CloseFile();
    }
    gTxArcBand.AssignFile(pStArchivoBanderas);
    gTxArcBand.Append();
    gBoBanderasAbierto = true;

    // 2. The host queries of the module run on the caller's connection; the log's
    // cache stays where it is.
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto *query = dynamic_cast<SQuery *>(Components(i)))
            query->SetConnection(pDataBase);
    }

    // 3. The flags' own query, on the library's connection.
    delete gQrTemporalB;
    gQrTemporalB = new SQuery(nullptr);
    gQrTemporalB->SetConnection(DBGnLibre);

    // 4.-7. The program, user and date of the flags, and the key their numbers come from.
    if (gStCodProg.isEmpty())
        gStCodProg = NombrePrograma();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    gDataIB = Variant::VarArrayOf({Variant::FromSmallint(gSmCodigoEmpresa), Variant(QStringLiteral("GN_DLOGF")),
                                   Variant(QStringLiteral("RMT_FLAG"))});
}

void TDtmGnLibre::GenerarBandera(const QString &pStMenBand)
{
    // 1. The file first: a flag that cannot be written draws no number.
    gTxArcBand.WriteLn(pStMenBand);
    if (!gQrTemporalB)
        throw Exception(QStringLiteral("Las banderas del proceso no se han iniciado."));

    // 2.-4. The flag's row, under a fresh number.
    SQuery &query = *gQrTemporalB;
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QString::fromLatin1(InsertBandera));
    query.ParamByName(QStringLiteral("PSTACT_USUA")).SetAsString(gStCodUsua);
    query.ParamByName(QStringLiteral("PDTACT_HORA")).SetAsDateTime(Now());
    query.ParamByName(QStringLiteral("PSTACT_ESTA")).SetAsString(QStringLiteral("A"));
    query.ParamByName(QStringLiteral("PSMCOD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    query.ParamByName(QStringLiteral("PINRMT_LOGP")).SetAsInteger(gInRmtLogP);
    query.ParamByName(QStringLiteral("PSTCOD_USUA")).SetAsString(gStCodUsua);
    query.ParamByName(QStringLiteral("PSTCOD_PROG")).SetAsString(gStCodProg);
    query.ParamByName(QStringLiteral("PDTFEC_PROC")).SetAsDateTime(gDtFecProc);
    query.ParamByName(QStringLiteral("PINRMT_FLAG")).SetAsInteger(GenerarRMT(gDataIB));
    query.ParamByName(QStringLiteral("PSTTXT_FLAG")).SetAsString(pStMenBand);
    query.ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(TDateTime pDtHorInic, TDateTime pDtHorFina)
{
    Q_UNUSED(pDtHorInic);
    Q_UNUSED(pDtHorFina);
    // The run ends also when the close fails; the failure is told after.
    const bool abierto = gBoBanderasAbierto;
    gBoBanderasAbierto = false;
    delete gQrTemporalB;
    gQrTemporalB = nullptr;
    if (abierto)
        gTxArcBand.CloseFile();
}

qint32 TDtmGnLibre::GenerarRMT(const Variant &pDataIn)
{
    const qint16 empresa = qint16(pDataIn.GetElement(0).AsInteger());
    const QString tabla = Identificador(pDataIn.GetElement(1));
    const QString columna = Identificador(pDataIn.GetElement(2));

    // Read, reconcile and write back are one step: the transaction holds the counters
    // from its start, so two callers never draw the same number.
    SQuery query(nullptr);
    query.SetConnection(DBGnLibre);
    DBGnLibre->StartTransaction();
    try {
        BloquearContadores(*DBGnLibre);
        const qint32 nuevo = SiguienteNumero(query, empresa, tabla, columna);
        DBGnLibre->Commit();
        return nuevo;
    } catch (...) {
        try {
            DBGnLibre->Rollback();
        } catch (const Exception &) {
        }
        throw;
    }
}
