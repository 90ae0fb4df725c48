/*
 * Checks client data sets that get their rows from a server object instead of a database of their
 * own. A data set passes its provider name, command text and parameters through its connection to
 * the test server, whose provider runs the statement on SQLite and sends the rows or an error
 * back. The fixture keeps two connections, each with its own server object and database file, and
 * the tests tell them apart by the company name stored in row 1. The server learns its file from
 * an environment variable, so that variable has to be set before a connection opens.
 */
#include "DataTestSupport.h"

#include "platform/data/Fields.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two databases behind the test server, one per connection of the data sets: the
// server object opens the database named in the environment when it is activated.
class RemoteDataSetTest : public ::testing::Test
{
protected:
    // The order matters: the registry file must be complete and its path in the environment before
    // the first Connect, which needs it to find the server library, and each database must exist
    // with its table before it is queried.
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        QFile registry(FFolder.filePath("servers.reg"));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
        // One line per server: the name clients ask for, the class identifier and the path of the
        // library, separated by semicolons. DATA_TEST_SERVER has to be defined by the build as a
        // string literal.
        registry.write(QStringLiteral("DataTest.Server;{5D0C3F4E-1A2B-4C5D-8E9F-A0B1C2D3E4F5};%1\n")
                           .arg(QStringLiteral(DATA_TEST_SERVER))
                           .toUtf8());
        // Closing writes out the buffered line; until then a reader could find the file empty.
        registry.close();
        qputenv("REINPAY_REGISTRY", QFile::encodeName(registry.fileName()));
        CreateDatabase(QStringLiteral("uno.db"), QStringLiteral("VARNEL DEMOSTRACION S.A."));
        CreateDatabase(QStringLiteral("dos.db"), QStringLiteral("COMERCIAL ANDINA LTDA."));
        Connect(FFirst, QStringLiteral("uno.db"));
        Connect(FSecond, QStringLiteral("dos.db"));
    }

    // Environment variables belong to the whole process, so they are removed here to keep them
    // from reaching the next test.
    void TearDown() override
    {
        FFirst.Close();
        FSecond.Close();
        qunsetenv("REINPAY_REGISTRY");
        qunsetenv("REINPAY_DATA_TEST_DB");
    }

    void CreateDatabase(const QString &file, const QString &company)
    {
        {
            // The inner block destroys the database and query handles before removeDatabase, which
            // Qt requires to be called with no handle still in use. Removing the name also lets
            // the second call use "setup" again.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            database.setDatabaseName(FFolder.filePath(file));
            ASSERT_TRUE(database.open());
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(QStringLiteral(
                "CREATE TABLE EMPRESAS (COD_EMPR SMALLINT NOT NULL, NOM_EMPR CHAR(80) NOT NULL,"
                " NIT_EMPR NUMERIC(15,0) NOT NULL, PAI_EMPR SMALLINT, BMP_REPO BLOB, FEC_CREA DATETIME)")));
            ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO EMPRESAS VALUES (?, ?, ?, ?, ?, ?)")));
            // The first row fills every column; in the second an empty QVariant binds NULL for the
            // country, the image and the date.
            const QVariantList values[] = {
                {1, company, 900123456, 57, QByteArray("\x89PNG\r\n", 6), QStringLiteral("2024-01-02T08:00:00.000")},
                {2, QStringLiteral("O'Brien & Cía"), 800987654, QVariant(), QVariant(), QVariant()},
            };
            for (const QVariantList &row : values) {
                // Positional binding starts again after each exec, so one prepared statement
                // serves both rows.
                for (const QVariant &value : row)
                    query.addBindValue(value);
                ASSERT_TRUE(query.exec());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    // The server's constructor reads the variable and opens that file at once, so the variable
    // must be set before Open. A connection already open keeps its database when the variable
    // later changes.
    void Connect(SDCOMConnection &connection, const QString &file)
    {
        qputenv("REINPAY_DATA_TEST_DB", QFile::encodeName(FFolder.filePath(file)));
        connection.SetServerNameProperty(QStringLiteral("DataTest.Server"));
        connection.Open();
    }

    // Counts on the server through a separate data set, using the provider that accepts command
    // text. Both databases start with two companies.
    int Companies(SDCOMConnection &connection)
    {
        SClientDataSet count(nullptr);
        count.SetRemoteServer(&connection);
        count.SetProviderName(QStringLiteral("DtsPTemporal"));
        count.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM EMPRESAS"));
        count.Open();
        return count.FieldByName("N")->AsInteger();
    }

    QTemporaryDir FFolder;
    // Declared before the two connections, so it is created before them and destroyed after them.
    TComApartment FApartment;
    SDCOMConnection FFirst{nullptr};
    SDCOMConnection FSecond{nullptr};
};

// The company data set as the process data module declares it.
TEST_F(RemoteDataSetTest, OpensThroughTheProviderWithItsDeclaredFields)
{
    SClientDataSet qry(nullptr);
    qry.SetName(QStringLiteral("QryGnEmpre"));
    // The four fields are attached before Open, so the data set fills these objects, and the test
    // can read the values through them directly.
    TStringField name(nullptr, 80);
    name.SetFieldName(QStringLiteral("NOM_EMPR"));
    name.SetFixedChar(true);
    name.SetRequired(true);
    name.SetDisplayLabel(QStringLiteral("Empresa"));
    name.SetDataSet(&qry);
    TFloatField nit(nullptr);
    nit.SetFieldName(QStringLiteral("NIT_EMPR"));
    nit.SetDataSet(&qry);
    TSmallintField country(nullptr);
    country.SetFieldName(QStringLiteral("PAI_EMPR"));
    country.SetDataSet(&qry);
    TBlobField logo(nullptr);
    logo.SetFieldName(QStringLiteral("BMP_REPO"));
    logo.SetDataSet(&qry);

    qry.SetRemoteServer(&FFirst);
    qry.SetProviderName(QStringLiteral("DtsPTemporal"));
    qry.SQL().Add(QStringLiteral("SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO"));
    qry.SQL().Add(QStringLiteral("FROM EMPRESAS WHERE COD_EMPR = :PSMCOD_EMPR"));
    // Every line ends with a carriage return and line feed, the last one included.
    EXPECT_EQ(qry.CommandText(), QStringLiteral("SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO\r\n"
                                                "FROM EMPRESAS WHERE COD_EMPR = :PSMCOD_EMPR\r\n"));
    // The parameter is created by hand, and its name must match the placeholder in the command
    // text.
    qry.Params().CreateParam(ftSmallint, QStringLiteral("PSMCOD_EMPR"), ptInput).SetAsSmallInt(1);
    int afterOpen = 0;
    qry.SetAfterOpen([&](TDataSet *) { ++afterOpen; });
    qry.Open();
    EXPECT_EQ(afterOpen, 1);
    ASSERT_EQ(qry.RecordCount(), 1);
    EXPECT_EQ(qry.FieldCount(), 4);
    EXPECT_EQ(name.AsString(), QStringLiteral("VARNEL DEMOSTRACION S.A."));
    EXPECT_EQ(name.DisplayLabel(), QStringLiteral("Empresa"));
    EXPECT_EQ(nit.AsFloat(), 900123456.0);
    // The declared field class decides the type of the value: the whole number 900123456 comes
    // back as a double from the float field.
    EXPECT_EQ(nit.Value().VarType(), Variant::varDouble);
    EXPECT_EQ(country.Value().VarType(), Variant::varSmallint);
    EXPECT_EQ(logo.AsBytes(), QByteArray("\x89PNG\r\n", 6));
    // The image has six bytes and the array counts from zero, so its upper bound is 5.
    EXPECT_EQ(logo.Value().VarArrayHighBound(1), 5);

    // A field the declaration needs and the answer lacks.
    qry.Close();
    qry.SQL().Clear();
    qry.SQL().Add(QStringLiteral("SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR FROM EMPRESAS"));
    // The declared fields survive Close and a change of SQL, so BMP_REPO is still expected
    // although the new SELECT leaves it out.
    EXPECT_EQ(Message([&] { qry.Open(); }), QStringLiteral("QryGnEmpre: Field 'BMP_REPO' not found"));
}

TEST_F(RemoteDataSetTest, ParameterValuesStayValues)
{
    // A company name to search for and the number of rows it should find.
    struct Case
    {
        QString name;
        int rows;
    } cases[] = {
        {QStringLiteral("O'Brien & Cía"), 1},
        {QStringLiteral("x' OR '1'='1"), 0},
        {QStringLiteral("'; DROP TABLE EMPRESAS; --"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SClientDataSet qry(nullptr);
        qry.SetRemoteServer(&FFirst);
        qry.SetProviderName(QStringLiteral("DtsPTemporal"));
        qry.SetCommandText(QStringLiteral("SELECT COD_EMPR, FEC_CREA FROM EMPRESAS WHERE NOM_EMPR = :NOMBRE"));
        qry.Params().CreateParam(ftString, QStringLiteral("NOMBRE"), ptInput).SetAsString(c.name);
        qry.Open();
        // The second text would match every row if it became part of the SQL. Compared as one
        // whole name it finds none, while the real name with its quote and accent finds its row.
        EXPECT_EQ(qry.RecordCount(), c.rows);
    }
    EXPECT_EQ(Companies(FFirst), 2);

    // A parameter sent without a value binds as NULL; dates travel typed.
    SClientDataSet dated(nullptr);
    dated.SetRemoteServer(&FFirst);
    dated.SetProviderName(QStringLiteral("DtsPTemporal"));
    dated.SetCommandText(QStringLiteral("SELECT COD_EMPR, FEC_CREA FROM EMPRESAS WHERE FEC_CREA = :FECHA OR PAI_EMPR = :PAIS"));
    // Row 1 stores this moment as the text 2024-01-02T08:00:00.000, so the match also depends on
    // the server binding the date in that same form.
    dated.Params().CreateParam(ftDateTime, QStringLiteral("FECHA"), ptInput).SetAsDateTime(EncodeDate(2024, 1, 2) + EncodeTime(8, 0, 0, 0));
    // Comparing with NULL is never true in SQL, not even for row 2, whose country is NULL. Only
    // the date can match, which leaves one row.
    dated.Params().CreateParam(ftSmallint, QStringLiteral("PAIS"), ptInput);
    dated.Open();
    ASSERT_EQ(dated.RecordCount(), 1);
    EXPECT_EQ(dated.FieldByName("FEC_CREA")->DataType(), ftDateTime);
    EXPECT_EQ(dated.FieldByName("FEC_CREA")->AsDateTime(), EncodeDate(2024, 1, 2) + EncodeTime(8, 0, 0, 0));
}

TEST_F(RemoteDataSetTest, ServerFailuresSurfaceWithTheServersText)
{
    SClientDataSet qry(nullptr);
    qry.SetName(QStringLiteral("QryTemporal"));
    // The provider name is checked before the server: with neither set, the provider is the one
    // reported.
    EXPECT_EQ(Message([&] { qry.Open(); }), QStringLiteral("QryTemporal: Missing data provider or data packet"));
    qry.SetProviderName(QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(Message([&] { qry.Open(); }), QStringLiteral("QryTemporal: Missing remote server"));
    qry.SetRemoteServer(&FFirst);

    // The message only has to appear somewhere in the error, so text the client puts around it
    // does not matter.
    struct Case
    {
        QString provider;
        QString command;
        QString message;
    } cases[] = {
        {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NM_SENRE"), QStringLiteral("no such table: NM_SENRE")},
        {QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT :SIN_PARAMETRO"), QStringLiteral("Parameter 'SIN_PARAMETRO' not found")},
        {QStringLiteral("DtsPTemporal"), QStringLiteral("DELETE FROM EMPRESAS"), QStringLiteral("DtsPTemporal: the statement returns no rows")},
        {QStringLiteral("DtsPFijo"), QStringLiteral("DELETE FROM EMPRESAS"), QStringLiteral("DtsPFijo: CommandText changes are not allowed")},
        {QStringLiteral("DtsPNada"), QString(), QStringLiteral("Provider not exported: DtsPNada")},
    };
    // The same data set goes through all the cases, so a failed Open must leave it fit for the
    // next attempt.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        qry.SetProviderName(c.provider);
        qry.SetCommandText(c.command);
        try {
            qry.Open();
            // Reached only if Open raised nothing. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
        EXPECT_FALSE(qry.Active());
    }
    // The refused statements changed nothing.
    EXPECT_EQ(Companies(FFirst), 2);
}

TEST_F(RemoteDataSetTest, FixedProviderAndRebinding)
{
    SClientDataSet qry(nullptr);
    // This provider has its own statement, so the data set supplies only the parameter and no
    // command text.
    qry.SetProviderName(QStringLiteral("DtsPFijo"));
    qry.Params().CreateParam(ftSmallint, QStringLiteral("PSMCOD_EMPR"), ptInput).SetAsSmallInt(1);
    qry.SetRemoteServer(&FFirst);
    qry.Open();
    EXPECT_EQ(qry.FieldByName("NOM_EMPR")->AsString(), QStringLiteral("VARNEL DEMOSTRACION S.A."));

    qry.SetRemoteServer(&FFirst); // the same connection: nothing happens
    EXPECT_TRUE(qry.Active());
    qry.SetRemoteServer(&FSecond); // another one: the rows of the first go
    EXPECT_FALSE(qry.Active());
    // The provider name and the parameter value were kept when the server changed, so the same
    // request now reads the other database.
    qry.Open();
    EXPECT_EQ(qry.FieldByName("NOM_EMPR")->AsString(), QStringLiteral("COMERCIAL ANDINA LTDA."));
    EXPECT_EQ(qry.RemoteServer(), &FSecond);

    // A closed connection is opened by the data set that needs it.
    FSecond.Close();
    qry.Close();
    // Reopening creates a new server object that reads the variable again. It still names dos.db,
    // because SetUp connected FSecond last; reopening FFirst at this point would reach dos.db too.
    qry.Open();
    EXPECT_TRUE(FSecond.Connected());
}

} // namespace
