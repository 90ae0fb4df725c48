/*
 * Checks a data module of client data sets in two stages: first its design-time shape, read from
 * the components while they are closed, then what they return when opened through a module server
 * on demo data. The fixture builds the application and the data module before a test body runs,
 * while the process form, which brings the server connection, is created only by the tests that
 * need it. A data set can reach the server once that form exists, so the opening tests create the
 * form first, then set parameters or text, then open.
 */
#include "settlement/DReinpay.h"

#include "tests/support/DemoDatabaseFolder.h"

#include "tests/support/ContractQuery.h"

#include "platform/data/Fields.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

// The process form as far as the data module sees it: a form named FrmReinpay that
// owns the connection DCOMCnction to the module's own server.
class TFrmReinpayConnection : public TForm
{
public:
    // The connection gets the form as its owner, so deleting the form also deletes the connection.
    // The names are set by hand because no form resource is loaded here.
    explicit TFrmReinpayConnection(TComponent *owner) : TForm(owner)
    {
        SetName(QStringLiteral("FrmReinpay"));
        DCOMCnction = new SDCOMConnection(this);
        DCOMCnction->SetName(QStringLiteral("DCOMCnction"));
        DCOMCnction->SetServerNameProperty(QStringLiteral("VReinpay.VReinpayDmr"));
    }
    SDCOMConnection *DCOMCnction;
};

class DReinpayTest : public ::testing::Test
{
protected:
    // The order matters: the application has to exist before it can take a dialog service or
    // create a form, and the service is in place before the data module's constructor runs.
    // CreateForm fills the global DtmReinpay that the tests read.
    void SetUp() override
    {
        TApplication::Create();
        Application->SetDialogService(std::make_unique<TScriptedDialogService>());
        Application->CreateForm(DtmReinpay);
    }
    void TearDown() override
    {
        TApplication::Destroy();
        // Destroying the application does not touch this global, so it is cleared by hand;
        // otherwise it would keep the address of the old module until the next SetUp.
        DtmReinpay = nullptr;
    }

    void CreateProcessForm() { Application->CreateForm(Form); }

    // The data sets of the module in creation order, fields left out.
    static QStringList NonFieldComponents()
    {
        QStringList names;
        // Persistent fields are components of the module too and would swamp the list. What passes
        // the filter is more than data sets: the data source DtsNmContr and the PDF export are
        // listed as well.
        for (int i = 0; i < DtmReinpay->ComponentCount(); ++i) {
            TComponent *component = DtmReinpay->Components(i);
            if (!dynamic_cast<TField *>(component))
                names << component->Name();
        }
        return names;
    }

    // Compares the type of the existing field objects with the column definitions, matched by
    // name. Sized text types count as interchangeable; other types must be identical. The loop
    // runs over the fields, so a column without a field, such as the repeated reg_sala_1, is not
    // checked, and a data set without fields passes trivially.
    static void ExpectPacketTypesMatchFields(const TDataSet &dataSet)
    {
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField *field = dataSet.Fields(i);
            const TFieldDef &def = dataSet.FieldDefs().Find(field->FieldName());
            if (IsSizedTextType(field->DataType()))
                EXPECT_TRUE(IsSizedTextType(def.DataType)) << field->FieldName().toStdString();
            else
                EXPECT_EQ(def.DataType, field->DataType()) << field->FieldName().toStdString();
        }
    }

    // The contract query names reg_sala and fec_pose twice; the provider has to answer
    // the repeated columns under names of their own for the packet to load.
    TComApartment apartment;
    // Declared after the apartment, so it is built after it and destroyed before it. Both exist
    // before SetUp runs.
    DemoDatabaseFolder folder;
    // Null until CreateProcessForm runs, so a test has to call that before it reads DCOMCnction.
    TFrmReinpayConnection *Form = nullptr;
};

TEST_F(DReinpayTest, NineComponentsInCreationOrderWithTheirProvidersAndParameters)
{
    // The comparison includes the order, so moving a component's creation in the module fails here
    // even when nothing is missing.
    EXPECT_EQ(NonFieldComponents(), QStringList({"QryNmContr", "DtsNmContr", "QryGnEmpre", "QryNmPrototipo",
                                                 "QryNmTprot", "QryNmConce", "QryTemporal", "frxPDFExport1",
                                                 "QryPrototipos"}));
    const struct
    {
        SClientDataSet *dataSet;
        const char *provider;
        QStringList params; // name:type
        // Counts persistent fields, which exist without opening. QryTemporal has none, because its
        // columns depend on the statement it is given at run time.
        int fields;
    } cases[] = {
        {DtmReinpay->QryNmContr, "DtsPNmContr", {}, 103},
        {DtmReinpay->QryGnEmpre, "DtsPGnEmpre", {"PSMCOD_EMPR:Integer"}, 4},
        {DtmReinpay->QryNmPrototipo, "DtsPNmPrototipo", {"CODEMPR:Smallint"}, 2},
        {DtmReinpay->QryNmTprot, "DtsPNmTprot", {"COD_EMPR:Smallint", "COD_PROT:Smallint"}, 2},
        {DtmReinpay->QryNmConce, "DtsPNmConce", {"PCODEMPR:Integer"}, 2},
        {DtmReinpay->QryTemporal, "DtsPTemporal", {}, 0},
        {DtmReinpay->QryPrototipos, "DtsPNmPrototipos", {"PCODEMPR:Smallint"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataSet->Name().toStdString());
        EXPECT_EQ(c.dataSet->ProviderName(), c.provider);
        // Parameters are flattened to "name:type" in their own order, for example
        // "COD_EMPR:Smallint" then "COD_PROT:Smallint", so a swap of the two fails as well as a
        // changed type.
        QStringList params;
        for (int i = 0; i < c.dataSet->Params().Count(); ++i) {
            const TParam &param = c.dataSet->Params()[i];
            EXPECT_EQ(param.ParamType(), ptInput);
            params << param.Name() + ":" + FieldTypeName(param.DataType());
        }
        EXPECT_EQ(params, c.params);
        EXPECT_EQ(c.dataSet->FieldCount(), c.fields);
        EXPECT_FALSE(c.dataSet->Active());
        EXPECT_EQ(c.dataSet->Company(), 0);
        EXPECT_TRUE(c.dataSet->SAuditFields());
    }
    EXPECT_EQ(DtmReinpay->DtsNmContr->DataSet(), DtmReinpay->QryNmContr);
    // An exact match, including the CRLF line ends and the one after the last line.
    EXPECT_EQ(DtmReinpay->QryNmPrototipo->CommandText(),
              "select cod_prot, nom_prot\r\nfrom nm_tprot\r\nwhere cod_empr = :CODEMPR\r\nand tip_prot = 'P'\r\n");
    EXPECT_TRUE(DtmReinpay->QryTemporal->CommandText().isEmpty());
    EXPECT_TRUE(DtmReinpay->QryPrototipos->CommandText().isEmpty());
    EXPECT_EQ(DtmReinpay->frxPDFExport1->Quality, 95);
    EXPECT_EQ(DtmReinpay->frxPDFExport1->Author, "FastReport");
}

// The error report's preview writes PDF files with the data module's export settings.
TEST_F(DReinpayTest, ThePdfExportIsTheOneThePreviewsWriteWith)
{
    const TfrxPDFExport *component = TfrxPDFExport::Current();
    // Compares addresses, not settings: the current export has to be this very component. A
    // mismatch ends the test before the pointer is read below.
    ASSERT_EQ(component, DtmReinpay->frxPDFExport1);
    EXPECT_EQ(component->Author, "FastReport");
    EXPECT_EQ(component->Subject, "FastReport PDF export");
    EXPECT_EQ(component->Quality, 95);
    EXPECT_FALSE(component->OverwritePrompt);
    EXPECT_EQ(component->ProtectionFlags,
              TfrxPDFExport::ePrint | TfrxPDFExport::eModify | TfrxPDFExport::eCopy | TfrxPDFExport::eAnnot);
}

TEST_F(DReinpayTest, DataSetsAreBoundToTheProcessFormsConnectionWhileTheFormExists)
{
    // These pointers stay good across the three phases below, since the data sets belong to the
    // data module and not to the form that is created and deleted.
    const SClientDataSet *dataSets[] = {DtmReinpay->QryNmContr, DtmReinpay->QryGnEmpre, DtmReinpay->QryNmPrototipo,
                                        DtmReinpay->QryNmTprot, DtmReinpay->QryNmConce, DtmReinpay->QryTemporal,
                                        DtmReinpay->QryPrototipos};
    for (const SClientDataSet *dataSet : dataSets)
        EXPECT_EQ(dataSet->RemoteServer(), nullptr) << dataSet->Name().toStdString();

    CreateProcessForm();
    for (const SClientDataSet *dataSet : dataSets)
        EXPECT_EQ(dataSet->RemoteServer(), Form->DCOMCnction) << dataSet->Name().toStdString();

    // The connection goes with its form, so a data set that kept its RemoteServer would point at a
    // deleted object. The loop after this expects the link to be cleared.
    delete Form;
    for (const SClientDataSet *dataSet : dataSets)
        EXPECT_EQ(dataSet->RemoteServer(), nullptr) << dataSet->Name().toStdString();
}

// The select list of the design-time text names the persistent fields in their order,
// then reg_sala again, fec_pose and res_pose.
TEST_F(DReinpayTest, ContractFieldsFollowTheSelectListOfTheDesignTimeStatement)
{
    const QString text = DtmReinpay->QryNmContr->CommandText();
    // indexOf gives -1 when the clause is not found, and the assertion then stops the test before
    // that position is used to cut the text.
    const qsizetype from = text.indexOf("from bi_emple a, nm_contr b, nm_gprot c, nm_pares d, nm_disrf e");
    ASSERT_GT(from, 0);
    QStringList columns;
    // Skips the six letters of "select" and takes the text up to the from clause. Splitting at
    // commas works only while no column is an expression that contains one.
    for (QString column : text.mid(6, from - 6).split(',')) {
        column = column.trimmed();
        // Drops the table alias: in "a.cod_empl" the dot is at 1, so the text from 2 on is kept.
        // Without a dot indexOf gives -1, the cut starts at 0 and "ant_fij1" stays whole.
        columns << column.mid(column.indexOf('.') + 1);
    }
    // 103 persistent fields plus the three trailing columns. Asserted, because the loop below
    // indexes this list.
    ASSERT_EQ(columns.size(), 106);
    EXPECT_EQ(columns.mid(103), QStringList({"reg_sala", "fec_pose", "res_pose"}));
    ASSERT_EQ(DtmReinpay->QryNmContr->FieldCount(), 103);
    for (int i = 0; i < 103; ++i) {
        const TField *field = DtmReinpay->QryNmContr->Fields(i);
        EXPECT_EQ(field->FieldName(), columns[i]);
        EXPECT_EQ(field->Name(), "QryNmContr" + columns[i]);
        // A label equal to the field name is taken as a label that was not set.
        EXPECT_NE(field->DisplayLabel(), field->FieldName()) << "no Spanish label: " << columns[i].toStdString();
    }
    // The name must directly follow a comma and a space, so "b.ant_fij1" does not match; the word
    // boundary keeps a longer name such as "ant_fij10" from matching.
    for (const char *unprefixed : {"ant_fij1", "ant_fij2", "ant_fij3"})
        EXPECT_TRUE(QRegularExpression(QString(", %1\\b").arg(unprefixed)).match(text).hasMatch()) << unprefixed;

    // The joins, in order.
    const QString joins = text.mid(from).simplified();
    // The text was reduced to single spaces, so line breaks in the statement do not matter.
    // Matching the end also rules out a further condition or an order by after the joins.
    EXPECT_TRUE(joins.endsWith(
        "where a.cod_empr = b.cod_empr and a.cod_empl = b.cod_empl and b.ind_acti <> 'I' and b.cod_empr = c.cod_empr "
        "and b.cod_gpro = c.cod_gpro and c.cod_empr = d.cod_empr and c.cod_pare = d.cod_pare and b.cod_empr = e.cod_empr "
        "and b.cod_empl = e.cod_empl and b.nro_cont = e.nro_cont"))
        << joins.toStdString();

    const struct
    {
        TField *field;
        const char *name;
        TFieldType type;
        const char *label;
    } read[] = {
        {DtmReinpay->QryNmContrnro_cont, "nro_cont", ftString, "Nro. Contrato"},
        {DtmReinpay->QryNmContrcod_empl, "cod_empl", ftFloat, "Identificación"},
        {DtmReinpay->QryNmContrsue_basi, "sue_basi", ftFloat, "Sueldo Básico"},
        {DtmReinpay->QryNmContrsue_ante, "sue_ante", ftFloat, "Sueldo Anterior"},
        {DtmReinpay->QryNmContrcon_fij1, "con_fij1", ftFloat, "Concepto Fijo 1"},
        {DtmReinpay->QryNmContrcon_fij2, "con_fij2", ftFloat, "Concepto Fijo 2"},
        {DtmReinpay->QryNmContrcon_fij3, "con_fij3", ftFloat, "Concepto Fijo 3"},
        {DtmReinpay->QryNmContrfec_suel, "fec_suel", ftDateTime, "Fecha Sueldo"},
    };
    for (const auto &r : read) {
        ASSERT_NE(r.field, nullptr) << r.name;
        EXPECT_EQ(r.field->FieldName(), r.name);
        EXPECT_EQ(r.field->DataType(), r.type) << r.name;
        EXPECT_EQ(r.field->DisplayLabel(), QString::fromUtf8(r.label));
    }
    EXPECT_EQ(DtmReinpay->QryNmContrnro_cont->Size(), 12);
}

TEST_F(DReinpayTest, EveryDataSetOpensOnTheModuleServerWithItsParameters)
{
    CreateProcessForm();
    const auto set = [](SClientDataSet *dataSet, const char *name, int value) {
        dataSet->Params().ParamByName(name).SetAsInteger(value);
    };
    const struct
    {
        SClientDataSet *dataSet;
        // Held as a function so that the values are set when the case's turn comes. QryGnEmpre
        // stands in two cases, with 1 and 3; set up front, the later value would serve both.
        std::function<void()> parameters;
        int rows;
    } cases[] = {
        {DtmReinpay->QryGnEmpre, [&] { set(DtmReinpay->QryGnEmpre, "PSMCOD_EMPR", 1); }, 1},
        {DtmReinpay->QryGnEmpre, [&] { set(DtmReinpay->QryGnEmpre, "PSMCOD_EMPR", 3); }, 0},
        {DtmReinpay->QryNmPrototipo, [&] { set(DtmReinpay->QryNmPrototipo, "CODEMPR", 1); }, 2},
        {DtmReinpay->QryNmPrototipo, [&] { set(DtmReinpay->QryNmPrototipo, "CODEMPR", 2); }, 1},
        {DtmReinpay->QryNmTprot, [&] { set(DtmReinpay->QryNmTprot, "COD_EMPR", 1); set(DtmReinpay->QryNmTprot, "COD_PROT", 2); }, 1},
        // A payroll prototype is no settlement prototype.
        {DtmReinpay->QryNmTprot, [&] { set(DtmReinpay->QryNmTprot, "COD_EMPR", 1); set(DtmReinpay->QryNmTprot, "COD_PROT", 10); }, 0},
        {DtmReinpay->QryNmConce, [&] { set(DtmReinpay->QryNmConce, "PCODEMPR", 1); }, 3},
        {DtmReinpay->QryPrototipos, [&] { set(DtmReinpay->QryPrototipos, "PCODEMPR", 1); }, 2},
        {DtmReinpay->QryPrototipos, [&] { set(DtmReinpay->QryPrototipos, "PCODEMPR", 2); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataSet->Name().toStdString());
        // The data set may still be open from the previous case, and new parameter values take
        // effect with the next opening.
        c.dataSet->Close();
        c.parameters();
        c.dataSet->Open();
        EXPECT_EQ(c.dataSet->RecordCount(), c.rows);
        // The same counts as the persistent fields at design time: opening must not add or drop
        // one.
        EXPECT_EQ(c.dataSet->FieldCount(), c.dataSet == DtmReinpay->QryGnEmpre ? 4 : 2);
        ExpectPacketTypesMatchFields(*c.dataSet);
    }

    // The table's last case left COD_PROT at 10, which gives no rows, so the data set is reopened
    // with 2 before its name is read.
    DtmReinpay->QryNmTprot->Close();
    set(DtmReinpay->QryNmTprot, "COD_EMPR", 1);
    set(DtmReinpay->QryNmTprot, "COD_PROT", 2);
    DtmReinpay->QryNmTprot->Open();
    EXPECT_EQ(DtmReinpay->QryNmTprotnom_prot->AsString().trimmed(), "LIQUIDACION DEFINITIVA");

    DtmReinpay->QryPrototipos->Close();
    set(DtmReinpay->QryPrototipos, "PCODEMPR", 1);
    DtmReinpay->QryPrototipos->Open();
    // Depends on row order as well as content: 10 has to come before 11.
    EXPECT_EQ(DtmReinpay->QryPrototiposCOD_PROT->AsInteger(), 10);
    DtmReinpay->QryPrototipos->Next();
    EXPECT_EQ(DtmReinpay->QryPrototiposCOD_PROT->AsInteger(), 11);
}

// The statement the run sends for one employee, as it stands in the form (fec_pose
// twice, ant_fij1..3 unprefixed).
TEST_F(DReinpayTest, ContractQueryOfOneEmployeeKeepsIdentificationsAbove2To31)
{
    CreateProcessForm();
    // The design-time statement: every active contract with all its rows.
    // The select list names reg_sala twice; the repeated column travels as reg_sala_1,
    // which has no persistent field.
    DtmReinpay->QryNmContr->Open();
    EXPECT_EQ(DtmReinpay->QryNmContr->RecordCount(), 8);
    ExpectPacketTypesMatchFields(*DtmReinpay->QryNmContr);

    const struct
    {
        int company;
        // Kept as text because 3012345678 exceeds 2147483647, the largest signed 32-bit value.
        const char *employee;
        int rows;
        double firstSalary;
    } cases[] = {
        {1, "3012345678", 1, 4500000.0},
        {1, "79456123", 2, 2800000.50},
        {1, "5234567890", 0, 0.0}, // its only contract is inactive
        {2, "3012345678", 0, 0.0},
    };
    SClientDataSet &contracts = *DtmReinpay->QryNmContr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.employee);
        contracts.Close();
        // Replaces the design-time statement. Without the clearing, the new lines would be
        // appended to the old text.
        contracts.SQL().Clear();
        for (const QString &line : contractQueryLines(c.company, QString::fromLatin1(c.employee)))
            contracts.SQL().Add(line);
        contracts.Open();
        ASSERT_EQ(contracts.RecordCount(), c.rows);
        // Runs before the empty cases are skipped, so the column types are checked for a result
        // without rows too.
        ExpectPacketTypesMatchFields(contracts);
        if (c.rows == 0)
            continue;
        contracts.First();
        // The field is a floating-point one, so this also shows that its text form has all ten
        // digits, with no exponent, decimals or wrap-around.
        EXPECT_EQ(DtmReinpay->QryNmContrcod_empl->AsString(), c.employee);
        EXPECT_EQ(DtmReinpay->QryNmContrsue_basi->AsFloat(), c.firstSalary);
        EXPECT_GT(DtmReinpay->QryNmContrfec_suel->AsDateTime(), 0.0);
    }
}

TEST_F(DReinpayTest, RejectedStatementsReachTheCallerAndTextParametersStayValues)
{
    CreateProcessForm();
    SClientDataSet &temporal = *DtmReinpay->QryTemporal;
    temporal.SetCommandText("SELECT FEC_DEJA FROM NM_SENRE WHERE COD_EMPR = 1 AND NRO_CONT = :PSTNRO_CONT "
                            "AND COD_EMPL = 79456123");
    // Created once; the loop below changes only the value and reopens.
    temporal.Params().CreateParam(ftString, "PSTNRO_CONT", ptInput);
    const struct
    {
        const char *contract;
        // The second value would match a row if it were pasted into the statement as a quoted
        // literal, since its OR would become part of the condition. As a parameter it is one long
        // contract number that no row has.
        int rows;
    } values[] = {{"000000000201", 1}, {"000000000201' OR '1'='1", 0}, {"", 0}};
    for (const auto &v : values) {
        temporal.Close();
        temporal.Params().ParamByName("PSTNRO_CONT").SetAsString(QString::fromLatin1(v.contract));
        temporal.Open();
        EXPECT_EQ(temporal.RecordCount(), v.rows) << v.contract;
    }

    const struct
    {
        SClientDataSet *dataSet;
        const char *commandText;
    } rejected[] = {
        {DtmReinpay->QryTemporal, "SELECT NO_EXISTE FROM NM_SENRE"},
        {DtmReinpay->QryTemporal, "DELETE FROM NM_SENRE"},
        {DtmReinpay->QryNmContr, "select * from nm_contr where"},
        // The base prototypes come only from the server's own statement.
        {DtmReinpay->QryPrototipos, "SELECT * FROM GN_EMPRE"},
    };
    for (const auto &r : rejected) {
        r.dataSet->Close();
        r.dataSet->SetCommandText(QString::fromLatin1(r.commandText));
        // Only the opening is expected to throw; setting the text happens outside the check. The
        // data set must also be left closed afterwards.
        EXPECT_THROW(r.dataSet->Open(), EDatabaseError) << r.commandText;
        EXPECT_FALSE(r.dataSet->Active());
    }
    temporal.Close();
    temporal.SetCommandText("SELECT COUNT(*) AS FILAS FROM NM_SENRE");
    // The parameter made above is still in the list, and the counting statement has none.
    temporal.Params().Clear();
    temporal.Open();
    // An error from the DELETE would not prove that the rows survived, so they are counted. The
    // field comes from the statement's own column, as QryTemporal has no persistent ones.
    EXPECT_EQ(temporal.Fields(0)->AsInteger(), 7) << "the register lost rows";
}

} // namespace
