/*
 * Opens the providers of one server from client data sets and checks the rows, the column types
 * and the errors that come back. The fixture connects to the server over the demonstration data. A
 * test then attaches a data set to that connection, names a provider where the data set has none
 * of its own, sets the parameters and opens it. New parameter values take effect at the next
 * opening, so a data set is closed before they change.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/DemoDatabaseFolder.h"

#include "servers/common/ServerFaults.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Used both to connect and to aim the injected fault of the last test, so the two cannot drift
// apart.
const QString ServerName = QStringLiteral("VReinpay.VReinpayDmr");

// The providers of the module's own server, opened as the module's data sets open them.
class ProveedoresTest : public ::testing::Test
{
protected:
    ProveedoresTest()
    {
        connection.SetServerNameProperty(ServerName);
        connection.Open();
    }
    // Injected faults are held outside the fixture. Clearing them here keeps one from failing the
    // tests that follow, even if its own test ended early.
    ~ProveedoresTest() override { ServerFaults::clearAll(); }

    // Each persistent field finds a column of its kind in the packet: the same type, or
    // for texts a fixed or varying text of the same width.
    static void ExpectPacketTypesMatchFields(const TDataSet &dataSet)
    {
        // Needs an open data set, because the column definitions it compares with come from the
        // packet.
        for (int i = 0; i < dataSet.FieldCount(); ++i) {
            const TField *field = dataSet.Fields(i);
            // Looked up by name, so the order of the columns in the packet does not matter.
            const TFieldDef &def = dataSet.FieldDefs().Find(field->FieldName());
            if (IsSizedTextType(field->DataType())) {
                EXPECT_TRUE(IsSizedTextType(def.DataType)) << field->FieldName().toStdString();
                EXPECT_EQ(def.Size, field->Size()) << field->FieldName().toStdString();
            } else {
                EXPECT_EQ(def.DataType, field->DataType()) << field->FieldName().toStdString();
            }
        }
    }

    // The apartment is made first and destroyed last, so it spans the whole life of the
    // connection. The folder also exists before the constructor's body opens the server, and lib
    // goes before the connection its data sets use.
    TComApartment apartment;
    DemoDatabaseFolder folder;
    SDCOMConnection connection{nullptr};
    TDtmGnLibre lib{nullptr};
};

TEST_F(ProveedoresTest, LogRowsOfACompanyAndSessionInTheOrderTheyWereWritten)
{
    TDataSet &log = *lib.QryGnDloge;
    lib.QryGnDloge->SetRemoteServer(&connection);
    // An unassigned program leaves that filter out, and "vreinpay" in lower case finds the same
    // two rows. Another program, session or company finds none, which shows that each of the three
    // values takes part in the filter.
    const struct
    {
        qint16 company;
        int session;
        Variant program;
        int rows;
    } cases[] = {
        {1, 1, Variant(), 2},
        {1, 1, Variant("vreinpay"), 2},
        {1, 1, Variant("OTRO"), 0},
        {1, 2, Variant(), 0},
        {2, 1, Variant(), 0},
    };
    for (const auto &c : cases) {
        log.Close();
        lib.QryGnDloge->Params().ParamByName("PSM_COD_EMPR").SetAsSmallInt(c.company);
        lib.QryGnDloge->Params().ParamByName("PIN_RMT_LOGP").SetAsInteger(c.session);
        lib.QryGnDloge->Params().ParamByName("PST_COD_PROG").SetValue(c.program);
        log.Open();
        EXPECT_EQ(log.RecordCount(), c.rows) << c.company << "/" << c.session << " " << VarToStr(c.program).toStdString();
        ExpectPacketTypesMatchFields(log);
    }

    log.Close();
    lib.QryGnDloge->Params().ParamByName("PSM_COD_EMPR").SetAsSmallInt(1);
    lib.QryGnDloge->Params().ParamByName("PIN_RMT_LOGP").SetAsInteger(1);
    // A cleared parameter is the other way to ask for all programs.
    lib.QryGnDloge->Params().ParamByName("PST_COD_PROG").Clear();
    log.Open();
    ASSERT_EQ(log.RecordCount(), 2);
    log.First();
    const int first = lib.QryGnDlogeRMT_ERRO->AsInteger();
    EXPECT_TRUE(lib.QryGnDlogeTXT_ERRO->AsString().endsWith("no tiene prima extralegal definida."));
    EXPECT_EQ(lib.QryGnDlogeCOD_USUA->AsString().trimmed(), "ADMIN");
    log.Next();
    // The row number grows with each line written, so a greater number on the second row proves
    // the order.
    EXPECT_GT(lib.QryGnDlogeRMT_ERRO->AsInteger(), first);
    EXPECT_TRUE(lib.QryGnDlogeTXT_ERRO->AsString().endsWith("Sin novedades de vacaciones en el periodo."));
}

TEST_F(ProveedoresTest, CompanyRowWithTheFieldsOfTheReportHeader)
{
    SClientDataSet company(nullptr);
    company.SetName("QryGnEmpre");
    company.SetProviderName("DtsPGnEmpre");
    company.SetRemoteServer(&connection);
    company.Params().CreateParam(ftSmallint, "PSMCOD_EMPR", ptInput);
    // Declared by hand so that the check below has types of its own to compare. Fields made from
    // the packet itself would agree with it in any case.
    const struct
    {
        const char *name;
        TFieldType type;
        int size;
    } fields[] = {{"NOM_EMPR", ftFixedChar, 80}, {"NIT_EMPR", ftFloat, 0}, {"PAI_EMPR", ftSmallint, 0},
                  {"BMP_REPO", ftBlob, 0}};
    for (const auto &f : fields) {
        // Name and size are set before the field joins the data set, which is still closed at this
        // point.
        auto *field = new TField(&company, f.type);
        field->SetFieldName(QString::fromLatin1(f.name));
        field->SetSize(f.size);
        field->SetDataSet(&company);
    }

    company.Params().ParamByName("PSMCOD_EMPR").SetAsSmallInt(1);
    company.Open();
    ASSERT_EQ(company.RecordCount(), 1);
    ExpectPacketTypesMatchFields(company);
    EXPECT_EQ(company.FieldByName("NOM_EMPR")->AsString().trimmed(), "VARNEL DEMOSTRACION S.A.");
    EXPECT_EQ(company.FieldByName("NIT_EMPR")->AsFloat(), 900123456.0);
    EXPECT_EQ(company.FieldByName("PAI_EMPR")->AsInteger(), 57);
    // The first four bytes of a PNG picture. The escape ends after 89 because P is not a
    // hexadecimal digit.
    EXPECT_TRUE(company.FieldByName("BMP_REPO")->AsBytes().startsWith("\x89PNG"));

    company.Close();
    company.Params().ParamByName("PSMCOD_EMPR").SetAsSmallInt(2);
    company.Open();
    ASSERT_EQ(company.RecordCount(), 1);
    // A company without a picture gives a null, which the report header has to expect.
    EXPECT_TRUE(company.FieldByName("BMP_REPO")->IsNull());

    company.Close();
    // An unknown company is not an error: the data set opens with no rows.
    company.Params().ParamByName("PSMCOD_EMPR").SetAsSmallInt(99);
    company.Open();
    EXPECT_EQ(company.RecordCount(), 0);
}

TEST_F(ProveedoresTest, TemporalRunsTheClientsStatementWithItsParameters)
{
    // The political divisions: their own statements and filters, typed as stored.
    for (SClientDataSet *division : {lib.QryPais, lib.QryDpto, lib.QryMpio, lib.QryLoca}) {
        division->SetRemoteServer(&connection);
        // The four data sets share one provider, which runs whatever select the client sends, so
        // each result depends on the data set's own statement.
        division->SetProviderName("DtsPTemporal");
        division->Open();
        EXPECT_GT(division->RecordCount(), 0) << division->Name().toStdString();
        ExpectPacketTypesMatchFields(*division);
    }

    SClientDataSet query(nullptr);
    query.SetName("CdsTmp");
    query.SetProviderName("DtsPTemporal");
    query.SetRemoteServer(&connection);
    // The name after the colon must be the one given to CreateParam on the next line, since that
    // is how the value finds its place.
    query.SetCommandText("SELECT nom_pais FROM gn_paise WHERE cod_pais = :PSMCOD_PAIS");
    query.Params().CreateParam(ftSmallint, "PSMCOD_PAIS", ptInput).SetAsSmallInt(57);
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_FALSE(query.FieldByName("nom_pais")->AsString().isEmpty());

    // A parameter's text stays a value: it never becomes part of the statement.
    query.Close();
    // As a value this text equals no country code, so no row comes back. Pasted into the
    // statement, its OR 1=1 would be true for each row and return all the countries.
    query.Params().ParamByName("PSMCOD_PAIS").SetAsString("57 OR 1=1");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 0);
}

TEST_F(ProveedoresTest, BadRequestsFailAsDataAccessErrorsAndChangeNothing)
{
    // Counted straight from the database file, not through a provider. The count must be above
    // zero, or a deletion that went through would not show in the comparison at the end.
    const int countries = folder.value("SELECT COUNT(*) FROM gn_paise").toInt();
    ASSERT_GT(countries, 0);
    // The four refusals are a statement that is not a select, a table that does not exist, a
    // provider the server does not have, and a provider that does not accept a statement from the
    // client.
    const struct
    {
        const char *provider;
        const char *commandText;
    } cases[] = {
        {"DtsPTemporal", "DELETE FROM gn_paise"},
        {"DtsPTemporal", "SELECT * FROM NO_EXISTE"},
        {"DtsPNoExiste", "SELECT * FROM gn_paise"},
        {"DtsPGnEmpre", "SELECT * FROM gn_paise"},
    };
    for (const auto &c : cases) {
        SClientDataSet query(nullptr);
        query.SetProviderName(QString::fromLatin1(c.provider));
        query.SetRemoteServer(&connection);
        query.SetCommandText(QString::fromLatin1(c.commandText));
        EXPECT_THROW(query.Open(), EDatabaseError) << c.provider << ": " << c.commandText;
        // A failed opening leaves the data set closed, not half open.
        EXPECT_FALSE(query.Active());
    }
    EXPECT_EQ(folder.value("SELECT COUNT(*) FROM gn_paise").toInt(), countries);

    // Set only after the cases above, which need the server to answer by itself. From here on its
    // AS_GetRecords call fails with this message.
    ServerFaults::set(ServerName, "AS_GetRecords", ServerFault{{}, {}, QStringLiteral("Servidor caído"), 0, false});
    lib.QryGnDloge->SetRemoteServer(&connection);
    try {
        lib.QryGnDloge->Open();
        ADD_FAILURE() << "opened";
    } catch (const EDatabaseError &error) {
        // The server's message reaches the client word for word, accent included, with nothing put
        // in front of it.
        EXPECT_EQ(error.Message(), "Servidor caído");
    }
}

} // namespace
