/*
 * Drives the automation server through DispInvoke as a client would and checks its return codes,
 * by-reference results and error texts. The fixture sets up the apartment, the settings folder and
 * the server, in that order; its helpers wrap the argument layouts used, and DatabaseProbe reads
 * the database file over a connection of its own. Planted faults live in ServerFaults, outside the
 * fixture, so they are cleared when a test ends. The registry test needs no server, and the last
 * test builds its own because the database path has to be spoiled before the server is created.
 */
#include "servers/common/ServerFaults.h"
#include "platform/data/Params.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include "ServerCallRecorder.h"
#include "tests/support/TempSettingsFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Serves both to create the server and as the key under which faults are planted, so the two have
// to stay the same text.
const QString ServerName = QStringLiteral("VReinpay.VReinpayDmr");

// Four placeholders, filled by position from the values that follow the statement: company, log
// number, user, program. User and program are trimmed and put in upper case on both sides, so a
// value of "admin" finds a stored "ADMIN" followed by blanks.
const QString DeleteLogDetail = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ");

// The server's database seen from outside, to check what a call left there.
class DatabaseProbe
{
public:
    explicit DatabaseProbe(const QString &file)
    {
        // The connection name is fixed, so one probe can exist at a time; the destructor frees the
        // name for the next. The local handle is gone when the constructor returns, which leaves
        // no copy in use when removeDatabase runs.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "probe");
        database.setDatabaseName(file);
        database.setConnectOptions("QSQLITE_OPEN_READONLY");
        database.open();
    }
    ~DatabaseProbe() { QSqlDatabase::removeDatabase("probe"); }

    QVariant value(const QString &select) const
    {
        QSqlQuery query(QSqlDatabase::database("probe"));
        // A select that fails or finds no row gives an invalid QVariant, which toInt turns into 0
        // and toString into an empty string.
        if (!query.exec(select) || !query.next())
            return QVariant();
        return query.value(0);
    }
};

// What one call left behind: value is the method's return, the other two are read back from
// by-reference arguments. After helpPaths the error stays empty, because that method is called
// without an error argument.
struct Answer
{
    Variant value;
    Variant results;
    QString error;
};

class ModuleServerTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ended the test early, so a planted fault can't leak into the next
    // test.
    ~ModuleServerTest() override { ServerFaults::clearAll(); }

    // A three-argument method with (parameters, results, error text) by reference.
    Answer call(const QString &method, const Variant &parameters)
    {
        // The first argument goes by reference too, so the server gets a copy and the caller's
        // array stays as it was. The error text starts as an empty string, not as an empty
        // variant.
        Variant inout = parameters;
        Answer answer;
        Variant error = Variant(QString());
        answer.value = DispInvoke(server, method, {DispArg::ByRef(inout), DispArg::ByRef(answer.results), DispArg::ByRef(error)});
        answer.error = VarToStr(error);
        return answer;
    }

    // A provider's data request as a remote client data set sends it.
    Variant openProvider(const QString &provider, const QString &commandText, const TParams &params)
    {
        // The answer is the data packet as text. The call log shows such a request twice: the
        // opening of the provider, then AS_GetRecords itself.
        return DispInvoke(server, "AS_GetRecords",
                          {DispArg::ByVal(Variant(provider)), DispArg::ByVal(Variant(commandText)),
                           DispArg::ByVal(params.ToVariant())});
    }

    Answer helpPaths(const QString &codes)
    {
        // All the codes travel as one comma text in the single element of an array, and the paths
        // come back packed the same way in results[0].
        Variant programs = VarArrayOf({Variant(codes)});
        Variant userType = Variant(QStringLiteral("A"));
        Variant user = Variant(QStringLiteral("ADMIN"));
        Answer answer;
        answer.value = DispInvoke(server, "BuscarPathProgramaArreglo",
                                  {DispArg::ByRef(programs), DispArg::ByVal(Variant(QStringLiteral("ADMIN clave 1A"))),
                                   DispArg::ByRef(userType), DispArg::ByRef(user), DispArg::ByRef(answer.results)});
        return answer;
    }

    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. The server is therefore created inside a living apartment with the settings
    // folder in place, and it is released before either of them goes.
    TComApartment apartment;
    TempSettingsFolder folder;
    Variant server = CreateOleObject(ServerName);
};

TEST_F(ModuleServerTest, TheServerClockIsTheCurrentDateTimeTypedAsADate)
{
    // The server reads its own clock, so its time can't be predicted; it has to fall between two
    // local readings taken around the call, equality included.
    const TDateTime before = Now();
    const Variant clock = DispInvoke(server, "BuscarFechaServidor", {});
    const TDateTime after = Now();
    EXPECT_EQ(clock.VarType(), Variant::varDate);
    EXPECT_GE(clock.AsDate(), before);
    EXPECT_LE(clock.AsDate(), after);
}

TEST_F(ModuleServerTest, HelpPathsComeBackAsACommaTextInTheOrderOfTheCodes)
{
    // Four codes give four paths, position by position. Case is ignored in the lookup (vnmcontr
    // finds VNmContr.chm), an unknown code leaves an empty entry instead of shifting the later
    // ones, and a repeated code is answered again.
    const Answer answer = helpPaths("\"VBiEmple\", \"vnmcontr\", \"VNoExiste\", \"VBiEmple\"");
    ASSERT_TRUE(answer.results.IsArray());
    ASSERT_EQ(answer.results.VarArrayHighBound(1), 0);
    TStringList paths;
    paths.SetCommaText(VarToStr(answer.results[0]));
    ASSERT_EQ(paths.Count(), 4);
    EXPECT_EQ(paths[0], "C:\\VARNEL\\VERSION\\Ayuda\\VBiEmple.chm");
    EXPECT_EQ(paths[1], "C:\\VARNEL\\VERSION\\Ayuda\\VNmContr.chm");
    EXPECT_EQ(paths[2], "");
    EXPECT_EQ(paths[3], paths[0]);

    EXPECT_EQ(VarToStr(helpPaths("").results[0]), "");
}

TEST_F(ModuleServerTest, StatementsRunWithTheirValuesBoundInOrder)
{
    // The log clean-up: codes stored blank-padded match trimmed, in any case.
    const Answer cleanUp = call("EjecutarSQL", VarArrayOf({Variant(DeleteLogDetail), Variant(qint16(1)), Variant(1),
                                                          Variant("admin"), Variant("VReinpay")}));
    // A return of 0 means success, and the results argument then carries the number of rows the
    // statement changed.
    EXPECT_EQ(cleanUp.value.AsInteger(), 0);
    EXPECT_EQ(cleanUp.results.AsInteger(), 2) << "rows changed";
    EXPECT_EQ(cleanUp.error, "");

    // Values are values: a quote or a second statement in one changes nothing else.
    const QString hostile = QStringLiteral("x'); DROP TABLE GN_PROGR; --");
    const Answer insert = call("EjecutarSQL",
                               VarArrayOf({Variant("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, ACT_HORA) VALUES (:PST_COD, :PST_NOM, :PDT_HORA)"),
                                           Variant("O'Brien"), Variant(hostile), Variant::FromDate(EncodeDate(2024, 5, 3) + EncodeTime(10, 45, 0, 0))}));
    EXPECT_EQ(insert.value.AsInteger(), 0) << insert.error.toStdString();

    // A separate connection sees what the server has committed, not what it might still hold in an
    // open transaction.
    DatabaseProbe probe(folder.databaseFile());
    EXPECT_EQ(probe.value("SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 1").toInt(), 0);
    EXPECT_EQ(probe.value("SELECT NOM_PROG FROM GN_PROGR WHERE COD_PROG = 'O''Brien'").toString(), hostile);
    // A date value is stored as ISO text with milliseconds: 3 May 2024 plus 10:45 becomes
    // 2024-05-03T10:45:00.000.
    EXPECT_EQ(probe.value("SELECT ACT_HORA FROM GN_PROGR WHERE COD_PROG = 'O''Brien'").toString(), "2024-05-03T10:45:00.000");
    // The five demonstration programs plus the one inserted; the table could not be counted had
    // the DROP inside the value run.
    EXPECT_EQ(probe.value("SELECT COUNT(*) FROM GN_PROGR").toInt(), 6);
}

TEST_F(ModuleServerTest, AFailedStatementAnswersOneWithTheReason)
{
    // The first element is the statement and the rest are its values, so DeleteLogDetail with two
    // more elements is reported as 4 parameters and 2 values. Named placeholders are what this
    // check counts: a ? with one value fails as 0 against 1, while a ? without a value passes it
    // as 0 against 0 and fails later, when the values are bound.
    const struct
    {
        const char *label;
        Variant parameters;
        // A part of the expected error text, which ties the failure to its cause. The accented
        // letters are UTF-8 in this source, hence the fromUtf8 in the comparison.
        const char *reason;
    } cases[] = {
        {"unknown table", VarArrayOf({Variant("DELETE FROM GN_NOEXISTE WHERE COD_EMPR = :P"), Variant(1)}), "GN_NOEXISTE"},
        {"too few values", VarArrayOf({Variant(DeleteLogDetail), Variant(1), Variant(1)}), "4 parámetros y se recibieron 2"},
        {"too many values", VarArrayOf({Variant("DELETE FROM GN_DLOGE"), Variant(1)}), "0 parámetros y se recibieron 1"},
        {"two statements", VarArrayOf({Variant("DELETE FROM GN_DLOGE; DROP TABLE GN_PROGR")}), "exactamente una instrucción"},
        {"no statement", VarArrayCreate(0, -1, Variant::varVariant), "No se recibió la instrucción"},
        {"not an array", Variant("DELETE FROM GN_DLOGE"), "No se recibió la instrucción"},
        {"array value", VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = :P"), VarArrayOf({Variant(1)})}), "no puede pasarse"},
        {"a ? names no parameter", VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = ?"), Variant(1)}), "0 parámetros y se recibieron 1"},
        {"a ? without its value", VarArrayOf({Variant("DELETE FROM GN_DLOGE WHERE COD_EMPR = ?")}), "count mismatch"},
    };
    for (const auto &c : cases) {
        const Answer answer = call("EjecutarSQL", c.parameters);
        EXPECT_EQ(answer.value.AsInteger(), 1) << c.label;
        EXPECT_TRUE(answer.error.contains(QString::fromUtf8(c.reason))) << c.label << ": " << answer.error.toStdString();
    }
    // Checked after all the cases: the two tables still have their 2 and 5 rows, so even the valid
    // DELETE in front of the second statement was not run.
    DatabaseProbe probe(folder.databaseFile());
    EXPECT_EQ(probe.value("SELECT COUNT(*) FROM GN_DLOGE").toInt(), 2) << "nothing ran";
    EXPECT_EQ(probe.value("SELECT COUNT(*) FROM GN_PROGR").toInt(), 5);
}

TEST_F(ModuleServerTest, PoliticalDivisionNamesComeOnePerCode)
{
    // Each code is looked up beneath the ones before it: 57, 5, 2 gives COLOMBIA, ANTIOQUIA,
    // ENVIGADO, whereas 57, 99, 1, 1 gives NO EXISTE from the unknown 99 onwards. In the fourth
    // place a zero or a Null means no name and gives an empty text, but a zero in an earlier place
    // counts as an unknown code. An unknown code is still a successful call, and a number sent as
    // text is accepted.
    const struct
    {
        Variant codes;
        QStringList names;
    } cases[] = {
        {VarArrayOf({Variant(57), Variant(11), Variant(1), Variant(1)}), {"COLOMBIA", "BOGOTA D.C.", "BOGOTA", "USAQUEN"}},
        {VarArrayOf({Variant(qint16(57)), Variant(5), Variant(2)}), {"COLOMBIA", "ANTIOQUIA", "ENVIGADO"}},
        {VarArrayOf({Variant(57), Variant(99), Variant(1), Variant(1)}), {"COLOMBIA", "NO EXISTE", "NO EXISTE", "NO EXISTE"}},
        {VarArrayOf({Variant(57), Variant(0), Variant(0), Variant(0)}), {"COLOMBIA", "NO EXISTE", "NO EXISTE", ""}},
        {VarArrayOf({Variant(58), Variant(1), Variant(1), Variant::Null()}), {"VENEZUELA", "DISTRITO CAPITAL", "CARACAS", ""}},
        {VarArrayOf({Variant(0)}), {"NO EXISTE"}},
        {VarArrayOf({Variant("57")}), {"COLOMBIA"}},
    };
    for (const auto &c : cases) {
        const Answer answer = call("DiviPol", c.codes);
        EXPECT_EQ(answer.value.AsInteger(), 0) << answer.error.toStdString();
        QStringList names;
        for (const Variant &name : answer.results.Elements())
            names.append(VarToStr(name));
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ModuleServerTest, PoliticalDivisionCodesThatAreNoCodesFail)
{
    // Unlike an unknown code, these make the call itself fail: a text that is no number, five
    // codes where four levels are the deepest answered above, and an array without elements.
    const Variant cases[] = {
        VarArrayOf({Variant("bogota")}),
        VarArrayOf({Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)}),
        VarArrayCreate(0, -1, Variant::varVariant),
    };
    for (const Variant &codes : cases) {
        const Answer answer = call("DiviPol", codes);
        EXPECT_NE(answer.value.AsInteger(), 0);
        EXPECT_FALSE(answer.error.isEmpty());
    }
}

TEST_F(ModuleServerTest, AnUnknownMethodIsNotSupported)
{
    // An unknown name raises on the caller's side instead of coming back as a return code.
    // ADD_FAILURE is reached when nothing was raised.
    try {
        DispInvoke(server, "BorrarTodo", {});
        ADD_FAILURE();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Method 'BorrarTodo' not supported by automation object");
    }
}

TEST_F(ModuleServerTest, PlantedResultCodesAndErrorTextsAnswerInsteadOfTheServer)
{
    // A normal answer before anything is planted, so that the differences below can be put down to
    // the faults.
    ASSERT_EQ(call("DiviPol", VarArrayOf({Variant(57)})).value.AsInteger(), 0);

    ServerFault refused;
    refused.resultCode = 1;
    refused.errorText = QStringLiteral("servidor fuera de servicio");
    ServerFaults::set(ServerName, "EjecutarSQL", refused);
    const Answer failed = call("EjecutarSQL", VarArrayOf({Variant(DeleteLogDetail), Variant(1), Variant(1), Variant("ADMIN"), Variant("VREINPAY")}));
    EXPECT_EQ(failed.value.AsInteger(), 1);
    EXPECT_EQ(failed.error, "servidor fuera de servicio");
    // The temporary probe is destroyed at the end of this statement, which frees its connection
    // name again.
    EXPECT_EQ(DatabaseProbe(folder.databaseFile()).value("SELECT COUNT(*) FROM GN_DLOGE").toInt(), 2) << "the statement did not run";

    // With an error text alone the real method still runs: the return stays 0 and the name is
    // found, and just the text is replaced. Planting under "divipol" also shows that the case of
    // the method name does not matter.
    ServerFault text;
    text.errorText = QStringLiteral("aviso del servidor");
    ServerFaults::set(ServerName, "divipol", text);
    const Answer warned = call("DiviPol", VarArrayOf({Variant(57)}));
    EXPECT_EQ(warned.value.AsInteger(), 0);
    EXPECT_EQ(warned.error, "aviso del servidor");
    EXPECT_EQ(VarToStr(warned.results[0]), "COLOMBIA");

    // Once its fault is cleared the method works for real again; the same call would otherwise go
    // on answering 1.
    ServerFaults::clear(ServerName, "EjecutarSQL");
    EXPECT_EQ(call("EjecutarSQL", VarArrayOf({Variant("DELETE FROM GN_DLOGE")})).value.AsInteger(), 0);
}

TEST_F(ModuleServerTest, PlantedFailuresRaiseAndMissingElementsAreMissing)
{
    // A planted exception message surfaces from DispInvoke as an Exception with exactly that text,
    // as a broken connection would.
    ServerFault raised;
    raised.exceptionMessage = QStringLiteral("Error de comunicación con el servidor");
    ServerFaults::set(ServerName, "BuscarFechaServidor", raised);
    try {
        DispInvoke(server, "BuscarFechaServidor", {});
        ADD_FAILURE();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Error de comunicación con el servidor");
    }

    // The results are still an array, but one without elements: its high bound lies below its low
    // bound, and reading element 0 raises EVariantError.
    ServerFault missing;
    missing.missingResultElement = true;
    ServerFaults::set(ServerName, "BuscarPathProgramaArreglo", missing);
    const Answer answer = helpPaths("\"VBiEmple\"");
    ASSERT_TRUE(answer.results.IsArray());
    EXPECT_LT(answer.results.VarArrayHighBound(1), answer.results.VarArrayLowBound(1));
    EXPECT_THROW(answer.results.GetElement(0), EVariantError);
}

TEST_F(ModuleServerTest, PlantedResultsComeBackAsTheResultsArgument)
{
    // The planted list takes the place of the real results, element types included: a text and an
    // integer give an array with high bound 1, where the real method answers with a single
    // element.
    ServerFault planted;
    planted.results = QList<Variant>{Variant(QStringLiteral("C:\\AYUDA\\OTRA.HLP")), Variant(2)};
    ServerFaults::set(ServerName, "BuscarPathProgramaArreglo", planted);
    const Answer answer = helpPaths("\"VBiEmple\"");
    EXPECT_EQ(answer.value.AsInteger(), 0);
    ASSERT_EQ(answer.results.VarArrayHighBound(1), 1);
    EXPECT_EQ(VarToStr(answer.results[0]), "C:\\AYUDA\\OTRA.HLP");
    EXPECT_EQ(answer.results[1].AsInteger(), 2);
}

TEST_F(ModuleServerTest, EveryCallAndProviderOpeningIsReportedToTheCallLog)
{
    // Records arrive in the order the calls end. The five calls below give seven records, because
    // opening a provider ends before the AS_GetRecords around it and so stands in front of it.
    ServerCallRecorder recorder;
    DispInvoke(server, "BuscarFechaServidor", {});
    call("DiviPol", VarArrayOf({Variant(57)}));
    EXPECT_THROW(DispInvoke(server, "Nada", {}), Exception);
    TParams logParams;
    logParams.CreateParam(ftSmallint, "PSM_COD_EMPR", ptInput).SetValue(Variant(1));
    logParams.CreateParam(ftInteger, "PIN_RMT_LOGP", ptInput).SetValue(Variant(5));
    // Created but given no value, which the log has to tell apart from a parameter that has one.
    logParams.CreateParam(ftString, "PST_COD_PROG", ptInput);
    openProvider("DtsPGnDloge", QString(), logParams);
    // This provider runs the command text it is sent, whereas DtsPGnDloge got an empty one and
    // used its own statement.
    openProvider("DtsPTemporal", "SELECT 1 AS UNO", TParams());

    const QList<ServerCallRecord> records = recorder.records();
    ASSERT_EQ(recorder.methods(), QStringList({"BuscarFechaServidor", "DiviPol", "Nada", "DtsPGnDloge", "AS_GetRecords",
                                               "DtsPTemporal", "AS_GetRecords"}));
    for (const ServerCallRecord &record : records)
        EXPECT_EQ(record.server, ServerName);

    EXPECT_EQ(records[0].answer.VarType(), Variant::varDate);
    // Argument 1 is the by-reference results array, logged after the server had filled it in.
    EXPECT_EQ(VarToStr(records[1].arguments.at(1)[0]), "COLOMBIA") << "the results as the call left them";
    EXPECT_EQ(records[1].answer.AsInteger(), 0);
    // The unknown method is logged as well, with an error and an empty answer.
    EXPECT_FALSE(records[2].error.isEmpty());
    EXPECT_TRUE(records[2].answer.IsEmpty());

    const ServerCallRecord &log = records[3];
    EXPECT_TRUE(log.providerOpening);
    EXPECT_TRUE(log.commandText.contains("FROM GN_DLOGE")) << "the provider's own statement";
    ASSERT_EQ(log.params.size(), 3);
    EXPECT_EQ(log.params[0].name, "PSM_COD_EMPR");
    EXPECT_EQ(log.params[0].value.AsInteger(), 1);
    EXPECT_TRUE(log.params[1].hasValue);
    EXPECT_FALSE(log.params[2].hasValue);
    EXPECT_FALSE(records[4].providerOpening);
    EXPECT_EQ(records[5].commandText, "SELECT 1 AS UNO");
    EXPECT_TRUE(records[5].params.isEmpty());
    EXPECT_TRUE(records[5].error.isEmpty());
}

TEST_F(ModuleServerTest, TheProgressRowOfASessionMatchesAnyProgramAndUserSentWithoutAValue)
{
    // The user is stored with three trailing blanks, so the case that sends "usr01" checks
    // trimming as well as upper and lower case.
    call("EjecutarSQL", VarArrayOf({Variant("INSERT INTO GN_RGPRO (ACT_HORA, COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG, COD_EMPL, "
                                            "NOM_EMPL, NUM_RGPR, NRO_REGI, DES_RGPR) VALUES "
                                            "('2024-03-15T10:00:00.000', 1, 77, 'USR01   ', 'VReinpay', 79456123, "
                                            "'CARLOS ANDRES PEREZ LOPEZ', 2, 1, 'Liquidando el contrato 000000000201')")}));
    struct Case
    {
        const char *label;
        int company;
        int session;
        // Null here means that the parameter is sent without a value, which the provider takes as
        // any program or any user. Company and session always have a value and must match.
        const char *program;
        const char *user;
        bool found;
    };
    const Case cases[] = {
        {"program and user without a value", 1, 77, nullptr, nullptr, true},
        {"program and user given, in another case", 1, 77, "vreinpay", "usr01", true},
        {"another user", 1, 77, nullptr, "OTRO", false},
        {"another session", 1, 78, nullptr, nullptr, false},
        {"another company", 2, 77, nullptr, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TParams params;
        params.CreateParam(ftSmallint, "PSM_COD_EMPR", ptInput).SetValue(Variant(c.company));
        params.CreateParam(ftInteger, "PIN_RMT_IPRO", ptInput).SetValue(Variant(c.session));
        TParam &program = params.CreateParam(ftString, "PST_COD_PROG", ptInput);
        TParam &user = params.CreateParam(ftString, "PST_COD_USUA", ptInput);
        if (c.program)
            program.SetValue(Variant(c.program));
        if (c.user)
            user.SetValue(Variant(c.user));
        const QString packet = VarToStr(openProvider("DtsPGnRgpro", QString(), params));
        // The field description is there even when no row matches, which tells an empty answer
        // from a failed one.
        EXPECT_TRUE(packet.contains("attrname=\"NRO_REGI\""));
        EXPECT_EQ(packet.contains("COD_EMPL=\"79456123\""), c.found);
        EXPECT_EQ(packet.contains("NOM_EMPL=\"CARLOS ANDRES PEREZ LOPEZ\""), c.found);
        EXPECT_EQ(packet.contains("NUM_RGPR=\"2\" NRO_REGI=\"1\""), c.found);
    }
}

// The delay is a floor the answer cannot come before; the answer itself is the real one.
TEST_F(ModuleServerTest, APlantedDelayMakesASlowButCorrectAnswer)
{
    ServerFault slow;
    slow.delayMs = 150;
    ServerFaults::set(ServerName, "DiviPol", slow);
    QElapsedTimer timer;
    timer.start();
    const Answer answer = call("DiviPol", VarArrayOf({Variant(58)}));
    // There is no upper limit, since a busy machine may take longer.
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_EQ(answer.value.AsInteger(), 0);
    EXPECT_EQ(VarToStr(answer.results[0]), "VENEZUELA");
}

TEST_F(ModuleServerTest, TheBridgeIdentityAndTheClassGuidReachTheSameServer)
{
    // The fault is planted under ServerName alone. A 7 from both other objects proves that they
    // end in that same server, because the real method answers 0 for code 57.
    ServerFault refused;
    refused.resultCode = 7;
    ServerFaults::set(ServerName, "DiviPol", refused);
    const Variant byBridge = CreateOleObject("VReinpayBD.VReinpay");
    const Variant byGuid = CreateComObjectFromGuid(REINPAY_MODULE_SERVER_GUID);
    for (const Variant &other : {byBridge, byGuid}) {
        // The call helper is tied to the fixture's own server, so the three arguments are built by
        // hand for each object.
        Variant codes = VarArrayOf({Variant(57)});
        Variant results;
        Variant error = Variant(QString());
        EXPECT_EQ(DispInvoke(other, "DiviPol", {DispArg::ByRef(codes), DispArg::ByRef(results), DispArg::ByRef(error)}).AsInteger(), 7);
    }
    EXPECT_EQ(ProgIDFromCLSID(REINPAY_MODULE_BRIDGE_GUID), "VReinpayBD.VReinpay");
}

TEST(ServerRegistry, EveryLineNamesAServerAGuidInRegistryFormAndALibraryBesideIt)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QFile registry(folder + "/servers.reg");
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly | QIODevice::Text));
    // Three fields parted by semicolons: a two-part name made of letters, a GUID in braces with
    // upper-case digits, and a library file name that is looked up in the program's folder.
    const QRegularExpression line("^([A-Za-z]+\\.[A-Za-z]+);(\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\});([^;]+)$");
    QStringList servers;
    for (const QString &text : QString::fromUtf8(registry.readAll()).split('\n')) {
        // Blank lines, among them the empty piece after a final line break, and lines starting
        // with # carry no entry.
        if (text.trimmed().isEmpty() || text.startsWith('#'))
            continue;
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_TRUE(QFile::exists(folder + "/" + match.captured(3))) << text.toStdString();
        servers.append(match.captured(1));
    }
    EXPECT_TRUE(servers.contains("VReinpay.VReinpayDmr"));
    EXPECT_TRUE(servers.contains("VReinpayBD.VReinpay"));
}

TEST(ModuleServerDatabase, ADatabaseThatCannotBeOpenedIsReportedWithItsPath)
{
    TComApartment apartment;
    TempSettingsFolder folder;
    const QString unreachable = folder.path() + "/archivo/reinpay.db";
    // A plain file stands where the path needs a folder, so nothing can be opened or created below
    // it.
    QFile blocker(folder.path() + "/archivo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set before the server is created, so that it finds the unreachable path from the start. The
    // fixture could not be used here, as it creates its server before the test body runs.
    qputenv("REINPAY_DATABASE", unreachable.toUtf8());
    const Variant server = CreateOleObject(ServerName);

    Variant parameters = VarArrayOf({Variant("DELETE FROM GN_DLOGE")});
    Variant results;
    Variant error = Variant(QString());
    const Variant value = DispInvoke(server, "EjecutarSQL", {DispArg::ByRef(parameters), DispArg::ByRef(results), DispArg::ByRef(error)});
    // Creating the server succeeds; the failure shows in the first statement, as return code 1 and
    // an error text rather than an exception.
    EXPECT_EQ(value.AsInteger(), 1);
    EXPECT_TRUE(VarToStr(error).contains(unreachable)) << VarToStr(error).toStdString();
}

} // namespace
