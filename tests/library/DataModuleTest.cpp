/*
 * Checks a data module that owns queries, client data sets, report adapters and a database
 * connection, comparing what its constructor builds with tables of expected names, fields,
 * statements and parameters. One fixture uses the module as constructed. The other puts a
 * recording driver under its connection and collects each logged statement in a list, so dialect
 * choices show up as plain text. The driver must be set before the connection opens, and the list
 * is cleared before each step whose output is measured. Later tests read log lines through the
 * report adapters, and create and delete instances under the application object to show that no
 * state carries over.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"
#include "RecordingSqlDriver.h"

#include "platform/data/ADQuery.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/report/Report.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

namespace {

// Walks the owner's components by index, so the result keeps the order the owner holds them in.
// The flag splits one list into two views: true returns only the names of field components, false
// only those of the rest. Names keep their relative order in both views.
QStringList ComponentNames(const TComponent &owner, bool fields)
{
    QStringList names;
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        const bool isField = dynamic_cast<const TField *>(owner.Components(i)) != nullptr;
        if (isField == fields)
            names.append(owner.Components(i)->Name());
    }
    return names;
}

// Each test gets its own module, because gtest builds a new fixture object per test. The null
// owner leaves the module's lifetime to the fixture member, so no test deletes it.
class DataModuleTest : public ::testing::Test
{
protected:
    TDtmGnLibre lib{nullptr};
};

TEST_F(DataModuleTest, ComponentsAreCreatedInTheStoredOrder)
{
    // The whole list is compared, so a component that is added, dropped, renamed or moved fails
    // here, even when the code using it still works.
    EXPECT_EQ(ComponentNames(lib, false),
              QStringList({"QryPais", "QryDpto", "QryMpio", "QryLoca", "CdsRptErrores", "frxDtsErrorres",
                           "frxDtsGnEmpre", "CdsRptErrorAux", "QryTemporal", "QryInsGnDloge", "DBGnLibre",
                           "QryUpdGnDloge", "QryGnProgr", "QryGnDloge", "frxDtsGnDloge", "QryInsGnDlogeCache"}));
    for (const QString &name : ComponentNames(lib, false)) {
        // The cast picks out the data sets; adapters and the connection give null and are skipped.
        // No data set may be active straight after construction, when nothing has been connected
        // yet.
        const auto *dataSet = dynamic_cast<const TDataSet *>(lib.FindComponent(name));
        if (dataSet) {
            EXPECT_FALSE(dataSet->Active()) << name.toStdString();
        }
    }
    EXPECT_FALSE(lib.DBGnLibre->Connected());
    ASSERT_NE(lib.RptErrores, nullptr);
}

TEST_F(DataModuleTest, StoredFieldsCarryTheirNamesTypesAndSettings)
{
    const struct
    {
        // Component name under which the field is looked up: the data set's name followed directly
        // by the column, so QryPais and cod_pais give QryPaiscod_pais.
        const char *component;
        TDataSet *dataSet;
        const char *fieldName;
        TFieldType type;
        // Declared length for the text types, such as 40 for nom_pais. The numeric, date and memo
        // rows expect 0.
        int size;
        bool required;
        // Expected caption. Most rows repeat the column name; where they differ, as with nom_mpio
        // shown as "Nombre Departamento", a caption was set on the field itself.
        const char *label;
    } cases[] = {
        {"QryPaiscod_pais", lib.QryPais, "cod_pais", ftSmallint, 0, false, "Pais"},
        {"QryPaisnom_pais", lib.QryPais, "nom_pais", ftString, 40, false, "Nombre Pais"},
        {"QryPaisabr_pais", lib.QryPais, "abr_pais", ftString, 8, false, "abr_pais"},
        {"QryPaisind_pais", lib.QryPais, "ind_pais", ftInteger, 0, false, "ind_pais"},
        {"QryPaiscod_mone", lib.QryPais, "cod_mone", ftSmallint, 0, false, "cod_mone"},
        {"QryPaisact_usua", lib.QryPais, "act_usua", ftString, 8, false, "act_usua"},
        {"QryPaisact_hora", lib.QryPais, "act_hora", ftDateTime, 0, false, "act_hora"},
        {"QryPaisact_esta", lib.QryPais, "act_esta", ftString, 1, false, "act_esta"},
        {"QryDptocod_dpto", lib.QryDpto, "cod_dpto", ftSmallint, 0, false, "cod_dpto"},
        {"QryDptonom_mpio", lib.QryDpto, "nom_mpio", ftString, 30, false, "Nombre Departamento"},
        {"QryDptocod_pais", lib.QryDpto, "cod_pais", ftSmallint, 0, false, "cod_pais"},
        {"QryMpiocod_pais", lib.QryMpio, "cod_pais", ftSmallint, 0, false, "cod_pais"},
        {"QryMpiocod_dpto", lib.QryMpio, "cod_dpto", ftSmallint, 0, false, "cod_dpto"},
        {"QryMpiocod_mpio", lib.QryMpio, "cod_mpio", ftSmallint, 0, false, "cod_mpio"},
        {"QryMpionom_mpio", lib.QryMpio, "nom_mpio", ftString, 30, false, "nom_mpio"},
        {"CdsRptErroresTXT_ERRO", lib.CdsRptErrores, "TXT_ERRO", ftString, 1024, false, "TXT_ERRO"},
        {"CdsRptErrorAuxTEX_EROR", lib.CdsRptErrorAux, "TEX_EROR", ftMemo, 0, false, "TEX_EROR"},
        {"QryGnProgrCOD_PROG", lib.QryGnProgr, "COD_PROG", ftFixedChar, 8, true, "COD_PROG"},
        {"QryGnDlogeCOD_EMPR", lib.QryGnDloge, "COD_EMPR", ftSmallint, 0, true, "COD_EMPR"},
        {"QryGnDlogeRMT_LOGP", lib.QryGnDloge, "RMT_LOGP", ftInteger, 0, true, "RMT_LOGP"},
        {"QryGnDlogeCOD_USUA", lib.QryGnDloge, "COD_USUA", ftFixedChar, 8, true, "COD_USUA"},
        {"QryGnDlogeCOD_PROG", lib.QryGnDloge, "COD_PROG", ftFixedChar, 8, true, "COD_PROG"},
        {"QryGnDlogeFEC_PROC", lib.QryGnDloge, "FEC_PROC", ftDateTime, 0, true, "FEC_PROC"},
        {"QryGnDlogeRMT_ERRO", lib.QryGnDloge, "RMT_ERRO", ftInteger, 0, true, "RMT_ERRO"},
        {"QryGnDlogeTXT_ERRO", lib.QryGnDloge, "TXT_ERRO", ftMemo, 0, false, "TXT_ERRO"},
    };
    for (const auto &c : cases) {
        const auto *field = dynamic_cast<const TField *>(lib.FindComponent(QString::fromLatin1(c.component)));
        // Stops the test on a missing component, and equally on one that exists but is not a
        // field, since the following checks dereference the pointer.
        ASSERT_NE(field, nullptr) << c.component;
        EXPECT_EQ(field->DataSet(), c.dataSet) << c.component;
        EXPECT_EQ(field->FieldName(), QString::fromLatin1(c.fieldName)) << c.component;
        EXPECT_EQ(field->DataType(), c.type) << c.component;
        EXPECT_EQ(field->Size(), c.size) << c.component;
        EXPECT_EQ(field->Required(), c.required) << c.component;
        EXPECT_EQ(field->DisplayLabel(), QString::fromUtf8(c.label)) << c.component;
    }
    // QryLoca has no rows in the table above because it declares no fields of its own.
    EXPECT_EQ(lib.QryLoca->FieldCount(), 0);

    // The two log queries share the log row's columns; the cache leaves the number
    // to the database.
    const char *logColumns[] = {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP", "COD_USUA",
                                "COD_PROG", "FEC_PROC", "RMT_ERRO", "RMT_THRD", "TXT_ERRO"};
    // The casts to the common base give the braced list a single element type, which it needs to
    // be deduced.
    for (TDataSet *query : {static_cast<TDataSet *>(lib.QryInsGnDloge), static_cast<TDataSet *>(lib.QryInsGnDlogeCache)}) {
        // Must stop the test on a mismatch, because the loop below indexes both the fields and the
        // column array up to 10.
        ASSERT_EQ(query->FieldCount(), 11);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(query->Fields(i)->FieldName(), QString::fromLatin1(logColumns[i]));
            EXPECT_EQ(query->Fields(i)->Name(), query->Name() + QString::fromLatin1(logColumns[i]));
        }
    }
    // The same column is set up in two opposite ways. In QryInsGnDloge the caller has to supply
    // RMT_ERRO, and it identifies the row. In the cache query it is read-only, auto-incremented
    // and left out of updates, so requiring a value there would block a post before the database
    // could assign one.
    EXPECT_TRUE(lib.QryInsGnDlogeRMT_ERRO->Required());
    EXPECT_TRUE(lib.QryInsGnDlogeRMT_ERRO->ProviderFlags() & pfInKey);
    EXPECT_FALSE(lib.QryInsGnDlogeFEC_PROC->ProviderFlags() & pfInKey);
    EXPECT_FALSE(lib.QryInsGnDlogeCacheRMT_ERRO->Required());
    EXPECT_TRUE(lib.QryInsGnDlogeCacheRMT_ERRO->ReadOnly());
    EXPECT_EQ(lib.QryInsGnDlogeCacheRMT_ERRO->AutoGenerateValue(), arAutoInc);
    EXPECT_FALSE(lib.QryInsGnDlogeCacheRMT_ERRO->ProviderFlags() & pfInUpdate);
    EXPECT_EQ(lib.QryInsGnDlogeACT_ESTA->DataType(), ftFixedChar);
    EXPECT_EQ(lib.QryInsGnDlogeTXT_ERRO->DataType(), ftMemo);
}

TEST_F(DataModuleTest, DataSetsKeepTheirStoredStatementsAndParameters)
{
    const struct
    {
        SClientDataSet *dataSet;
        const char *statement;
        const char *filter;
    } divisions[] = {
        {lib.QryPais, "select * from gn_paise", "cod_pais > 0"},
        {lib.QryDpto, "select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0", "cod_dpto > 0"},
        {lib.QryMpio, "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0",
         "cod_mpio > 0"},
        {lib.QryLoca, "select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0",
         "cod_loca > 0"},
    };
    for (const auto &d : divisions) {
        // One statement is seen through two properties: as command text it ends in a line break,
        // while as a list of lines it is a single item without one.
        EXPECT_EQ(d.dataSet->CommandText(), QString::fromLatin1(d.statement) + "\r\n");
        EXPECT_EQ(d.dataSet->SQL().Items(), QStringList(QString::fromLatin1(d.statement)));
        // The filter narrows what the statement returns. A gn_divip row with cod_dpto 0 and
        // cod_mpio 0 satisfies the QryDpto statement, yet "cod_dpto > 0" hides it.
        EXPECT_EQ(d.dataSet->Filter(), QString::fromLatin1(d.filter));
        EXPECT_TRUE(d.dataSet->Filtered());
        EXPECT_TRUE(d.dataSet->ProviderName().isEmpty());
        EXPECT_EQ(d.dataSet->RemoteServer(), nullptr);
        EXPECT_EQ(d.dataSet->Company(), 0);
        EXPECT_FALSE(d.dataSet->SAuditFields());
    }

    EXPECT_EQ(lib.QryGnDloge->ProviderName(), "DtsPGnDloge");
    EXPECT_EQ(lib.QryGnDloge->RemoteServer(), nullptr);
    const struct
    {
        // Pointing at the parameter collection lets client data sets and plain queries share one
        // table, although their classes differ.
        TParams *params;
        QList<QPair<QString, TFieldType>> expected;
    } parameters[] = {
        {&lib.QryGnDloge->Params(),
         {{"PSM_COD_EMPR", ftSmallint}, {"PIN_RMT_LOGP", ftInteger}, {"PST_COD_PROG", ftString}}},
        {&lib.QryInsGnDloge->Params(),
         {{"PSM_COD_EMPR", ftSmallint}, {"PIN_RMT_LOGP", ftInteger}, {"PST_COD_USUA", ftString},
          {"PST_COD_PROG", ftString}, {"PIN_RMT_THRD", ftInteger}}},
        {&lib.QryUpdGnDloge->Params(),
         {{"PST_TXT_ERRO", ftString}, {"PSM_COD_EMPR", ftSmallint}, {"PIN_RMT_LOGP", ftInteger},
          {"PST_COD_USUA", ftString}, {"PST_COD_PROG", ftString}, {"PDT_FEC_PROC", ftDateTime},
          {"PIN_RMT_THRD", ftInteger}}},
        {&lib.QryGnProgr->Params(), {{"PSTCODPROG", ftString}}},
        {&lib.QryInsGnDlogeCache->Params(), {}},
    };
    for (const auto &p : parameters) {
        // Equal counts are needed before the loop, which reads the expected list by the same
        // index. Parameters are matched by position, so a change of order fails as well as a
        // change of name.
        ASSERT_EQ(p.params->Count(), p.expected.size());
        for (int i = 0; i < p.params->Count(); ++i) {
            EXPECT_EQ(p.params->Items(i).Name(), p.expected[i].first);
            EXPECT_EQ(p.params->Items(i).DataType(), p.expected[i].second) << p.expected[i].first.toStdString();
            EXPECT_EQ(p.params->Items(i).ParamType(), ptInput);
        }
    }

    for (TADQuery *query : {static_cast<TADQuery *>(lib.QryInsGnDloge), static_cast<TADQuery *>(lib.QryUpdGnDloge),
                            static_cast<TADQuery *>(lib.QryGnProgr), static_cast<TADQuery *>(lib.QryInsGnDlogeCache)})
        EXPECT_EQ(query->Connection(), lib.DBGnLibre) << query->Name().toStdString();
    // Unlike the four queries above, QryTemporal starts with neither connection nor statement, so
    // both must be assigned before it can run.
    EXPECT_EQ(lib.QryTemporal->Connection(), nullptr);
    EXPECT_TRUE(lib.QryTemporal->SQL().Items().isEmpty());
    EXPECT_TRUE(lib.QryInsGnDlogeCache->CachedUpdates());
    // The condition is never true, so opening this query yields its columns and no rows. Together
    // with cached updates, that gives an empty buffer to which new log rows can be added.
    EXPECT_EQ(lib.QryInsGnDlogeCache->SQL().Items().last(), "WHERE 1 = 0");

    EXPECT_EQ(lib.DBGnLibre->DriverName(), "MSSQL");
    EXPECT_EQ(lib.DBGnLibre->ParamValue("DATABASE"), "VARNEL");
    EXPECT_EQ(lib.DBGnLibre->ParamValue("USER_NAME"), "VARNEL");
    EXPECT_TRUE(lib.DBGnLibre->ParamValue("SERVER").isEmpty());
    EXPECT_TRUE(lib.DBGnLibre->ParamValue("PASSWORD").isEmpty());
    EXPECT_FALSE(lib.DBGnLibre->LoginPrompt());
    EXPECT_FALSE(lib.DBGnLibre->STransac());
    EXPECT_EQ(lib.DBGnLibre->SIsolationLevel(), 0);
}

// The library's own connection, on a driver that records what it is sent.
class SessionTest : public ::testing::Test
{
protected:
    // Registration comes first because the connection is then given the driver by name. The log
    // callback captures this fixture and appends to its list, so statements are kept in the order
    // they are sent.
    SessionTest()
    {
        RecordingSqlDriver::registerDriver();
        // The prefix is reached through a static function and outlives the fixture. Clearing it
        // here and again in the destructor keeps a failure requested by one test from reaching
        // another, even when that test ends early.
        RecordingSqlDriver::failingPrefix().clear();
        lib.DBGnLibre->SetPhysicalDriver(RecordingSqlDriver::name());
        lib.DBGnLibre->SetStatementLog([this](const QString &statement) { sent.append(statement); });
    }
    ~SessionTest() override { RecordingSqlDriver::failingPrefix().clear(); }

    TDtmGnLibre lib{nullptr};
    QStringList sent;
};

TEST_F(SessionTest, SessionStatementsFollowTheWholeDriverNameInAnyCase)
{
    const QStringList mssql = {"SET NOCOUNT OFF", "SET DATEFORMAT dmy"};
    const QStringList oracle = {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"};
    const struct
    {
        const char *driver;
        // Statements expected on opening. An empty list still means a successful connection: the
        // recording driver stays underneath, and the driver name only selects the session
        // statements. "MSSQL2", "ORACLE" and "MSSQL " with its trailing space show that neither
        // prefixes nor padded names match.
        QStringList statements;
    } cases[] = {
        {"MSSQL", mssql}, {"mssql", mssql}, {"MsSql", mssql}, {"ORA", oracle}, {"ora", oracle},
        {"oRa", oracle},  {"MSSQL2", {}},   {"MSSQL ", {}},   {"ORACLE", {}},  {"ORA_", {}},
        {"SQLite", {}},   {"", {}},
    };
    for (const auto &c : cases) {
        // Session statements go out while the connection opens, so the list is emptied just
        // before, and the connection is closed at the end of each pass to make the next name take
        // effect on a new opening.
        sent.clear();
        lib.DBGnLibre->SetDriverName(QString::fromLatin1(c.driver));
        lib.DBGnLibre->Open();
        EXPECT_TRUE(lib.DBGnLibre->Connected()) << c.driver;
        EXPECT_EQ(sent, c.statements) << c.driver;
        lib.DBGnLibre->Close();
    }
}

TEST_F(SessionTest, AFailingSessionStatementFailsTheConnection)
{
    // Matches the second of the two MSSQL statements, so the first succeeds and the failure comes
    // midway through opening. Both appear in the list, which shows that a statement is logged even
    // when it fails, and the connection must not be left open.
    RecordingSqlDriver::failingPrefix() = QStringLiteral("SET DATEFORMAT");
    EXPECT_THROW(lib.DBGnLibre->Open(), EDatabaseError);
    EXPECT_FALSE(lib.DBGnLibre->Connected());
    EXPECT_EQ(sent, QStringList({"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}));
}

TEST_F(SessionTest, ConditionalFragmentsReachEachDialectAsItsOwnText)
{
    const QString select = lib.QryInsGnDloge->SQL().Items().join('\n');
    const struct
    {
        const char *driver;
        bool noLock;
    } selects[] = {{"MSSQL", true}, {"ORA", false}};
    // Only the driver name is changed here. The text is prepared without opening the connection,
    // so nothing is sent.
    for (const auto &c : selects) {
        lib.DBGnLibre->SetDriverName(QString::fromLatin1(c.driver));
        const QString text = lib.DBGnLibre->PreparedText(select);
        EXPECT_EQ(text.contains("FROM GN_DLOGE WITH (NOLOCK)"), c.noLock) << c.driver;
        // No brace may survive in the prepared text, as a leftover marker would reach the database
        // as part of the SQL.
        EXPECT_FALSE(text.contains("{")) << c.driver;
        EXPECT_FALSE(text.contains("{fi}", Qt::CaseInsensitive)) << c.driver;
    }

    // The update runs for real on the recording driver: the text it is sent.
    const struct
    {
        const char *driver;
        const char *concatenation;
        // A fragment that belongs to the other dialect. Its absence proves that one branch was
        // dropped, not that both were kept side by side.
        const char *other;
    } updates[] = {
        {"MSSQL", "TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) +CHAR(13)+CHAR(10) + ", "||"},
        {"ORA", "TXT_ERRO || CHR(13)||CHR(10) || ", "CAST("},
    };
    for (const auto &c : updates) {
        lib.DBGnLibre->Close();
        lib.DBGnLibre->SetDriverName(QString::fromLatin1(c.driver));
        lib.DBGnLibre->Open();
        // Discards the session statements sent by the opening, two for MSSQL and one for ORA, so
        // that the update is the only entry and can be read as the first element.
        sent.clear();
        lib.QryUpdGnDloge->ExecSQL();
        ASSERT_EQ(sent.size(), 1) << c.driver;
        EXPECT_TRUE(sent[0].startsWith("UPDATE GN_DLOGE\nSET\n")) << sent[0].toStdString();
        EXPECT_TRUE(sent[0].contains(QString::fromLatin1(c.concatenation))) << sent[0].toStdString();
        EXPECT_FALSE(sent[0].contains(QString::fromLatin1(c.other))) << sent[0].toStdString();
        EXPECT_FALSE(sent[0].contains("{")) << sent[0].toStdString();
    }
}

TEST_F(DataModuleTest, TheReportReadsThreeDataSetsUnderTheirReportNames)
{
    ASSERT_EQ(lib.RptErrores->DataSets().size(), 3u);
    const struct
    {
        TfrxDBDataset *adapter;
        // The name the report knows the adapter by, which differs from its component name:
        // frxDtsErrorres is published as CdsRptErrores. The company adapter already has its name
        // and column list while its data set is still null.
        const char *userName;
        TDataSet *dataSet;
        QStringList fields;
    } adapters[] = {
        {lib.frxDtsErrorres, "CdsRptErrores", lib.CdsRptErrores, {"TXT_ERRO"}},
        {lib.frxDtsGnEmpre, "QryGnEmpre", nullptr, {"NOM_EMPR", "NIT_EMPR", "PAI_EMPR", "BMP_REPO"}},
        {lib.frxDtsGnDloge, "QryGnDloge", lib.QryGnDloge,
         {"COD_EMPR", "RMT_LOGP", "COD_USUA", "COD_PROG", "FEC_PROC", "RMT_ERRO", "TXT_ERRO"}},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &a = adapters[i];
        EXPECT_EQ(lib.RptErrores->DataSets()[i], a.adapter);
        EXPECT_EQ(a.adapter->UserName(), QString::fromLatin1(a.userName));
        EXPECT_EQ(a.adapter->DataSet(), a.dataSet);
        EXPECT_EQ(a.adapter->FieldAliases(), a.fields);
        EXPECT_FALSE(a.adapter->CloseDataSource());
        EXPECT_FALSE(a.adapter->BCDToCurrency());
    }

    // The list's lines through its adapter, which never closes the list.
    lib.InicLog();
    // The two calls format differently: a number and a text become the number in bold, two spaces
    // and the text, so 7 and "uno" give "<b>7</b>  uno", while the second call stores "dos" as it
    // is.
    lib.GrabarLogCli(Variant(7), QStringLiteral("uno"));
    lib.GrabarLogQ2Cli(QStringLiteral("dos"));
    TfrxDataSet &lines = *lib.frxDtsErrorres;
    EXPECT_EQ(lines.RecordCount(), 2);
    // Column lookup ignores case, since the alias is stored as TXT_ERRO.
    EXPECT_TRUE(lines.HasField("txt_erro"));
    EXPECT_FALSE(lines.HasField("OTRO"));
    lines.First();
    EXPECT_EQ(lines.Value("TXT_ERRO").toString(), "<b>7</b>  uno");
    lines.Next();
    EXPECT_EQ(lines.DisplayText("TXT_ERRO"), "dos");
    // With two lines, this second step moves past the last one, which is what sets the end flag.
    lines.Next();
    EXPECT_TRUE(lines.Eof());
    EXPECT_TRUE(lib.CdsRptErrores->Active());

    // A company data set that goes before the adapter leaves it empty, not dangling.
    {
        // Declared inside the block so that it is destroyed at the closing brace while the adapter
        // still refers to it; the checks after the block depend on that.
        TClientDataSet company(nullptr);
        company.FieldDefs().Add("NOM_EMPR", ftFixedChar, 80);
        company.FieldDefs().Add("COD_EMPR", ftSmallint);
        company.CreateDataSet();
        company.Append();
        company.FieldByName("NOM_EMPR")->SetAsString("VARNEL");
        company.Post();
        lib.frxDtsGnEmpre->SetDataSet(&company);
        EXPECT_EQ(lib.frxDtsGnEmpre->Value("NOM_EMPR").toString(), "VARNEL");
        // The data set does have this column, but the adapter's list of aliases does not, so the
        // aliases decide what the report can see.
        EXPECT_FALSE(lib.frxDtsGnEmpre->HasField("COD_EMPR"));
    }
    EXPECT_EQ(lib.frxDtsGnEmpre->DataSet(), nullptr);
    EXPECT_TRUE(lib.frxDtsGnEmpre->Eof());
    EXPECT_FALSE(lib.frxDtsGnEmpre->Value("NOM_EMPR").isValid());
}

TEST(DataModuleLifetime, ANewInstanceStartsWithEmptyFields)
{
    ASSERT_NE(Application, nullptr);
    // The application becomes the owner here, so the instance can be found by name through it. The
    // fields are then given values unlike their defaults, because the second instance may be
    // placed in the memory the first one released, where a field left uninitialised could show an
    // old value.
    TDtmGnLibre *first = CreateComponent<TDtmGnLibre>(Application);
    first->gStTituloRpt = "Reporte de Inconsistencias Liquidador por Reintegro.";
    first->gStCodProg = "VReinpay";
    first->gStCodUsua = "ADMIN";
    first->gSmCodigoEmpresa = 3;
    first->gBoIndErro = true;
    delete first;

    TDtmGnLibre *second = CreateComponent<TDtmGnLibre>(Application);
    // Finding the second instance under this name also shows that the deleted one is no longer
    // registered with the application.
    EXPECT_EQ(Application->FindComponent("DtmGnLibre"), second);
    EXPECT_TRUE(second->gStTituloRpt.isEmpty());
    EXPECT_TRUE(second->gStCodProg.isEmpty());
    EXPECT_TRUE(second->gStCodUsua.isEmpty());
    EXPECT_TRUE(second->gStRptDefinicion.isEmpty());
    EXPECT_EQ(second->gSmCodigoEmpresa, 0);
    EXPECT_FALSE(second->gBoIndErro);
    EXPECT_FALSE(second->gBoBanderasAbierto);
    EXPECT_FALSE(second->gBoArchivoAbierto);
    EXPECT_EQ(second->gQrTemporalB, nullptr);
    EXPECT_EQ(second->gDtsProvider, nullptr);
    EXPECT_EQ(second->gDtFecProc, 0.0);
    EXPECT_EQ(second->gInRmtLogP, 0);
    EXPECT_EQ(second->gInRmtThrd, 0);
    EXPECT_TRUE(second->gDataIB.IsEmpty());
    EXPECT_FALSE(second->gTxArcErro.IsOpen());
    EXPECT_FALSE(second->gTxArcBand.IsOpen());
    delete second;
    // Deleting an instance directly must also remove it from its owner, otherwise the application
    // would keep a pointer to freed memory.
    EXPECT_EQ(Application->FindComponent("DtmGnLibre"), nullptr);
}

} // namespace
