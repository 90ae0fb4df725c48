#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/report/DBDataset.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Extended.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/DataModule.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

class SClientDataSet;
class TADConnection;
class SDatabase;
class SProvider;
class SQuery;
class TADQuery;
class TClientDataSet;
class TCustomRemoteServer;
class TDataSet;
class TDBGrid;
class TField;
class TfrxReport;

// Rounding kinds of RedondearValor.
enum TTipoRedondeo : quint8 { trNormal, trPorArriba, trPorAbajo };

// Left and right end of a range.
using TArrayVar = std::array<Variant, 2>;

// The words of a text, in order.
using TArrayPalabras = QStringList;

// The suite's general library: a data module that owns the library's data components
// (its own database connection, the queries of the database error log, the in-memory
// error list, the error report with its adapters, countries and political divisions)
// and carries the library's operations as its methods. One instance serves the module.
class TDtmGnLibre : public TDataModule
{
public:
    explicit TDtmGnLibre(TComponent *owner);
    ~TDtmGnLibre() override;

    // --- components, in the order the data module creates them
    SClientDataSet *QryPais = nullptr;
    TField *QryPaiscod_pais = nullptr;
    TField *QryPaisnom_pais = nullptr;
    TField *QryPaisabr_pais = nullptr;
    TField *QryPaisind_pais = nullptr;
    TField *QryPaiscod_mone = nullptr;
    TField *QryPaisact_usua = nullptr;
    TField *QryPaisact_hora = nullptr;
    TField *QryPaisact_esta = nullptr;
    SClientDataSet *QryDpto = nullptr;
    TField *QryDptocod_dpto = nullptr;
    TField *QryDptonom_mpio = nullptr;
    TField *QryDptocod_pais = nullptr;
    SClientDataSet *QryMpio = nullptr;
    TField *QryMpiocod_pais = nullptr;
    TField *QryMpiocod_dpto = nullptr;
    TField *QryMpiocod_mpio = nullptr;
    TField *QryMpionom_mpio = nullptr;
    SClientDataSet *QryLoca = nullptr;
    TClientDataSet *CdsRptErrores = nullptr;
    TField *CdsRptErroresTXT_ERRO = nullptr;
    TfrxReport *RptErrores = nullptr;
    TfrxDBDataset *frxDtsErrorres = nullptr;
    TfrxDBDataset *frxDtsGnEmpre = nullptr;
    TClientDataSet *CdsRptErrorAux = nullptr;
    TField *CdsRptErrorAuxTEX_EROR = nullptr;
    SQuery *QryTemporal = nullptr;
    SQuery *QryInsGnDloge = nullptr;
    TField *QryInsGnDlogeACT_USUA = nullptr;
    TField *QryInsGnDlogeACT_HORA = nullptr;
    TField *QryInsGnDlogeACT_ESTA = nullptr;
    TField *QryInsGnDlogeCOD_EMPR = nullptr;
    TField *QryInsGnDlogeRMT_LOGP = nullptr;
    TField *QryInsGnDlogeCOD_USUA = nullptr;
    TField *QryInsGnDlogeCOD_PROG = nullptr;
    TField *QryInsGnDlogeFEC_PROC = nullptr;
    TField *QryInsGnDlogeRMT_ERRO = nullptr;
    TField *QryInsGnDlogeRMT_THRD = nullptr;
    TField *QryInsGnDlogeTXT_ERRO = nullptr;
    SDatabase *DBGnLibre = nullptr;
    SQuery *QryUpdGnDloge = nullptr;
    SQuery *QryGnProgr = nullptr;
    TField *QryGnProgrCOD_PROG = nullptr;
    SClientDataSet *QryGnDloge = nullptr;
    TField *QryGnDlogeCOD_EMPR = nullptr;
    TField *QryGnDlogeRMT_LOGP = nullptr;
    TField *QryGnDlogeCOD_USUA = nullptr;
    TField *QryGnDlogeCOD_PROG = nullptr;
    TField *QryGnDlogeFEC_PROC = nullptr;
    TField *QryGnDlogeRMT_ERRO = nullptr;
    TField *QryGnDlogeTXT_ERRO = nullptr;
    TfrxDBDataset *frxDtsGnDloge = nullptr;
    TADQuery *QryInsGnDlogeCache = nullptr;
    TField *QryInsGnDlogeCacheACT_USUA = nullptr;
    TField *QryInsGnDlogeCacheACT_HORA = nullptr;
    TField *QryInsGnDlogeCacheACT_ESTA = nullptr;
    TField *QryInsGnDlogeCacheCOD_EMPR = nullptr;
    TField *QryInsGnDlogeCacheRMT_LOGP = nullptr;
    TField *QryInsGnDlogeCacheCOD_USUA = nullptr;
    TField *QryInsGnDlogeCacheCOD_PROG = nullptr;
    TField *QryInsGnDlogeCacheFEC_PROC = nullptr;
    TField *QryInsGnDlogeCacheRMT_ERRO = nullptr;
    TField *QryInsGnDlogeCacheRMT_THRD = nullptr;
    TField *QryInsGnDlogeCacheTXT_ERRO = nullptr;

    // --- event handlers
    // The session statements of the library's own connection, by its driver name.
    void DBGnLibreAfterConnect(TADConnection *Sender);

    // --- in-memory error list
    void InicLog();
    void GrabarLogCli(const Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2Cli(const QString &pStMenErro);
    void CopiarErrores(const QString &pStErrores);

    // --- log clean-up through the module server
    void LimpiarLogErrores(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                           const QString &pStCodUsua, const QString &pStCodProg);
    void LimpiarRegistroProc(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             const QString &pStCodUsua, const QString &pStCodProg);

    // --- duration text and stopwatch
    QString TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const;
    TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    TDateTime GetTiempoCronometro(quint8 pByCronometro);
    TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) const;

    // --- calendar arithmetic
    // The actual calendar ("A") counts calendar days; the commercial one ("C") has
    // months of 30 days and years of 360. Leap years are every fourth year, with no
    // century rule.
    quint16 Year(TDateTime pTDFecha) const;
    quint16 Month(TDateTime pTDFecha) const;
    quint16 Day(TDateTime pTDFecha) const;
    TDateTime EneroPrimero(TDateTime pDTFecha) const;
    TDateTime DiciembreUltimo(TDateTime pDTFecha) const;
    TDateTime PrimerDiaDelMes(TDateTime pDTFecha) const;
    TDateTime UltimoDiaDelMes(TDateTime pDTFecha) const;
    bool EsBisiesto(quint16 pWoAno) const;
    // A month outside 1..12 moves into the year before or after; the day is held to
    // the length of the month.
    TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const;
    // Units A or Y (years), M (months), D (days), S (weeks), in either case.
    TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia) const;
    // As SumaAFecha; days of the commercial calendar skip every day 31 on their way.
    TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                               QChar pChTipoCalen) const;
    void ValidarLimFecCalComInic(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    void ValidarLimFecCalCom(quint16 &pWoYear, quint16 &pWoMonth, quint16 &pWoDay) const;
    qint16 DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString &pStTipoDeCalentario) const;
    qint16 DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                           const QString &pStTipoDeCalentario) const;
    // The date in the format of the suite's text settings, read at every call.
    QString FechaServidor(TDateTime pDTFecha) const;
    QString FormatearFecha(TDateTime pTDFecha, const QString &pStFormato) const;
    QString NombreMes(qint16 pSmMes, QChar pChTipo) const;

    // --- error report
    // Reads the log rows of the company gSmCodigoEmpresa and the session through the
    // company data set's server and shows the report over them, the in-memory list's
    // lines first; returns when the user closes the preview. pBoCliente has no effect.
    void GenerarRptError(qint32 pInSessionID, SClientDataSet *pQryGnEmpre, bool pBoCliente);
    // The report's value callback: answers the report identity under the names the
    // template uses and leaves every other name to the report engine.
    void RptErroresGetValue(const QString &VarName, QVariant &Value) const;

    // --- rounding, number and text formatting
    // Rounds to a multiple of 10 to the power pSmPotenciaDiez (-2: hundredths, 2:
    // hundreds): half up for positive numbers, negative ones are cut toward zero.
    Extended RedondearFloat(Extended pExNumero, qint16 pSmPotenciaDiez) const;
    // Rounds a positive number to a multiple of pNumeroDeRedondeo by the kind; a whole
    // or negative quotient is kept. A rounding number of 0 raises EZeroDivide.
    Extended RedondearValor(Extended pNumeroARedondear, qint32 pNumeroDeRedondeo,
                            TTipoRedondeo pTipoRedondeo) const;
    // Two decimals, the third decimal rounded first (2.3449 gives 2.35).
    Extended RedondearVenez(Extended pExNumero) const;
    // The number formatted with the pattern and read back; raises EConvertError when the
    // text is no number.
    Extended FormatearFloat(const QString &pStFormato, Extended pExNumero) const;
    QString FormatFloatDef(const QString &Format, const Variant &Value, Extended Default) const;
    // The general number text with a point as decimal separator.
    QString FStFormatearFlotante(Extended PExValFlot) const;
    // Whole part, separator and exactly pSmDecimales decimals, rounded half away from
    // zero ("2,75"; with an empty separator an amount with implied decimals, "1200").
    // With no decimals (0 or fewer) the number rounded to a whole one, no separator.
    QString FormatearNumero(Extended pExNumero, const QString &pStSeparador, qint16 pSmDecimales) const;
    // The text brought to exactly pSmLongitud characters: filled on the side that
    // pChJustificacion names ("D" right-justifies, "I" left-justifies) or cut on the
    // side that pChTruncamiento names ("D" keeps the start, "I" the end); any other
    // letter gives the empty text.
    QString CorregirLongitud(qint16 pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                             QChar pChRelleno, QChar pChJustificacion) const;
    bool EsFecha(const Variant &pVrFecha) const;
    bool EsNumero(const Variant &pVrNumero) const;
    // The intersection of two ranges, [Null, Null] when they do not meet.
    TArrayVar IntersecRangNum(const Variant &pVrRango1Izq, const Variant &pVrRango1Der,
                              const Variant &pVrRango2Izq, const Variant &pVrRango2Der) const;
    // The words of a phrase split at blanks; runs of blanks give no empty words.
    TArrayPalabras SepararPalabras(const QString &pStFrase) const;

    // --- database error log
    // Starts the log in the direct mode on the caller's connection, which every query
    // of the data module uses from then on; a user set before stays. The program code
    // becomes the master's spelling; a blank one or one the master lacks is refused.
    // pStSqlQbe has no effect.
    void InicLog(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID, SDatabase *pDataBase,
                 const QString &pStCodUsua, TDateTime pDtFecProc, const QString &pStSqlQbe, qint32 pInThreadID);
    // The same start in the cache mode: lines gather in memory and go in batches.
    void InicLogCache(const QString &pStNomProg, qint16 pSmCodigoEmpresa, qint32 pInSessionID, SDatabase *pDataBase,
                      const QString &pStCodUsua, TDateTime pDtFecProc, const QString &pStSqlQbe,
                      qint32 pInThreadID);
    void GrabarLog(const Variant &pVaCodigo, const QString &pStMenErro);
    void GrabarLogQ2(const QString &pStMenErro);
    // Sends the cached rows; when any fails none is committed, all stay pending and the
    // first failure is raised.
    void AplicarLogCache();
    // One line, the message and a blank, to the error text file the caller opened.
    void GrabarTitulo(const QString &pStMenErro);
    // The end time of the log. Sends nothing: cached rows stay pending for a later
    // AplicarLogCache, and are lost if the data module goes first.
    void CerrarLog(TDateTime pDtHorInic, TDateTime &pDtHorFina);

    // --- process flags and consecutive numbers
    // Prepares a run of flags: creates the file's folder and opens the flags file for
    // appending (creating it when missing), moves the host queries onto pDataBase and
    // creates gQrTemporalB on DBGnLibre; program and user set before stay.
    void InicBanderas(const QString &pStArchivoBanderas, SDatabase *pDataBase, const QString &pStCodUsua,
                      TDateTime pDtFecProc);
    // One flag: a line of the flags file, then a numbered row of GN_DLOGF.
    void GenerarBandera(const QString &pStMenBand);
    // Ends the run: closes the flags file when it is open and frees gQrTemporalB.
    void CerrarBanderas(TDateTime pDtHorInic, TDateTime pDtHorFina);
    // The next number of a numbered column per company, from [company, table, column]:
    // one atomic step on DBGnLibre. Table and column must be plain SQL identifiers.
    qint32 GenerarRMT(const Variant &pDataIn);

    // --- re-query and SQL helpers
    // Gives the data set the values for its parameters by position and re-opens it when
    // it is closed, when a value differs from its parameter, or when forced; an empty
    // or null value keeps the parameter's value. Leaves the cursor on the first row.
    void ReConsultar(SClientDataSet *pDataSet, const QList<Variant> &pValores);
    void ReConsultar(SQuery *pQuery, const QList<Variant> &pValores);
    void ReConsultar(SClientDataSet *pDataSet, const QList<Variant> &pValores, bool pBoForzar);
    void ReConsultar(SQuery *pQuery, const QList<Variant> &pValores, bool pBoForzar);
    // The data set of the same name inside the application's component named as the
    // data set's owner, when that name holds "_"; otherwise the data set itself. None
    // when the application has no such component or it holds no such data set.
    TDataSet *BuscarDataset(TDataSet *pDataset) const;
    // The index of the first column that shows the field (exact name); -1 when none.
    int NumeroColumna(const TDBGrid *Grilla, const QString &NomCampo) const;
    // The WHERE clause of the command text, through the character before its GROUP BY
    // or ORDER BY (the ORDER BY decides when both are there); empty when there is none.
    QString SentenciaWhere(const SClientDataSet *pQry) const;
    // Replaces the statement's ORDER BY by one over pStFiltro (none when it is blank)
    // and re-opens the query.
    void VerOrden(SQuery *pQuery, const QString &pStFiltro);
    // The SQL Server version of the suite's settings file, 65 when it names none.
    qint16 VersionMSSQL() const;

    // --- political divisions
    // The names of a country, department, municipality and locality from the data
    // module's own data sets, fetched through DComConnection at the first call only;
    // "NO EXISTE" for a code not found, an empty locality name for a locality null or 0.
    void LocalQuerys(TCustomRemoteServer *DComConnection, const Variant &Pais, const Variant &Dpto,
                     const Variant &Mpio, const Variant &Loca, QString &NomPais, QString &NomDpto, QString &NomMpio,
                     QString &NomLoca);
    // Asks the module's application server for the names of the codes (a null code
    // goes as 0) and writes name i into the field pCampos[i] of the data set, which
    // must accept values; a failure raises the server's error text.
    void DiviPol(TCustomRemoteServer *pConexion, TDataSet *pDataSet, const QList<Variant> &pCodigos,
                 const QStringList &pCampos);

    // --- file helpers
    // The first numbered name NAME_001.EXT, NAME_002.EXT, ... that does not exist, or,
    // with pBoUseExist, the first existing one that no program has in use.
    QString GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist) const;
    // pStArchivoError := pStFileName + a random number ("00", "001" to "099") + "." +
    // pStFileExt, a name that does not exist or whose file can be written.
    void GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                 QString &pStArchivoError) const;
    // True when the file exists and cannot be opened for exclusive reading and writing.
    bool ArchivoenUso(const QString &pStFileName) const;

private:
    bool gBoCacheLogErrores = false;

public:
    qint16 gSmCodigoEmpresa = 0;
    TTextFile gTxArcErro;
    TTextFile gTxArcBand;
    bool gBoBanderasAbierto = false;
    bool gBoIndErro = false;
    bool gBoArchivoAbierto = false;
    SQuery *gQrTemporalB = nullptr;
    SProvider *gDtsProvider = nullptr;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStRptDefinicion;
    QString gStTituloRpt;
    TDateTime gDtFecProc = 0.0;
    qint32 gInRmtLogP = 0;
    qint32 gInRmtThrd = 0;
    Variant gDataIB;

private:
    void CreateComponents();
    void CreatePoliticalDivisions();
    void CreateErrorList();
    void CreateErrorReport();
    void CreateDatabaseLog();
    void CreateServerLog();
    void DisenarRptErrores();

    QString LimpiarMensajeError(const QString &pStMensaje) const;
    // The code of a coded line: a number as a whole number, anything else as its text.
    QString TextoCodigo(const Variant &pVaCodigo) const;
    // The first characters of a text that fit in a line of the error list.
    static QString CortarLinea(const QString &pStTexto);
    // The database log's writers: the whole line for an update, the line a new row
    // takes (cut for coded lines) for an insert or the cache.
    void EscribirLineaLog(const QString &pStLinea, const QString &pStLineaNueva);
    void AgregarFilaCache(const QString &pStLinea);
    void GrabarLineaDirecta(const QString &pStLinea, const QString &pStLineaNueva);
    void AgregarLinea(const QString &pStLinea);
    void EjecutarSQL(TCustomRemoteServer *pDcomCnction, const Variant &pVaParametros,
                     const QString &pStPrefijo);
    TDateTime EncodeDateDoblado(int pInAno, int pInMes, int pInDia) const;
    qint16 DiasComerciales(TDateTime pDTFechaIni, TDateTime pDTFechaFin, bool pBoConsolidado) const;

    std::unique_ptr<TfrxReport> FRptErrores;
};

extern TDtmGnLibre *DtmGnLibre;
