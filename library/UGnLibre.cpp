// The general library's data module: its components with their stored settings, and
// the session set-up of the library's own database connection.

#include "library/UGnLibre.h"

#include "platform/data/ADConnection.h"
#include "platform/data/ADQuery.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/report/Report.h"
#include "platform/rtl/SysUtils.h"

#include <initializer_list>
#include <iterator>

// Builds a data module in code: client data sets over the political divisions, an error list with
// its report, and log queries that run partly on the library's own connection and partly through a
// provider. Small tables of field and parameter descriptions feed the helper functions, which
// create each component and hand back the pointers the module keeps in its members. The creation
// steps share those members, so their order matters: the report must exist before data sets are
// added to it, and the connection before the last step attaches a query to it. Once the connection
// opens, a handler sets the session's date order to match day-first dates.
TDtmGnLibre *DtmGnLibre = nullptr;

namespace {

// One persistent field as the data module stores it.
struct CampoGuardado
{
    // Rows are filled by position, so a later member can be given only when the earlier ones are
    // spelled out: {"cod_pais", ftSmallint, 0, false, false, "Pais"} needs its zero and two falses
    // to reach the title. Members left off the end keep the defaults below.
    const char *nombre;
    TFieldType tipo;
    // Stays 0 for types without a length of their own, such as dates, integers and memos.
    int tamano = 0;
    bool requerido = false;
    // Adds the key flag to the field's provider flags; it does not make the field required, which
    // is set apart.
    bool llave = false;
    // Null leaves the field's display label untouched. The title is read as UTF-8, while the names
    // are read as Latin-1.
    const char *titulo = nullptr;
};

// The columns of one log row, as both log queries on the library's connection read it.
const CampoGuardado CamposLogFila[] = {
    {"ACT_USUA", ftString, 8, true},
    {"ACT_HORA", ftDateTime, 0, true},
    {"ACT_ESTA", ftFixedChar, 1, true},
    {"COD_EMPR", ftSmallint, 0, true, true},
    {"RMT_LOGP", ftInteger, 0, true, true},
    {"COD_USUA", ftFixedChar, 8, true, true},
    {"COD_PROG", ftFixedChar, 8, true, true},
    {"FEC_PROC", ftDateTime, 0, true},
    {"RMT_ERRO", ftInteger, 0, true, true},
    {"RMT_THRD", ftInteger, 0, true, true},
    {"TXT_ERRO", ftMemo},
};

// The server's log rows, as the provider sends them.
const CampoGuardado CamposLogServidor[] = {
    {"COD_EMPR", ftSmallint, 0, true},
    {"RMT_LOGP", ftInteger, 0, true},
    {"COD_USUA", ftFixedChar, 8, true},
    {"COD_PROG", ftFixedChar, 8, true},
    {"FEC_PROC", ftDateTime, 0, true},
    {"RMT_ERRO", ftInteger, 0, true},
    {"TXT_ERRO", ftMemo},
};

// The name is written without the colon that marks the parameter in the statement: "PSTCODPROG"
// here for ":PSTCODPROG" there.
struct ParametroGuardado
{
    const char *nombre;
    TFieldType tipo;
};

template <class T>
T *Componente(TComponent *owner, const char *name)
{
    T *component = new T(owner);
    component->SetName(QString::fromLatin1(name));
    return component;
}

// Creates a persistent field and attaches it to the data set. The data set must already have its
// name, because the field's component name is built from it.
TField *Campo(TComponent *owner, TDataSet *dataSet, const CampoGuardado &campo)
{
    const QString nombre = QString::fromLatin1(campo.nombre);
    auto *field = new TField(owner, campo.tipo);
    // The data set's name followed by the column's: "QryPais" and "cod_pais" give
    // "QryPaiscod_pais", the same name as the member that holds the field.
    field->SetName(dataSet->Name() + nombre);
    field->SetFieldName(nombre);
    field->SetSize(campo.tamano);
    field->SetRequired(campo.requerido);
    // The flag is added to those the field starts with, so its default provider flags survive.
    if (campo.llave)
        field->SetProviderFlags(field->ProviderFlags() | pfInKey);
    if (campo.titulo)
        field->SetDisplayLabel(QString::fromUtf8(campo.titulo));
    // Attached last, when name, type, size and flags are already in place.
    field->SetDataSet(dataSet);
    return field;
}

// The statement lines of a query; the parameters follow them and then take the
// stored data types, all input.
void Sentencia(TADQuery *query, std::initializer_list<const char *> lineas,
               std::initializer_list<ParametroGuardado> parametros)
{
    for (const char *linea : lineas)
        query->SQL().Add(QString::fromLatin1(linea));
    for (const ParametroGuardado &parametro : parametros) {
        // Taken by reference, so the type and direction land in the query's own parameter and not
        // in a copy.
        TParam &param = query->ParamByName(QString::fromLatin1(parametro.nombre));
        param.SetDataType(parametro.tipo);
        param.SetParamType(ptInput);
    }
}

// Where the library's own connection goes is the deployment's choice: each setting
// given in the environment replaces the stored value.
void AjustesDespliegue(SDatabase *database)
{
    const struct
    {
        const char *variable;
        const char *parametro;
    } ajustes[] = {
        {"REINPAY_GNLIBRE_DRIVER", "DriverID"},    {"REINPAY_GNLIBRE_SERVER", "SERVER"},
        {"REINPAY_GNLIBRE_DATABASE", "DATABASE"},  {"REINPAY_GNLIBRE_USER", "USER_NAME"},
        {"REINPAY_GNLIBRE_PASSWORD", "PASSWORD"},
    };
    // An unset variable and an empty one count the same: both keep the stored value, so a setting
    // cannot be blanked from the environment.
    for (const auto &ajuste : ajustes) {
        const QString valor = qEnvironmentVariable(ajuste.variable);
        if (!valor.isEmpty())
            database->SetParamValue(QString::fromLatin1(ajuste.parametro), valor);
    }
}

// Settings shared by the SQuery components of this module. The cached insert query is a plain
// TADQuery and does not go through here.
void AjustesHost(SQuery *query)
{
    query->SetCompany(0);
    query->SetDebugMode(false);
    query->SetSLogSQL(false);
}

// A political-division data set: the command text ends with a line break and the
// host's SQL lines repeat it without; provider and remote server are set by whoever
// opens it.
SClientDataSet *DivisionPolitica(TComponent *owner, const char *name, const char *sentencia, const char *filtro)
{
    auto *dataSet = Componente<SClientDataSet>(owner, name);
    const QString texto = QString::fromLatin1(sentencia);
    dataSet->SQL().Add(texto);
    dataSet->SetCommandText(texto + QLatin1String("\r\n"));
    // The filter works on top of the statement's own WHERE, and it takes effect through the switch
    // on the next line.
    dataSet->SetFilter(QString::fromLatin1(filtro));
    dataSet->SetFiltered(true);
    dataSet->SetCompany(0);
    dataSet->SetSAuditFields(false);
    return dataSet;
}

} // namespace

// The constructor does not set the global DtmGnLibre, although the destructor clears it when it
// points to this instance.
TDtmGnLibre::TDtmGnLibre(TComponent *owner)
    : TDataModule(owner)
{
    SetName(QStringLiteral("DtmGnLibre"));
    CreateComponents();
}

// Deleting a null pointer does nothing, so a run that frees gQrTemporalB earlier must also set it
// to null, or the query would be freed twice. The report goes after this body, with the unique
// pointer that holds it.
TDtmGnLibre::~TDtmGnLibre()
{
    // The flags' query has no owner: it goes with the run, or at the latest here.
    delete gQrTemporalB;
    // Its owner may free it before the module's unload does.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}

void TDtmGnLibre::CreateComponents()
{
    // The divisions depend on no other step. The error list comes before the report that reads it,
    // and the server log comes last because it needs both the report and the database connection.
    CreatePoliticalDivisions();
    CreateErrorList();
    CreateErrorReport();
    CreateDatabaseLog();
    CreateServerLog();
    // The report's template and its value callback exist from construction on.
    DisenarRptErrores();
}

void TDtmGnLibre::CreatePoliticalDivisions()
{
    // The statement has no WHERE, so the filter alone leaves out a row with country code 0.
    QryPais = DivisionPolitica(this, "QryPais", "select * from gn_paise", "cod_pais > 0");
    QryPaiscod_pais = Campo(this, QryPais, {"cod_pais", ftSmallint, 0, false, false, "Pais"});
    QryPaisnom_pais = Campo(this, QryPais, {"nom_pais", ftString, 40, false, false, "Nombre Pais"});
    QryPaisabr_pais = Campo(this, QryPais, {"abr_pais", ftString, 8});
    QryPaisind_pais = Campo(this, QryPais, {"ind_pais", ftInteger});
    QryPaiscod_mone = Campo(this, QryPais, {"cod_mone", ftSmallint});
    QryPaisact_usua = Campo(this, QryPais, {"act_usua", ftString, 8});
    QryPaisact_hora = Campo(this, QryPais, {"act_hora", ftDateTime});
    QryPaisact_esta = Campo(this, QryPais, {"act_esta", ftString, 1});

    // Departments, municipalities and localities share the table gn_divip, and the codes tell the
    // level. With department, municipality and locality codes, 5,0,0 is a department, 5,1,0 a
    // municipality and 5,1,3 a locality. The department's name therefore also comes from nom_mpio.
    QryDpto = DivisionPolitica(this, "QryDpto",
                               "select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0",
                               "cod_dpto > 0");
    QryDptocod_dpto = Campo(this, QryDpto, {"cod_dpto", ftSmallint});
    QryDptonom_mpio = Campo(this, QryDpto, {"nom_mpio", ftString, 30, false, false, "Nombre Departamento"});
    QryDptocod_pais = Campo(this, QryDpto, {"cod_pais", ftSmallint});

    // Adjacent literals are joined as they stand, so the blanks after "where" keep it apart from
    // the column name. The test on cod_loca keeps the localities out of this list.
    QryMpio = DivisionPolitica(this, "QryMpio",
                               "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   "
                               "cod_mpio  >  0 and cod_loca = 0",
                               "cod_mpio > 0");
    QryMpiocod_pais = Campo(this, QryMpio, {"cod_pais", ftSmallint});
    QryMpiocod_dpto = Campo(this, QryMpio, {"cod_dpto", ftSmallint});
    QryMpiocod_mpio = Campo(this, QryMpio, {"cod_mpio", ftSmallint});
    QryMpionom_mpio = Campo(this, QryMpio, {"nom_mpio", ftString, 30});

    // Unlike the other three levels, this data set gets no persistent fields here.
    QryLoca = DivisionPolitica(this, "QryLoca",
                               "select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where "
                               "cod_loca > 0",
                               "cod_loca > 0");
}

void TDtmGnLibre::CreateErrorList()
{
    CdsRptErrores = Componente<TClientDataSet>(this, "CdsRptErrores");
    // The definition and the persistent field below describe the same column; their type and
    // length must change together.
    CdsRptErrores->FieldDefs().Add(QStringLiteral("TXT_ERRO"), ftString, 1024);
    CdsRptErroresTXT_ERRO = Campo(this, CdsRptErrores, {"TXT_ERRO", ftString, 1024});
}

void TDtmGnLibre::CreateErrorReport()
{
    // The unique pointer owns the report and RptErrores is only a plain alias for it, so it must
    // not be deleted through the alias.
    FRptErrores = std::make_unique<TfrxReport>();
    RptErrores = FRptErrores.get();

    frxDtsErrorres = Componente<TfrxDBDataset>(this, "frxDtsErrorres");
    // The report template refers to a data set by this user name and not by the component's name,
    // so renaming it breaks the template's expressions.
    frxDtsErrorres->SetUserName(QStringLiteral("CdsRptErrores"));
    frxDtsErrorres->SetDataSet(CdsRptErrores);
    frxDtsErrorres->SetFieldAliases({QStringLiteral("TXT_ERRO")});
    RptErrores->AddDataSet(frxDtsErrorres);

    // Bound to the caller's company data set at each report.
    frxDtsGnEmpre = Componente<TfrxDBDataset>(this, "frxDtsGnEmpre");
    frxDtsGnEmpre->SetUserName(QStringLiteral("QryGnEmpre"));
    frxDtsGnEmpre->SetFieldAliases({QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"),
                                    QStringLiteral("PAI_EMPR"), QStringLiteral("BMP_REPO")});
    RptErrores->AddDataSet(frxDtsGnEmpre);

    // The copied rows come with their structure from the packet.
    CdsRptErrorAux = Componente<TClientDataSet>(this, "CdsRptErrorAux");
    // The column is spelled TEX_EROR here and TXT_ERRO in the error list; the field has to match
    // the name the packet carries.
    CdsRptErrorAuxTEX_EROR = Campo(this, CdsRptErrorAux, {"TEX_EROR", ftMemo});
}

void TDtmGnLibre::CreateDatabaseLog()
{
    // Gets neither a statement nor a connection in this method.
    QryTemporal = Componente<SQuery>(this, "QryTemporal");
    AjustesHost(QryTemporal);

    QryInsGnDloge = Componente<SQuery>(this, "QryInsGnDloge");
    AjustesHost(QryInsGnDloge);
    // The text between {IF MSSQL} and {fi} is sent only to SQL Server, so the NOLOCK hint never
    // reaches Oracle. User and program are compared without outer blanks and in capitals: "ab "
    // finds "AB".
    Sentencia(QryInsGnDloge,
              {"SELECT *", "FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}", "WHERE COD_EMPR = :PSM_COD_EMPR",
               "  AND RMT_LOGP = :PIN_RMT_LOGP",
               "  AND UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))",
               "  AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(RTRIM(LTRIM(:PST_COD_PROG)))",
               "  AND RMT_THRD = :PIN_RMT_THRD"},
              {{"PSM_COD_EMPR", ftSmallint}, {"PIN_RMT_LOGP", ftInteger}, {"PST_COD_USUA", ftString},
               {"PST_COD_PROG", ftString}, {"PIN_RMT_THRD", ftInteger}});
    // Entry i receives the field made from row i of CamposLogFila. The entries have the same type,
    // so the compiler does not notice a swapped order; a row added to the table needs an entry
    // here at the same place, or the loop runs past the end.
    TField **camposIns[] = {&QryInsGnDlogeACT_USUA, &QryInsGnDlogeACT_HORA, &QryInsGnDlogeACT_ESTA,
                            &QryInsGnDlogeCOD_EMPR, &QryInsGnDlogeRMT_LOGP, &QryInsGnDlogeCOD_USUA,
                            &QryInsGnDlogeCOD_PROG, &QryInsGnDlogeFEC_PROC, &QryInsGnDlogeRMT_ERRO,
                            &QryInsGnDlogeRMT_THRD, &QryInsGnDlogeTXT_ERRO};
    for (int i = 0; i < int(std::size(CamposLogFila)); ++i)
        *camposIns[i] = Campo(this, QryInsGnDloge, CamposLogFila[i]);

    DBGnLibre = Componente<SDatabase>(this, "DBGnLibre");
    // Server address and password belong to the deployment: nothing is built in.
    DBGnLibre->SetParamValue(QStringLiteral("DATABASE"), QStringLiteral("VARNEL"));
    DBGnLibre->SetParamValue(QStringLiteral("USER_NAME"), QStringLiteral("VARNEL"));
    DBGnLibre->SetParamValue(QStringLiteral("DriverID"), QStringLiteral("MSSQL"));
    // Runs after the stored values so that the environment wins; the other way round, the defaults
    // would overwrite the deployment's settings.
    AjustesDespliegue(DBGnLibre);
    // No login dialog appears, so user and password have to come from the parameters.
    DBGnLibre->SetLoginPrompt(false);
    DBGnLibre->SetSTransac(false);
    DBGnLibre->SetSIsolationLevel(0);
    // Hooked up before anything opens the connection, so the first session is set up too.
    DBGnLibre->SetAfterConnect([this](TADConnection *sender) { DBGnLibreAfterConnect(sender); });
    // Attached only now because the query was created before the connection.
    QryInsGnDloge->SetConnection(DBGnLibre);

    QryUpdGnDloge = Componente<SQuery>(this, "QryUpdGnDloge");
    AjustesHost(QryUpdGnDloge);
    QryUpdGnDloge->SetConnection(DBGnLibre);
    // Appends to the log text instead of replacing it: old text, carriage return, line feed, new
    // text, with + on SQL Server and || on Oracle. The cast there turns the column into a type
    // that can be concatenated. FEC_PROC is compared for equality, so the caller must pass the
    // stored moment exactly. RMT_ERRO is not in the condition, so each row that matches the other
    // keys gets the text.
    Sentencia(QryUpdGnDloge,
              {"UPDATE GN_DLOGE", "SET",
               "TXT_ERRO = {IF MSSQL}CAST(TXT_ERRO AS NVARCHAR(MAX)) +CHAR(13)+CHAR(10) + {fi}",
               "           {IF ORA}TXT_ERRO || CHR(13)||CHR(10) || {fi} :PST_TXT_ERRO",
               "WHERE (COD_EMPR = :PSM_COD_EMPR)", "  AND (RMT_LOGP = :PIN_RMT_LOGP)",
               "  AND (UPPER (COD_USUA) LIKE UPPER (:PST_COD_USUA))",
               "  AND (UPPER (COD_PROG) LIKE UPPER (:PST_COD_PROG))", "  AND (FEC_PROC = :PDT_FEC_PROC)",
               "  AND (RMT_THRD = :PIN_RMT_THRD)"},
              {{"PST_TXT_ERRO", ftString}, {"PSM_COD_EMPR", ftSmallint}, {"PIN_RMT_LOGP", ftInteger},
               {"PST_COD_USUA", ftString}, {"PST_COD_PROG", ftString}, {"PDT_FEC_PROC", ftDateTime},
               {"PIN_RMT_THRD", ftInteger}});

    QryGnProgr = Componente<SQuery>(this, "QryGnProgr");
    AjustesHost(QryGnProgr);
    QryGnProgr->SetConnection(DBGnLibre);
    // Reads back just the code it searches for, in any letter case: a row means the program
    // exists, an empty result that it does not.
    Sentencia(QryGnProgr, {"SELECT COD_PROG", "FROM GN_PROGR", "WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"},
              {{"PSTCODPROG", ftString}});
    QryGnProgrCOD_PROG = Campo(this, QryGnProgr, {"COD_PROG", ftFixedChar, 8, true, true});
}

void TDtmGnLibre::CreateServerLog()
{
    QryGnDloge = Componente<SClientDataSet>(this, "QryGnDloge");
    QryGnDloge->SetProviderName(QStringLiteral("DtsPGnDloge"));
    QryGnDloge->SetCompany(0);
    QryGnDloge->SetSAuditFields(false);
    // The parameters are created by hand because this data set has no statement here to take them
    // from. Their names and types must agree with those of the provider's query.
    QryGnDloge->Params().CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"), ptInput);
    QryGnDloge->Params().CreateParam(ftInteger, QStringLiteral("PIN_RMT_LOGP"), ptInput);
    QryGnDloge->Params().CreateParam(ftString, QStringLiteral("PST_COD_PROG"), ptInput);
    // Paired by position with CamposLogServidor, under the same rule as the log row arrays: same
    // order, same length.
    TField **campos[] = {&QryGnDlogeCOD_EMPR, &QryGnDlogeRMT_LOGP, &QryGnDlogeCOD_USUA, &QryGnDlogeCOD_PROG,
                         &QryGnDlogeFEC_PROC, &QryGnDlogeRMT_ERRO, &QryGnDlogeTXT_ERRO};
    for (int i = 0; i < int(std::size(CamposLogServidor)); ++i) {
        const CampoGuardado &campo = CamposLogServidor[i];
        // Definition and field come from the same table row, so name, type, size and required flag
        // cannot drift apart.
        QryGnDloge->FieldDefs().Add(QString::fromLatin1(campo.nombre), campo.tipo, campo.tamano, campo.requerido);
        *campos[i] = Campo(this, QryGnDloge, campo);
    }

    frxDtsGnDloge = Componente<TfrxDBDataset>(this, "frxDtsGnDloge");
    frxDtsGnDloge->SetUserName(QStringLiteral("QryGnDloge"));
    frxDtsGnDloge->SetDataSet(QryGnDloge);
    QStringList camposLog;
    // The aliases follow the table too, so a column added there also reaches the report.
    for (const CampoGuardado &campo : CamposLogServidor)
        camposLog.append(QString::fromLatin1(campo.nombre));
    frxDtsGnDloge->SetFieldAliases(camposLog);
    RptErrores->AddDataSet(frxDtsGnDloge);

    // New log rows gather in the query's cache and are applied later; the database
    // numbers them, so the number is never written.
    QryInsGnDlogeCache = Componente<TADQuery>(this, "QryInsGnDlogeCache");
    QryInsGnDlogeCache->SetConnection(DBGnLibre);
    // Posted rows stay in memory until the updates are applied; without this each post would write
    // to the database at once.
    QryInsGnDlogeCache->SetCachedUpdates(true);
    // The condition is never true, so opening brings the columns without rows and the cache holds
    // just the rows added afterwards.
    Sentencia(QryInsGnDlogeCache,
              {"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,", "COD_EMPR, RMT_LOGP, COD_USUA,", "COD_PROG, FEC_PROC, RMT_ERRO,",
               "RMT_THRD, TXT_ERRO", "FROM GN_DLOGE", "WHERE 1 = 0"},
              {});
    TField **camposCache[] = {&QryInsGnDlogeCacheACT_USUA, &QryInsGnDlogeCacheACT_HORA,
                              &QryInsGnDlogeCacheACT_ESTA, &QryInsGnDlogeCacheCOD_EMPR,
                              &QryInsGnDlogeCacheRMT_LOGP, &QryInsGnDlogeCacheCOD_USUA,
                              &QryInsGnDlogeCacheCOD_PROG, &QryInsGnDlogeCacheFEC_PROC,
                              &QryInsGnDlogeCacheRMT_ERRO, &QryInsGnDlogeCacheRMT_THRD,
                              &QryInsGnDlogeCacheTXT_ERRO};
    for (int i = 0; i < int(std::size(CamposLogFila)); ++i)
        *camposCache[i] = Campo(this, QryInsGnDlogeCache, CamposLogFila[i]);
    // The shared table marks RMT_ERRO as required, which would refuse a new row that has no number
    // yet, so the flag is taken back for this query alone.
    QryInsGnDlogeCacheRMT_ERRO->SetRequired(false);
    QryInsGnDlogeCacheRMT_ERRO->SetReadOnly(true);
    QryInsGnDlogeCacheRMT_ERRO->SetAutoGenerateValue(arAutoInc);
    // Clears the update flag and keeps the others. The key flag from the table stays, so the
    // number still identifies a row though it is not written.
    QryInsGnDlogeCacheRMT_ERRO->SetProviderFlags(QryInsGnDlogeCacheRMT_ERRO->ProviderFlags() & ~pfInUpdate);
}

// These settings belong to the session and are lost with it, so they are sent after each connect.
// A driver that is neither of the two gets no statement.
void TDtmGnLibre::DBGnLibreAfterConnect(TADConnection *Sender)
{
    // The whole name decides, after upper-casing: "MSSQL2" is not SQL Server.
    const QString driver = UpperCase(Sender->DriverName());
    if (driver == QLatin1String("MSSQL")) {
        // Lets the server report how many rows each statement touched.
        Sender->ExecSQL(QStringLiteral("SET NOCOUNT OFF"));
        // Date texts are read day first: "03/04/2024" is 3 April, not 4 March.
        Sender->ExecSQL(QStringLiteral("SET DATEFORMAT dmy"));
    } else if (driver == QLatin1String("ORA")) {
        // The Oracle counterpart: the same text "03/04/2024" converts to 3 April when a statement
        // gives no format of its own.
        Sender->ExecSQL(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"));
    }
}
