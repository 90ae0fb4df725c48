/*
 * Drives the settlement server the way a client does: it creates the automation object by name,
 * logs in and calls remote functions, then checks the answer and the rows left in the databases.
 * The session belongs to the server object, so a test that needs one keeps the object it logged in
 * with. Return codes, results and error texts come back together in an Answer, the last two
 * through by-reference arguments. Later tests also plant faults, slow the run down or listen to
 * the reported calls, which is process-wide state.
 */
#include "tests/support/SettlementRequest.h"
#include "tests/support/SettlementServerFolder.h"
#include "tests/servers/ServerCallRecorder.h"

#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "servers/settlementserver/SettlementUsers.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

const QString ServerId = QStringLiteral("VDefpay.VDefpayDmr");
const QString BridgeId = QStringLiteral("VDefpayBD.VDefpay");

// What one call hands back: its return value, plus the results array and error text that the
// server writes into by-reference arguments.
struct Answer
{
    Variant value;
    Variant results;
    QString error;
};

class SettlementServerTest : public ::testing::Test
{
protected:
    Variant activate(const QString &progId = ServerId) { return CreateOleObject(progId); }

    Variant login(const Variant &server, const QString &user, const QString &password)
    {
        return loginWith(server, loginArray(user, password)).value;
    }

    // Builds the login array, whose elements are known by position: 1 is the user, 2 the password
    // and 4 the company, the one integer among texts. Tests that spoil or inspect an element rely
    // on these indexes.
    static Variant loginArray(const QString &user, const QString &password)
    {
        return Variant::VarArrayOf({Variant("REINPAY"), Variant(user), Variant(password), Variant("A"), Variant(1),
                                    Variant("VReinpay"), Variant("10.0.0.7"), Variant("DCOM"), Variant("N")});
    }

    // The array is taken by value because the call receives it by reference, so the caller's
    // variant is not the one handed to the server.
    Answer loginWith(const Variant &server, Variant array)
    {
        // Bounds 0 to -1 make an array without elements, so a high bound above -1 afterwards shows
        // that the server filled it.
        Answer answer{{}, VarArrayCreate(0, -1, Variant::varVariant), {}};
        Variant error{QString()};
        answer.value = DispInvoke(server, QStringLiteral("ProgramLogin"),
                                  {DispArg::ByRef(array), DispArg::ByRef(answer.results), DispArg::ByRef(error)});
        answer.error = VarToStr(error);
        return answer;
    }

    Answer call(const Variant &server, const QString &function, Variant params)
    {
        Answer answer{{}, VarArrayCreate(0, -1, Variant::varVariant), {}};
        Variant error{QString()};
        // The function's name goes by value and the other three by reference, in the order
        // parameters, results, error. The recorded calls further down are indexed in this same
        // order, from 0 for the name.
        answer.value = DispInvoke(server, QStringLiteral("ExecRemoteFunction"),
                                  {DispArg::ByVal(Variant(function)), DispArg::ByRef(params),
                                   DispArg::ByRef(answer.results), DispArg::ByRef(error)});
        answer.error = VarToStr(error);
        return answer;
    }

    Variant loggedIn(const QString &progId = ServerId)
    {
        Variant server = activate(progId);
        const Variant value = login(server, folder.user(), folder.password());
        // EXPECT is used since ASSERT returns without a value and so cannot stand in a function
        // that returns one. A refused login therefore marks the test as failed, but the object is
        // still handed back.
        EXPECT_TRUE(value == Variant(0)) << VarToStr(value).toStdString();
        return server;
    }

    // Declared before the folder, so the apartment is entered first and left last, after the
    // folder has been torn down.
    TComApartment apartment;
    SettlementServerFolder folder;
};

// Looks up both class ids and gets the program names back, then creates the bridge by its id alone
// to show that registration also leads to a working object.
TEST_F(SettlementServerTest, BothIdentitiesAreRegisteredUnderTheirClassGuids)
{
    EXPECT_EQ(ProgIDFromCLSID(QStringLiteral(REINPAY_SETTLEMENT_SERVER_GUID)), ServerId);
    EXPECT_EQ(ProgIDFromCLSID(QStringLiteral(REINPAY_SETTLEMENT_BRIDGE_GUID)), BridgeId);
    EXPECT_EQ(CreateComObjectFromGuid(QStringLiteral(REINPAY_SETTLEMENT_BRIDGE_GUID)).VarType(), Variant::varDispatch);
}

TEST_F(SettlementServerTest, LoginChecksUserAndPasswordAndTheNineTypes)
{
    struct Case
    {
        const char *name;
        Variant array;
        int value;
        const char *error;
    };
    Variant wrongType = loginArray(folder.user(), folder.password());
    // The company becomes the text "1" in place of the number 1, so a server that converted values
    // would accept it.
    wrongType.PutElement(4, Variant("1"));
    // User names match without regard to case or outer blanks, passwords exactly. A wrong password
    // and an unknown user give the same text, so the answer does not tell which of the two was
    // wrong. Shape errors name the element by its index from 0, or the number of elements found.
    const Case cases[] = {
        {"right", loginArray(folder.user(), folder.password()), 0, ""},
        {"user in other case and blanks", loginArray(QStringLiteral(" usr01 "), folder.password()), 0, ""},
        {"wrong password", loginArray(folder.user(), folder.password() + QLatin1Char('x')), 1,
         "Usuario o contraseña no válidos."},
        {"password in other case", loginArray(folder.user(), folder.password().toUpper()), 1,
         "Usuario o contraseña no válidos."},
        {"unknown user", loginArray(QStringLiteral("NADIE"), folder.password()), 1, "Usuario o contraseña no válidos."},
        {"company as text", wrongType, 1, "El elemento 4 del inicio de sesión es de tipo texto y debe ser de tipo entero."},
        {"eight values", Variant::VarArrayOf(loginArray(folder.user(), folder.password()).Elements().mid(0, 8)), 1,
         "El inicio de sesión debe traer 9 elementos y trae 8."},
        {"no array", Variant(folder.user()), 1, "El inicio de sesión debe ser un arreglo desde el índice 0."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps a session opened by an earlier one out of the result.
        const Answer answer = loginWith(activate(), c.array);
        EXPECT_EQ(answer.value.VarType(), Variant::varInteger);
        EXPECT_EQ(answer.value.AsInteger(), c.value);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error));
    }
}

// The bridge answers with the same meaning as the server's 0 and 1 but as a boolean, so false is
// the accepted login and true the refused one.
TEST_F(SettlementServerTest, BridgeAnswersTheLoginWithABoolean)
{
    const Variant server = activate(BridgeId);
    const Variant accepted = login(server, folder.user(), folder.password());
    const Variant refused = login(server, folder.user(), QStringLiteral("otra"));
    EXPECT_EQ(accepted.VarType(), Variant::varBoolean);
    EXPECT_FALSE(accepted.AsBoolean());
    EXPECT_EQ(refused.VarType(), Variant::varBoolean);
    EXPECT_TRUE(refused.AsBoolean());
}

TEST_F(SettlementServerTest, PasswordsAreStoredAsSaltedSlowHashesOnly)
{
    // The second user gets the same password as the first, so a different key can come only from a
    // different salt.
    SettlementUsers(folder.store()).add(QStringLiteral("USR02"), folder.password());
    // The first arg() call fills %1 with the column and %2 with the user.
    const QString select = QStringLiteral("SELECT %1 FROM VD_USUAR WHERE COD_USUA = '%2'");
    const QString salt1 = folder.storeScalar(select.arg("SAL_USUA", "USR01")).toString();
    const QString salt2 = folder.storeScalar(select.arg("SAL_USUA", "USR02")).toString();
    const QString key1 = folder.storeScalar(select.arg("CLA_USUA", "USR01")).toString();
    const QString key2 = folder.storeScalar(select.arg("CLA_USUA", "USR02")).toString();
    EXPECT_FALSE(salt1.isEmpty());
    EXPECT_NE(salt1, salt2);
    EXPECT_NE(key1, key2);
    // The iteration count is stored with the user; this holds it at 100000 or more.
    EXPECT_GE(folder.storeScalar(select.arg("ITE_USUA", "USR01")).toInt(), 100000);
    // In '%%1%' just the middle "%1" is a placeholder, so the pattern becomes the password between
    // two wildcards and would also find it inside a longer value. The count is compared as text,
    // so a value that is missing does not pass for 0.
    EXPECT_EQ(folder.storeScalar(QStringLiteral("SELECT COUNT(*) FROM VD_USUAR WHERE SAL_USUA || CLA_USUA LIKE '%%1%'")
                                     .arg(folder.password()))
                  .toString(),
              QStringLiteral("0"));
}

TEST_F(SettlementServerTest, DemoUserComesFromItsSetting)
{
    const QString demoPassword = QUuid::createUuid().toString();
    // Both variables are set before the object is created and stay until its login has answered,
    // as the demo user is made from them somewhere along that way.
    qputenv("REINPAY_DEMO_USER", "DEMO9");
    qputenv("REINPAY_DEMO_PASSWORD", demoPassword.toUtf8());
    const Variant server = activate();
    const Variant value = login(server, QStringLiteral("DEMO9"), demoPassword);
    qunsetenv("REINPAY_DEMO_USER");
    qunsetenv("REINPAY_DEMO_PASSWORD");
    EXPECT_TRUE(value == Variant(0));
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/VReinpay.Ini")));
    // The name comes from the setting alone: DEMO is refused even with the password that DEMO9
    // logged in with.
    EXPECT_TRUE(login(activate(), QStringLiteral("DEMO"), demoPassword) == Variant(1));
}

TEST_F(SettlementServerTest, RemoteFunctionsNeedALogin)
{
    // The empty array would not suit this function either, so the login message shows that the
    // session is checked before the parameters. The refusal comes as code 1 with a text, not as an
    // exception.
    const Answer answer = call(activate(), QStringLiteral("BorrarSimulacionReinpay"), VarArrayCreate(0, -1, Variant::varVariant));
    EXPECT_EQ(answer.value.AsInteger(), 1);
    EXPECT_EQ(answer.error, QStringLiteral("Debe iniciar sesión antes de llamar a \"BorrarSimulacionReinpay\"."));
}

TEST_F(SettlementServerTest, OptionCaptionsComeFromTheSettingsFile)
{
    // The file is written in lower case and asked for as VReinpay.Ini, so it has to be found in
    // another letter case. OPCION5 is left out and OPCION9 holds the word "error" itself.
    folder.writeFile(QStringLiteral("vreinpay.ini"),
                     QStringLiteral("[OPCIONES]\nOPCION1=Cesantías\nOPCION2=Intereses\nOPCION3=Prima\nOPCION4=Vacaciones\n"
                                    "OPCION6=Aportes\nOPCION7=Bonificación\nOPCION8=Retención\nOPCION9=error\n"));
    const Variant server = loggedIn();
    const Answer read = call(server, QStringLiteral("LeerArchivoINI"),
                             Variant::VarArrayOf({Variant("C:\\VARNEL\\VERSION\\VReinpay.Ini")}));
    ASSERT_EQ(read.value.AsInteger(), 0) << read.error.toStdString();
    QStringList captions;
    for (const Variant &caption : read.results.Elements())
        captions << caption.AsString();
    // Nine captions come back in order: the missing fifth is filled with "ERROR", while the ninth
    // keeps the file's own "error", so the capitals tell a default from a value that was read.
    EXPECT_EQ(captions, QStringList({"Cesantías", "Intereses", "Prima", "Vacaciones", "ERROR", "Aportes",
                                     "Bonificación", "Retención", "error"}));

    struct Case
    {
        const char *path;
        const char *error;
    };
    // A missing file and a path outside the system folder get different texts, both quoting the
    // path as the client sent it. The second path would lead back to the very file read above, yet
    // its ".." is enough to refuse it.
    const Case failures[] = {
        {"C:\\VARNEL\\VERSION\\Otro.Ini", "No existe el archivo \"C:\\VARNEL\\VERSION\\Otro.Ini\"."},
        {"C:\\VARNEL\\VERSION\\..\\VERSION\\VReinpay.Ini",
         "La ruta \"C:\\VARNEL\\VERSION\\..\\VERSION\\VReinpay.Ini\" no está en la carpeta del sistema C:\\VARNEL\\VERSION\\."},
        {"/etc/passwd", "La ruta \"/etc/passwd\" no está en la carpeta del sistema C:\\VARNEL\\VERSION\\."},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.path);
        const Answer answer = call(server, QStringLiteral("LeerArchivoINI"), Variant::VarArrayOf({Variant(c.path)}));
        EXPECT_EQ(answer.value.AsInteger(), 1);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error));
    }
}

TEST_F(SettlementServerTest, SettlementWritesProgressAndAnswersTheElapsedTime)
{
    // No session is given here, and the rows checked below show the one settlementRequest uses by
    // default: 77.
    const Answer answer = call(loggedIn(), QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
    ASSERT_EQ(answer.value.AsInteger(), 0) << answer.error.toStdString();
    EXPECT_EQ(answer.error, QString());
    EXPECT_EQ(answer.results[0].AsInteger(), 2);
    // The elapsed time is a text of four numbers with their units, such as 0D:0H:0M:1S, anchored
    // at both ends so nothing may surround it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+D:\\d+H:\\d+M:\\d+S$")).match(answer.results[1].AsString()).hasMatch());

    // Company, session, user and program together pick the progress row of this run; %1 takes the
    // column to read. The row holds the state after the last contract, so both counters stand at
    // 2.
    const QString progress = QStringLiteral("SELECT %1 FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = 77 "
                                            "AND COD_USUA = 'USR01' AND COD_PROG = 'VReinpay'");
    EXPECT_EQ(folder.scalar(progress.arg("COD_EMPL")).toLongLong(), 79456123);
    EXPECT_EQ(folder.scalar(progress.arg("NRO_REGI")).toInt(), 2);
    EXPECT_EQ(folder.scalar(progress.arg("NUM_RGPR")).toInt(), 2);
    EXPECT_EQ(folder.scalar(progress.arg("NOM_EMPL")).toString(), QStringLiteral("CARLOS ANDRES PEREZ LOPEZ"));
    // A clean run leaves no error rows, and its log header says "N" for errors; a run with a
    // rejected contract says "S".
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 77")).toInt(), 0);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT IND_ERRO FROM GN_LOGPR WHERE RMT_LOGP = 77")).toString(), QStringLiteral("N"));
}

TEST_F(SettlementServerTest, ContractsThatCannotBeSettledLeaveErrorLogRows)
{
    struct Case
    {
        // Employee numbers such as 5234567890 exceed 2147483647, the largest 32-bit int, so they
        // need 64 bits here and when they are read back.
        qint64 employee;
        const char *logged;
    };
    // Four ways to fail: a contract absent from the refund register, one without its leaving date,
    // an employee with no active contracts, and one whose second contract is the one rejected.
    const Case cases[] = {
        {4400112233, "El contrato 000000000501 del empleado 4400112233 no está en el registro de reintegros."},
        {1098765432, "El contrato 000000000401 del empleado 1098765432 no tiene fecha de dejación."},
        {5234567890, "No hay contratos activos para liquidar."},
        {1020304050, "El contrato 000000000702 del empleado 1020304050 no está en el registro de reintegros."},
    };
    const Variant server = loggedIn();
    int session = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        // Each case runs in its own session, from 101 upwards, so the query below finds the log
        // row of this case and not that of an earlier one.
        ++session;
        const Answer answer = call(server, QStringLiteral("ProcesarReinpay"),
                                   settlementRequest(1, c.employee, folder.password(), session));
        EXPECT_EQ(answer.value.AsInteger(), 1);
        // Problems with contracts go to the log table, not the error text, which stays empty while
        // the code is 1. The three results are still delivered, so a client must look at the code
        // and the log and not wait for a message.
        EXPECT_EQ(answer.error, QString());
        EXPECT_EQ(answer.results.VarArrayHighBound(1), 2);
        const QString logged = QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = %1 "
                                              "AND COD_USUA = 'USR01' AND COD_PROG = 'VReinpay'").arg(session);
        EXPECT_EQ(folder.scalar(logged).toString(), QString::fromUtf8(c.logged));
    }
}

// The demonstration run: the first contract settles, the second is rejected.
TEST_F(SettlementServerTest, TheDemonstrationEmployeesRunEndsWithOneLoggedProblem)
{
    const Answer answer = call(loggedIn(), QStringLiteral("ProcesarReinpay"), settlementRequest(1, 1020304050, folder.password(), 31));
    EXPECT_EQ(answer.value.AsInteger(), 1);
    EXPECT_EQ(answer.error, QString());
    // The first result is 2 although one contract was rejected: it counts contracts gone through,
    // not those settled. The third is 1 here, where one problem was logged.
    EXPECT_EQ(answer.results[0].AsInteger(), 2);
    EXPECT_EQ(answer.results[2].AsInteger(), 1);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = 31")).toInt(), 1);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT IND_ERRO FROM GN_LOGPR WHERE RMT_LOGP = 31")).toString(), QStringLiteral("S"));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT NOM_EMPL FROM GN_RGPRO WHERE RMT_IPRO = 31")).toString(),
              QStringLiteral("SANDRA MILENA OSPINA CARDENAS"));
}

// Each run starts the session's progress at item 0, so what an earlier run of the same
// session left is never read as this run's.
TEST_F(SettlementServerTest, ARunStartsItsSessionsProgressAtItemZero)
{
    const Variant server = loggedIn();
    call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password(), 90));
    const QString progress = QStringLiteral("SELECT %1 FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = 90");
    // Makes sure the first run really left item 2 behind; otherwise the zeros below would prove
    // nothing.
    ASSERT_EQ(folder.scalar(progress.arg("NRO_REGI")).toInt(), 2);

    // This employee has no active contracts, so the run ends without passing item 0 and the
    // starting row stays visible. A count of 1 shows that the session's row was replaced and not
    // joined by a second one, and the empty name and number show that the earlier employee is gone
    // too.
    call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 5234567890, folder.password(), 90));
    EXPECT_EQ(folder.scalar(progress.arg("COUNT(*)")).toInt(), 1);
    EXPECT_EQ(folder.scalar(progress.arg("NRO_REGI")).toInt(), 0);
    EXPECT_EQ(folder.scalar(progress.arg("NUM_RGPR")).toInt(), 0);
    EXPECT_EQ(folder.scalar(progress.arg("COD_EMPL")).toLongLong(), 0);
    EXPECT_EQ(folder.scalar(progress.arg("NOM_EMPL")).toString(), QString());
}

TEST_F(SettlementServerTest, EveryElementOfTheRequestIsCheckedForItsType)
{
    const Variant server = loggedIn();
    const QList<Variant> good = settlementElements(1, 79456123, folder.password());
    // Stops the test if the helper's list changes length, since the loop and the message about 32
    // elements both rest on 33.
    ASSERT_EQ(good.size(), 33);
    for (int index = 0; index < good.size(); ++index) {
        SCOPED_TRACE(index);
        QList<Variant> bad = good;
        // Swaps the kind of one element and leaves the other 32 right: texts become the number 0,
        // everything else becomes the text "0". That text could be converted to a number, so the
        // refusal shows that types are compared strictly.
        bad[index] = good[index].VarType() == Variant::varOleStr ? Variant(0) : Variant(QStringLiteral("0"));
        const Answer answer = call(server, QStringLiteral("ProcesarReinpay"), Variant::VarArrayOf(bad));
        EXPECT_EQ(answer.value.AsInteger(), 1);
        // The comparison stops before the names of the types, which differ from element to
        // element; the index is enough to show that the spoiled element was the one found.
        EXPECT_TRUE(answer.error.startsWith(QStringLiteral("El elemento %1 de la solicitud de liquidación es de tipo ").arg(index)))
            << answer.error.toStdString();
    }
    const Answer shorter = call(server, QStringLiteral("ProcesarReinpay"), Variant::VarArrayOf(good.mid(0, 32)));
    EXPECT_EQ(shorter.error, QStringLiteral("La solicitud de liquidación debe traer 33 elementos y trae 32."));
    // Even the starting row at item 0 is missing, so the request is checked in full before a run
    // writes its progress.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO")).toInt(), 0);
}

TEST_F(SettlementServerTest, TheClientsQueryMayOnlyRead)
{
    const Variant server = loggedIn();
    // The first two statements are refused for their form: one is no SELECT, the other is two
    // statements. The third is a single SELECT, gets past that check and is stopped while the
    // contracts are read, hence the different text.
    const struct
    {
        const char *statement;
        const char *error;
    } cases[] = {
        {"DELETE FROM NM_SENRE", "La consulta de contratos debe ser una sola instrucción SELECT."},
        {"SELECT * FROM NM_SENRE; DELETE FROM NM_SENRE", "La consulta de contratos debe ser una sola instrucción SELECT."},
        {"SELECT load_extension('/tmp/nada.so') AS cod_empr",
         "No se pudo leer los contratos: El servidor no permite cargar extensiones (load_extension)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        QList<Variant> request = settlementElements(1, 79456123, folder.password());
        // Element 0 of the request is the query for the contracts, which the client supplies.
        request[0] = Variant(c.statement);
        const Answer answer = call(server, QStringLiteral("ProcesarReinpay"), Variant::VarArrayOf(request));
        EXPECT_EQ(answer.value.AsInteger(), 1);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error));
    }
    // After the refusals the database is still in write-ahead mode and its seven contract rows are
    // all there, so neither DELETE took effect.
    EXPECT_EQ(folder.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM NM_SENRE")).toInt(), 7);
}

TEST_F(SettlementServerTest, RecordedCallsMaskThePassword)
{
    const Variant server = loggedIn();
    call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
    const QList<SettlementStore::Call> calls = folder.calls();
    // One record is the login made by loggedIn(), the other the run.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].method, QStringLiteral("ProgramLogin"));
    // The password stands at index 2 of the login array and at index 8 of the request. Masking
    // replaces the value but keeps its type, and the user right before it, at index 7, stays
    // readable.
    EXPECT_EQ(calls[0].elements.at(2).value, SettlementStore::maskedText());
    EXPECT_EQ(calls[1].function, QStringLiteral("ProcesarReinpay"));
    ASSERT_EQ(calls[1].elements.size(), 33);
    EXPECT_EQ(calls[1].elements.at(8).value, SettlementStore::maskedText());
    EXPECT_EQ(calls[1].elements.at(8).type, Variant::varOleStr);
    EXPECT_EQ(calls[1].elements.at(7).value, QStringLiteral("USR01"));
    // Looks through the recorded values of both calls, so a password kept under another index
    // would be found as well.
    EXPECT_EQ(folder.storeScalar(QStringLiteral("SELECT COUNT(*) FROM VD_DLLAM WHERE VAL_ELEM LIKE '%%1%'").arg(folder.password())).toString(),
              QStringLiteral("0"));
}

// The password is found by where it stands in the function's parameters, however the
// client spells the function; a function the server does not know is recorded without
// its parameters, since nothing tells where a secret would stand in them.
TEST_F(SettlementServerTest, RecordedCallsMaskThePasswordWhateverTheSpellingOfTheFunction)
{
    struct Case
    {
        const char *function;
        int elements;
    };
    // Blanks around the name and letter case do not matter when the function is looked up, so the
    // first three are known and keep their 33 elements. One letter too many, or no name, makes the
    // function unknown and leaves 0.
    const Case cases[] = {
        {"ProcesarReinpay ", 33}, {"PROCESARREINPAY", 33}, {" procesarReinpay", 33}, {"ProcesarReinpayy", 0}, {"", 0},
    };
    const Variant server = loggedIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        call(server, QString::fromUtf8(c.function), settlementRequest(1, 79456123, folder.password()));
        // Calls are listed in the order they were recorded, so the last is the one just made.
        const SettlementStore::Call recorded = folder.calls().last();
        // The record keeps the spelling the client sent, not the name it was matched to.
        EXPECT_EQ(recorded.function, QString::fromUtf8(c.function));
        // Has to stop the test on a wrong count, because reading index 8 of a shorter list would
        // be out of range.
        ASSERT_EQ(recorded.elements.size(), c.elements);
        if (c.elements > 0) {
            EXPECT_EQ(recorded.elements.at(8).value, SettlementStore::maskedText());
        }
    }
    EXPECT_EQ(folder.storeScalar(QStringLiteral("SELECT COUNT(*) FROM VD_DLLAM WHERE VAL_ELEM LIKE '%%1%'").arg(folder.password())).toString(),
              QStringLiteral("0"));
}

TEST_F(SettlementServerTest, ARefusedLoginEndsTheSessionOpenedBefore)
{
    const Variant server = loggedIn();
    const Variant path = Variant::VarArrayOf({Variant("C:\\VARNEL\\VERSION\\VReinpay.Ini")});
    folder.writeFile(QStringLiteral("VReinpay.Ini"), QStringLiteral("[OPCIONES]\nOPCION1=Uno\n"));
    // The same call succeeds before the refused login, so its failure afterwards can come only
    // from the lost session and not from the file or the path.
    ASSERT_EQ(call(server, QStringLiteral("LeerArchivoINI"), path).value.AsInteger(), 0);

    EXPECT_TRUE(login(server, folder.user(), QStringLiteral("otra")) == Variant(1));
    const Answer after = call(server, QStringLiteral("LeerArchivoINI"), path);
    EXPECT_EQ(after.value.AsInteger(), 1);
    EXPECT_EQ(after.error, QStringLiteral("Debe iniciar sesión antes de llamar a \"LeerArchivoINI\"."));

    // A login that is no login array ends the session too.
    ASSERT_TRUE(login(server, folder.user(), folder.password()) == Variant(0));
    // A plain text instead of an array fails before a user is even looked up, and that too closes
    // the session opened just above.
    loginWith(server, Variant(folder.user()));
    EXPECT_EQ(call(server, QStringLiteral("LeerArchivoINI"), path).value.AsInteger(), 1);
}

// A suite database in which an earlier server kept its users and calls gives them up
// to the store: the users log in as before, the calls stay on record, and the suite's
// tables are gone.
TEST_F(SettlementServerTest, WhatAnEarlierServerKeptInTheSuitesDatabaseMovesToTheStore)
{
    // Recreates the old layout by putting the server's tables into the suite's database and
    // filling them there.
    SettlementStore::ensureTables(folder.database());
    SettlementUsers(folder.database()).add(QStringLiteral("VIEJO"), folder.password() + QStringLiteral("v"));
    // This user exists on both sides with different passwords, which shows below whose entry wins.
    SettlementUsers(folder.database()).add(folder.user(), QStringLiteral("no la reemplaza"));
    SettlementStore::recordCall(folder.database(), ServerId, QStringLiteral("ProgramLogin"), QString(),
                                Variant::VarArrayOf({Variant("antes")}), -1);
    SettlementStore::recordCall(folder.store(), ServerId, QStringLiteral("Set_Appserver"), QString(),
                                Variant::VarArrayOf({Variant("NET")}), -1);

    EXPECT_TRUE(login(activate(), QStringLiteral("VIEJO"), folder.password() + QStringLiteral("v")) == Variant(0));
    EXPECT_TRUE(login(activate(), folder.user(), folder.password()) == Variant(0)) << "the store's own user stays";
    // Compared as text because scalar() gives an invalid value when the query fails; toInt() would
    // turn that into 0 too, while its text is empty.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'VD%'")).toString(),
              QStringLiteral("0"));
    // The moved call was recorded first but stands second: calls from the suite's database are
    // added behind those the store already had, and the two logins follow.
    const QList<SettlementStore::Call> calls = folder.calls();
    ASSERT_EQ(calls.size(), 4) << "the store's call, the earlier one and the two logins";
    EXPECT_EQ(calls[0].elements.at(0).value, QStringLiteral("NET"));
    EXPECT_EQ(calls[1].elements.at(0).value, QStringLiteral("antes"));
    EXPECT_EQ(calls[2].method, QStringLiteral("ProgramLogin"));
}

// The server's users and the record of its calls live in a database of their own,
// beside the suite's, which holds none of them.
TEST_F(SettlementServerTest, TheServersOwnStoreIsADatabaseApartFromTheSuites)
{
    call(loggedIn(), QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
    EXPECT_EQ(folder.storeFile(), folder.path() + QStringLiteral("/vdefpay.db"));
    // The login and the run make two rows in the store.
    EXPECT_EQ(folder.storeScalar(QStringLiteral("SELECT COUNT(*) FROM VD_LLAMA")).toInt(), 2);
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'VD%'")).toString(),
              QStringLiteral("0"));

    // Points the store at the suite's own database. The variable is unset again before the login,
    // and the login still fails, so the path is taken when the object is created and tested when
    // the store is opened.
    qputenv("REINPAY_SETTLEMENT_DATABASE", folder.databaseFile().toUtf8());
    const Variant sharing = activate();
    qunsetenv("REINPAY_SETTLEMENT_DATABASE");
    try {
        login(sharing, folder.user(), folder.password());
        // Reached only if the login returns normally, so a missing exception fails the test.
        ADD_FAILURE() << "a store in the suite's database was opened";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("no puede ser la base de datos de la suite"))) << error.Message().toStdString();
    }
    // The refusal comes before the store's tables are created, so the suite's database gained
    // none.
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'VD%'")).toString(),
              QStringLiteral("0"));
}

TEST_F(SettlementServerTest, SimulationExchangeRecordsItsThirteenValues)
{
    // Types count by position: index 3 is an integer, index 5 a real number although it has no
    // fraction, and index 12 a date.
    QList<Variant> values = {Variant(true), Variant(false), Variant("USR01"), Variant(170), Variant(QString()),
                             Variant(79456123.0), Variant("000000000201"), Variant(2800000.5), Variant(2600000.0),
                             Variant(120000.0), Variant(80000.0), Variant(0.0), Variant::FromDate(EncodeDate(2023, 2, 1))};
    const Variant server = loggedIn();
    const Answer answer = call(server, QStringLiteral("BorrarSimulacionReinpay"), Variant::VarArrayOf(values));
    EXPECT_EQ(answer.value.AsInteger(), 0) << answer.error.toStdString();
    const SettlementStore::Call recorded = folder.calls().last();
    ASSERT_EQ(recorded.elements.size(), 13);
    EXPECT_EQ(recorded.elements[0].type, Variant::varBoolean);
    EXPECT_EQ(recorded.elements[3].value, QStringLiteral("170"));
    EXPECT_EQ(recorded.elements[6].value, QStringLiteral("000000000201"));
    EXPECT_EQ(recorded.elements[12].type, Variant::varDate);

    // The same number as a real: 170.0 equals 170, yet it is refused because the type differs.
    values[3] = Variant(170.0);
    const Answer wrong = call(server, QStringLiteral("BorrarSimulacionReinpay"), Variant::VarArrayOf(values));
    EXPECT_EQ(wrong.value.AsInteger(), 1);
    EXPECT_EQ(wrong.error, QStringLiteral("El elemento 3 del intercambio de simulación es de tipo real y debe ser de tipo entero."));
}

TEST_F(SettlementServerTest, BridgeHandsBackTheTextsOfItsSettings)
{
    // The two texts go in by reference and come back either replaced or untouched. Just the bridge
    // with a settings file replaces them; without a file it leaves them alone, and the server
    // under its own name ignores the same file.
    struct Case
    {
        const char *name;
        QString identity;
        const char *settings;
        const char *protocol;
        const char *computer;
    };
    const Case cases[] = {
        {"bridge without settings", BridgeId, nullptr, "NET", "SRVNOMINA"},
        {"bridge with settings", BridgeId, "[APPSERVER]\nPROTOCOLO=DCOM\nSERVIDOR=SRVNUEVO\n", "DCOM", "SRVNUEVO"},
        {"server itself", ServerId, "[APPSERVER]\nPROTOCOLO=DCOM\nSERVIDOR=SRVNUEVO\n", "NET", "SRVNOMINA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by the three cases, so the file of an earlier one is removed before
        // the next decides whether to write its own.
        QFile::remove(folder.path() + QStringLiteral("/VDefpayBD.Ini"));
        if (c.settings)
            folder.writeFile(QStringLiteral("VDefpayBD.Ini"), QString::fromUtf8(c.settings));
        Variant protocol("NET");
        Variant computer("SRVNOMINA");
        DispInvoke(activate(c.identity), QStringLiteral("Set_Appserver"), {DispArg::ByRef(protocol), DispArg::ByRef(computer)});
        EXPECT_EQ(protocol.AsString(), QString::fromUtf8(c.protocol));
        EXPECT_EQ(computer.AsString(), QString::fromUtf8(c.computer));
    }
}

TEST_F(SettlementServerTest, PlantedFaultsOfARemoteFunctionKeepItsResults)
{
    struct Case
    {
        const char *name;
        ServerFault fault;
        int value;
        const char *error;
        int highBound;
    };
    // In order, the first three fields plant a result code, an error text and the message of an
    // exception; the flag leaves out the element the client reads, and the last field replaces the
    // results. A normal run has high bound 2: the flag brings it to 0, one planted value also
    // gives 0, and an empty planted list gives -1.
    const Case cases[] = {
        {"result code", {3, std::nullopt, std::nullopt, 0, false}, 3, "", 2},
        {"error text", {std::nullopt, QStringLiteral("Fallo planeado"), std::nullopt, 0, false}, 0, "Fallo planeado", 2},
        {"missing element", {std::nullopt, std::nullopt, std::nullopt, 0, true}, 0, "", 0},
        {"planted results", {std::nullopt, std::nullopt, std::nullopt, 0, false, QList<Variant>{Variant(5)}}, 0, "", 0},
        {"planted results without the read element", {std::nullopt, std::nullopt, std::nullopt, 0, true, QList<Variant>{}}, 0, "", -1},
    };
    const Variant server = loggedIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a fault again for the same server and function takes the place of the one
        // before, so the cases do not add up.
        ServerFaults::set(ServerId, QStringLiteral("ProcesarReinpay"), c.fault);
        const Answer answer = call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
        EXPECT_EQ(answer.value.AsInteger(), c.value);
        EXPECT_EQ(answer.error, QString::fromUtf8(c.error));
        EXPECT_EQ(answer.results.VarArrayHighBound(1), c.highBound);
    }
    // With the third field set the call does not answer at all: the message reaches the client as
    // an Exception. The folder's destructor clears this last fault.
    ServerFaults::set(ServerId, QStringLiteral("ProcesarReinpay"), {std::nullopt, std::nullopt, QStringLiteral("Caído"), 0, false});
    try {
        call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Caído"));
    }
}

// Texts of every value a record carries, arrays element by element.
void collectTexts(const Variant &value, QStringList &texts)
{
    // Goes down through nested arrays, as a request is itself one argument of the call. Values
    // that are neither arrays nor texts are passed over.
    if (value.IsArray()) {
        for (const Variant &element : value.Elements())
            collectTexts(element, texts);
    } else if (value.VarType() == Variant::varOleStr) {
        texts.append(value.AsString());
    }
}

TEST_F(SettlementServerTest, EveryCallAndRemoteFunctionIsReportedWithThePasswordMasked)
{
    ServerCallRecorder recorder;
    const Variant server = activate(BridgeId);
    Variant protocol("NET");
    Variant computer("SRVNOMINA");
    DispInvoke(server, QStringLiteral("Set_Appserver"), {DispArg::ByRef(protocol), DispArg::ByRef(computer)});
    login(server, folder.user(), folder.password());
    call(server, QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
    // Another spelling of a known function, then an unknown one and one with too few values, so
    // that masking and reporting are checked on the refused paths as well.
    call(server, QStringLiteral("procesarreinpay "), settlementRequest(1, 79456123, folder.password()));
    call(server, QStringLiteral("ProcesarReinpayy"), settlementRequest(1, 79456123, folder.password()));
    call(server, QStringLiteral("BorrarSimulacionReinpay"), Variant::VarArrayOf({Variant(true)}));

    const QList<ServerCallRecord> records = recorder.records();
    // A remote function is reported before the ExecRemoteFunction that carried it, since the inner
    // call ends first. That gives pairs at 2-3, 4-5, 6-7 and 8-9, and the checks below use these
    // indexes.
    ASSERT_EQ(recorder.methods(),
              QStringList({"Set_Appserver", "ProgramLogin", "ProcesarReinpay", "ExecRemoteFunction", "procesarreinpay ",
                           "ExecRemoteFunction", "ProcesarReinpayy", "ExecRemoteFunction", "BorrarSimulacionReinpay",
                           "ExecRemoteFunction"}));
    // The object was created as the bridge, yet its calls are reported under the server's name.
    for (const ServerCallRecord &record : records)
        EXPECT_EQ(record.server, ServerId);

    // From here on login names the record and hides the fixture's method.
    const ServerCallRecord &login = records[1];
    EXPECT_TRUE(login.answer == Variant(false)) << "the bridge's answer";
    EXPECT_EQ(login.arguments.at(0)[1].AsString(), folder.user());
    EXPECT_EQ(login.arguments.at(0)[2].AsString(), ServerCallLog::maskedText());
    EXPECT_EQ(login.arguments.at(1)[0].AsString(), folder.user()) << "the results as the call left them";

    // These are the two runs, each seen once as the function and once as the call around it, and
    // both views must be masked. Argument 1 is the request, with the user at 7 and the password at
    // 8; argument 2 is the results.
    for (int settled : {2, 3, 4, 5}) {
        SCOPED_TRACE(settled);
        const ServerCallRecord &record = records[settled];
        EXPECT_EQ(record.arguments.at(1)[8].AsString(), ServerCallLog::maskedText());
        EXPECT_EQ(record.arguments.at(1)[7].AsString(), folder.user());
        EXPECT_EQ(record.arguments.at(2)[0].AsInteger(), 2) << "two contracts settled";
    }
    EXPECT_TRUE(records[6].arguments.at(1).IsEmpty()) << "an unknown function's parameters are left out";
    EXPECT_EQ(records[6].arguments.at(3).AsString(), QStringLiteral("La función remota \"ProcesarReinpayy\" no existe."));
    // One value was sent where thirteen are needed, so the function answers 1 and puts the reason
    // in argument 3, the error text.
    EXPECT_EQ(records[8].answer.AsInteger(), 1);
    EXPECT_TRUE(records[8].arguments.at(3).AsString().startsWith(QStringLiteral("El intercambio de simulación")));

    QStringList texts;
    for (const ServerCallRecord &record : records) {
        for (const Variant &argument : record.arguments)
            collectTexts(argument, texts);
    }
    EXPECT_FALSE(texts.contains(folder.password()));
}

TEST_F(SettlementServerTest, ARaisedCallIsReportedWithItsMessage)
{
    ServerCallRecorder recorder;
    const Variant server = loggedIn();
    // The third field makes the function raise instead of answering.
    ServerFaults::set(ServerId, QStringLiteral("LeerArchivoINI"), {std::nullopt, std::nullopt, QStringLiteral("Caído"), 0, false});
    EXPECT_THROW(call(server, QStringLiteral("LeerArchivoINI"), Variant::VarArrayOf({Variant("C:\\VARNEL\\VERSION\\VReinpay.Ini")})),
                 Exception);
    // The exception passes through both levels, and each reports it: the function and the call
    // around it carry the same message. The answer stays empty, as no value was returned.
    const ServerCallRecord function = recorder.last(QStringLiteral("LeerArchivoINI"));
    EXPECT_EQ(function.error, QStringLiteral("Caído"));
    EXPECT_TRUE(function.answer.IsEmpty());
    EXPECT_EQ(recorder.last(QStringLiteral("ExecRemoteFunction")).error, QStringLiteral("Caído"));
}

// The pace holds the run on each contract, so its progress rows can be read while
// the call has not answered yet.
TEST_F(SettlementServerTest, UnderAPaceTheProgressOfARunCanBeReadWhileItLasts)
{
    // 400 milliseconds on a contract against a look every 20 leaves room for many reads per item.
    // The folder's destructor removes the pace again.
    ServerFaults::setPaceMs(400);
    std::atomic<bool> answered = false;
    Answer answer;
    // The call blocks until the run ends, so it needs a thread of its own, and that thread must
    // enter an apartment before it creates objects. The folder's connection is used in the test's
    // thread alone, because a QSqlDatabase belongs to the thread that opened it.
    QThread *worker = QThread::create([this, &answered, &answer] {
        TComApartment workerApartment;
        answer = call(loggedIn(), QStringLiteral("ProcesarReinpay"), settlementRequest(1, 79456123, folder.password()));
        // Set after the answer is stored, so the loop below cannot end before the call has
        // returned.
        answered = true;
    });
    worker->start();
    // MAX gives a row even when no progress exists yet; its value is then null and is skipped
    // below.
    const QString item = QStringLiteral("SELECT MAX(NRO_REGI) FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = 77");
    QList<int> seen;
    while (!answered) {
        const QVariant value = folder.scalar(item);
        // A value is kept when it differs from the last one. The flag is tested again after the
        // query, because the run may have ended during it and the value would then not count as
        // seen in time.
        if (!value.isNull() && (seen.isEmpty() || seen.last() != value.toInt()) && !answered)
            seen.append(value.toInt());
        QThread::msleep(20);
    }
    // The thread may still be finishing after it sets the flag; waiting for it makes both reading
    // the answer and deleting the thread valid.
    worker->wait();
    delete worker;
    EXPECT_EQ(answer.value.AsInteger(), 0) << answer.error.toStdString();
    // What was seen before the answer: items of this run only (0 before the first
    // contract, then 1 and 2), each a step further.
    ASSERT_FALSE(seen.isEmpty()) << "no progress row seen before the answer";
    // Items may be missed between two looks, so 0, 2 would pass as well as 0, 1, 2; a repeated or
    // falling number would not.
    for (qsizetype i = 0; i < seen.size(); ++i) {
        EXPECT_LE(seen[i], 2);
        if (i > 0) {
            EXPECT_GT(seen[i], seen[i - 1]);
        }
    }
    EXPECT_GE(seen.last(), 1) << "the contracts' rows were seen while the run lasted";
}

} // namespace
