/*
 * Tests how the settlement module opens its server session and how its worker thread runs a
 * settlement, against servers whose calls are recorded in a folder private to each test. The
 * fixture fills the gSt variables first, because ConectarServidorRemoto builds the login from them
 * and may write two of them back. A test then plants answers through ServerFaults, connects or
 * runs a worker, and compares the recorded calls, the exception or the worker's three results.
 * Planted faults and gSt variables outlive a single case, so the loops reset what an earlier case
 * may have changed.
 */
#include "settlement/UReinpay.h"

#include "tests/support/SettlementRequest.h"
#include "tests/support/SettlementServerFolder.h"

#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/ComObj.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <typeinfo>

namespace {

const QString ServerId = QStringLiteral("VDefpay.VDefpayDmr");
const QString BridgeId = QStringLiteral("VDefpayBD.VDefpay");
// Counts towards the 255-character limit on a worker's error text: these 41 characters leave 214
// for the cause.
const QString Prefix = QStringLiteral("Error en la ejecución de la Liquidación: ");

// The host's session, as the host fills it before the module runs.
class SettlementSessionTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the user and the password it reads already
    // exist in the server's store.
    SettlementSessionTest()
    {
        gStAliasCnx = QStringLiteral("REINPAY");
        gStCodiUsua = folder.user();
        gStPassUsua = folder.password();
        gStTipoUsuario = QStringLiteral("A");
        gStCodiEmpr = QStringLiteral("1");
        gStNombProg = QStringLiteral("VReinpay");
        gStDirIP = QStringLiteral("10.0.0.7");
        gStProtocolo = QStringLiteral("DCOM");
        gStParSrv = QStringLiteral("SRVNOMINA");
        Application->SetTag(1);
    }
    // Covers a test that ends early with the registry path still redirected, which would break
    // activation in the tests after it.
    ~SettlementSessionTest() override { qunsetenv("REINPAY_REGISTRY"); }

    // The values of a recorded call, by position.
    static QStringList values(const SettlementStore::Call &call)
    {
        QStringList result;
        for (const SettlementStore::Element &element : call.elements)
            result << element.value;
        return result;
    }

    static QString textOf(const std::exception &e) { return ExceptionMessage(e); }

    // Declared before the folder, so the apartment is entered first and left only after the folder
    // has closed its connections.
    TComApartment apartment;
    SettlementServerFolder folder;
};

TEST_F(SettlementSessionTest, IdentitiesAreTheRegisteredOnes)
{
    EXPECT_EQ(ProgIDFromCLSID(gStDefpayServerGUID), gStDefpayServerName);
    EXPECT_EQ(ProgIDFromCLSID(gStDefpayServerGUIDNet), gStDefpayServerNameNet);
    // Braces and upper-case hexadecimal digits are required; a GUID in lower case fails here.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(gStDefpayServerGUID).hasMatch());
    EXPECT_TRUE(guid.match(gStDefpayServerGUIDNet).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(gStDefpayPublicKeyToken).hasMatch());
}

TEST_F(SettlementSessionTest, ProtocolChoosesTheServerOrItsBridge)
{
    struct Case
    {
        const char *protocol;
        bool dcom;
    };
    // The comparison is exact: "DCOM" alone reaches the server directly, while "dcom", an empty
    // text and "HTTP" go through the bridge.
    const Case cases[] = {{"DCOM", true}, {"dcom", false}, {"", false}, {"HTTP", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        gStProtocolo = QString::fromUtf8(c.protocol);
        // Set again for each case because a connection through the bridge can replace both
        // variables.
        gStParSrv = QStringLiteral("SRVNOMINA");
        // The record of calls grows over the whole test, so each case looks only at what was added
        // after this count.
        const int before = int(folder.calls().size());
        SDCOMConnection connection(nullptr);
        ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));

        EXPECT_TRUE(connection.Connected());
        EXPECT_EQ(connection.ComputerName(), c.dcom ? QStringLiteral("SRVNOMINA") : QString());
        EXPECT_EQ(connection.ServerGUID(), c.dcom ? gStDefpayServerGUID : gStDefpayServerGUIDNet);
        EXPECT_EQ(connection.ServerName(), c.dcom ? ServerId : BridgeId);
        EXPECT_EQ(connection.ServerGUIDOverride(), c.dcom ? QString() : gStDefpayServerGUIDNet);
        EXPECT_EQ(connection.ServerNameOverride(), c.dcom ? QString() : BridgeId);
        EXPECT_EQ(connection.PublicKeyToken(), c.dcom ? QString() : gStDefpayPublicKeyToken);

        const QList<SettlementStore::Call> calls = folder.calls().mid(before);
        // Directly there is one call, the login; through the bridge Set_Appserver comes before it.
        // The assertion stops the test here because the indexes below rely on the count.
        ASSERT_EQ(calls.size(), c.dcom ? 1 : 2);
        if (!c.dcom) {
            EXPECT_EQ(calls[0].method, QStringLiteral("Set_Appserver"));
            EXPECT_EQ(values(calls[0]), QStringList({QString::fromUtf8(c.protocol), QStringLiteral("SRVNOMINA")}));
        }
        const SettlementStore::Call &login = calls.last();
        EXPECT_EQ(login.server, c.dcom ? ServerId : BridgeId);
        EXPECT_EQ(login.method, QStringLiteral("ProgramLogin"));
        // The password is recorded masked. The sixth value is the program name passed as argument,
        // not gStNombProg, and the eighth is the protocol as it stood before connecting.
        EXPECT_EQ(values(login), QStringList({"REINPAY", "USR01", SettlementStore::maskedText(), "A", "1", "VDefpay",
                                              "10.0.0.7", QString::fromUtf8(c.protocol), "N"}));
        // Only the company, at index 4, travels as an integer, although gStCodiEmpr holds text;
        // the others are strings.
        for (int i = 0; i < login.elements.size(); ++i)
            EXPECT_EQ(login.elements[i].type, i == 4 ? Variant::varInteger : Variant::varOleStr) << i;
    }
}

TEST_F(SettlementSessionTest, FormSessionTakesWhatTheBridgeHandsBack)
{
    folder.writeFile(QStringLiteral("VDefpayBD.Ini"), QStringLiteral("[APPSERVER]\nPROTOCOLO=DCOM\nSERVIDOR=SRVNUEVO\n"));
    // Any value other than "DCOM" takes the bridge, which then reads the file above and answers
    // with DCOM and SRVNUEVO.
    gStProtocolo = QStringLiteral("NET");
    SDCOMConnection connection(nullptr);
    ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
    EXPECT_EQ(gStProtocolo, QStringLiteral("DCOM"));
    EXPECT_EQ(gStParSrv, QStringLiteral("SRVNUEVO"));
    // The login was built before the bridge answered.
    EXPECT_EQ(values(folder.calls().last()).at(7), QStringLiteral("NET"));
}

TEST_F(SettlementSessionTest, LoginAnswersDecideTheSession)
{
    struct Case
    {
        const char *name;
        const char *protocol;
        // With neither a value nor an error planted, the server's own check of the password
        // decides.
        std::optional<int> value;
        std::optional<QString> error;
        bool rightPassword;
        const char *failure;    // nullptr: the session opens
    };
    // The value decides, not the text: 0 opens even with a text, and 1 refuses even with an empty
    // one, leaving just the heading in the message.
    const Case cases[] = {
        {"0 with a text", "DCOM", 0, QStringLiteral("Aviso del servidor"), true, nullptr},
        {"1 with an empty text", "DCOM", 1, QString(), true, "Error al iniciar sesión: "},
        {"2 with a text", "DCOM", 2, QStringLiteral("Sesión vencida"), true, "Error al iniciar sesión: Sesión vencida"},
        {"Boolean false", "NET", std::nullopt, std::nullopt, true, nullptr},
        {"Boolean true", "NET", std::nullopt, std::nullopt, false, "Error al iniciar sesión: Usuario o contraseña no válidos."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerFaults::clearAll();
        // The fields of a fault are, in order, the result value, the error text, the text of an
        // exception to raise, a delay, and whether the results come back with one element only.
        if (c.value || c.error)
            ServerFaults::set(ServerId, QStringLiteral("ProgramLogin"), {c.value, c.error, std::nullopt, 0, false});
        gStProtocolo = QString::fromUtf8(c.protocol);
        gStPassUsua = c.rightPassword ? folder.password() : QStringLiteral("otra");
        SDCOMConnection connection(nullptr);
        try {
            ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
            // Reached only when the session opened, so a row that expects a failure is caught
            // here.
            EXPECT_EQ(c.failure, nullptr);
        } catch (const Exception &e) {
            ASSERT_NE(c.failure, nullptr) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.failure));
            // The handler would also accept a derived class; comparing the dynamic type demands
            // exactly Exception.
            EXPECT_EQ(typeid(e), typeid(Exception));
        }
    }
}

// Only the number 0 opens the session: an answer that is no number is a refusal too,
// never a conversion error nor a session.
TEST_F(SettlementSessionTest, AnyLoginAnswerButTheNumberZeroRefusesTheSession)
{
    struct Case
    {
        const char *name;
        Variant answer;
        bool opens;
    };
    // The type counts as well as the value: the text "0" and an array holding 0 are refused, while
    // a real 0, a small integer 0 and false open. The 0.5 row rules out truncation, which would
    // turn it into 0.
    const Case cases[] = {
        {"empty", Variant(), false},
        {"null", Variant::Null(), false},
        {"the text 0", Variant(QStringLiteral("0")), false},
        {"a text", Variant(QStringLiteral("rechazado")), false},
        {"an array", VarArrayOf({Variant(0)}), false},
        {"the real 0", Variant(0.0), true},
        {"the small integer 0", Variant(qint16(0)), true},
        {"Boolean false", Variant(false), true},
        {"the real 0.5", Variant(0.5), false},
    };
    gStProtocolo = QStringLiteral("DCOM");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerFault answer;
        answer.resultValue = c.answer;
        // Planted in every case, so each refusal must show this same text whatever the type of the
        // answer, and an accepted answer must ignore it.
        answer.errorText = QStringLiteral("Respuesta del servidor");
        ServerFaults::set(ServerId, QStringLiteral("ProgramLogin"), answer);
        SDCOMConnection connection(nullptr);
        try {
            ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
            EXPECT_TRUE(c.opens);
        } catch (const Exception &e) {
            EXPECT_FALSE(c.opens) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("Error al iniciar sesión: Respuesta del servidor"));
            EXPECT_EQ(typeid(e), typeid(Exception));
        }
    }
    ServerFaults::clearAll();
}

TEST_F(SettlementSessionTest, OpeningAnOpenConnectionLogsInAgain)
{
    SDCOMConnection connection(nullptr);
    ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
    // Holding the first object keeps it alive, so the second cannot reuse its address and the
    // comparison below really proves a new object.
    const std::shared_ptr<IDispatch> first = connection.AppServer().Dispatch();
    ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
    EXPECT_TRUE(connection.Connected());
    EXPECT_NE(connection.AppServer().Dispatch(), first);
    // Each true comparison adds 1; two connections must give two logins, not one that is reused.
    int logins = 0;
    for (const SettlementStore::Call &call : folder.calls())
        logins += call.method == QStringLiteral("ProgramLogin");
    EXPECT_EQ(logins, 2);
}

TEST_F(SettlementSessionTest, EveryFailureLeavesAsTheGeneralClass)
{
    struct Case
    {
        const char *name;
        const char *protocol;
        const char *method;     // a planted exception; nullptr: no registry at all
        const char *message;
    };
    // One row for each stage that can fail: handing the bridge its server, logging in, and
    // creating the server object at all.
    const Case cases[] = {
        {"bridge call", "NET", "Set_Appserver", "El puente no responde"},
        {"login", "DCOM", "ProgramLogin", "Servidor ocupado"},
        {"activation", "DCOM", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerFaults::clearAll();
        gStProtocolo = QString::fromUtf8(c.protocol);
        // Faults are planted under ServerId even for the bridge's method. The row without a method
        // points the registry at a file that does not exist instead.
        if (c.method)
            ServerFaults::set(ServerId, QString::fromUtf8(c.method), {std::nullopt, std::nullopt, QString::fromUtf8(c.message), 0, false});
        else
            qputenv("REINPAY_REGISTRY", (folder.path() + QStringLiteral("/no-such.reg")).toUtf8());
        SDCOMConnection connection(nullptr);
        try {
            ConectarServidorRemoto(connection, QStringLiteral("VDefpay"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            // Whatever class was raised underneath, callers must receive exactly Exception, with
            // the planted text unchanged.
            EXPECT_EQ(typeid(e), typeid(Exception));
            if (c.message)
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            else
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot read the server registry"))) << e.Message().toStdString();
        }
        qunsetenv("REINPAY_REGISTRY");
    }
}

// ---------------------------------------------------------------------------------
// The worker.

struct Outcome
{
    // What a worker leaves behind, held by value so that it can be checked after the worker is
    // deleted.
    int resultado = -99;
    QString timeLapsed;
    QString menError;
};

class SettlementWorkerTest : public SettlementSessionTest
{
protected:
    Outcome run(const Variant &request)
    {
        // Created suspended, so the priority and the request are in place before the thread starts
        // to read them.
        TThLiquidador *worker = TThread::Create<TThLiquidador>(true);
        worker->SetPriority(tpHigher);
        worker->SetDataIn(request);
        worker->Start();
        worker->WaitFor();
        // Copied after WaitFor, when the thread no longer writes them, and before the worker is
        // deleted.
        const Outcome outcome{worker->Resultado(), worker->TimeLapsed(), worker->MenError()};
        delete worker;
        return outcome;
    }

    // The request carries the right password in any case; a test refuses the login by changing
    // gStPassUsua, from which the session takes its own.
    Outcome run(qint64 employee = 79456123) { return run(settlementRequest(1, employee, folder.password())); }

    static bool isElapsedText(const QString &text)
    {
        return QRegularExpression(QStringLiteral("^\\d+D:\\d+H:\\d+M:\\d+S$")).match(text).hasMatch();
    }
};

TEST_F(SettlementWorkerTest, OutcomeTable)
{
    // Still 300 characters, since three replace three. The distinct start shows that cutting keeps
    // the beginning of the text.
    const QString longText = QString(300, QLatin1Char('x')).replace(0, 3, QStringLiteral("abc"));
    enum TimeLapsed { Empty, Elapsed };
    struct Case
    {
        const char *name;
        const char *faultOn;    // the method or remote function planted; nullptr: none
        ServerFault fault;
        qint64 employee;
        QString password;
        int resultado;
        TimeLapsed timeLapsed;
        QString menError;
    };
    const QString right = folder.password();
    // A value without text passes through, so 3 stays 3; any error text makes the result 1, even
    // beside value 0. The elapsed time is filled once the call has returned usable results, and
    // stays empty when the login fails, the server raises or the results are too short. A text
    // left by an accepted login still counts as an error after the call. Employee 4400112233 does
    // not fit in 32 bits.
    const Case cases[] = {
        {"value 0, no error text", nullptr, {}, 79456123, right, 0, Elapsed, QString()},
        {"value 3, no error text", "ProcesarReinpay", {3, std::nullopt, std::nullopt, 0, false}, 79456123, right, 3,
         Elapsed, QString()},
        {"server's own problems", nullptr, {}, 4400112233, right, 1, Elapsed, QString()},
        {"value 0 with an error text", "ProcesarReinpay", {std::nullopt, QStringLiteral("Falta el prototipo"), std::nullopt, 0, false},
         79456123, right, 1, Elapsed, Prefix + QStringLiteral("Falta el prototipo")},
        {"300-character error text", "ProcesarReinpay", {std::nullopt, longText, std::nullopt, 0, false}, 79456123, right,
         1, Elapsed, Prefix + longText.left(214)},
        {"login refused", nullptr, {}, 79456123, QStringLiteral("otra"), 1, Empty,
         Prefix + QStringLiteral("Error al iniciar sesión: Usuario o contraseña no válidos.")},
        {"login text goes on into the call", "ProgramLogin", {std::nullopt, QStringLiteral("Clave por vencer"), std::nullopt, 0, false},
         79456123, right, 1, Elapsed, Prefix + QStringLiteral("Clave por vencer")},
        {"results of one element", "ProcesarReinpay", {std::nullopt, std::nullopt, std::nullopt, 0, true}, 79456123, right,
         1, Empty, Prefix + QStringLiteral("Variant or safe array index out of bounds")},
        {"server raises", "ProcesarReinpay", {std::nullopt, std::nullopt, QStringLiteral("Servidor caído"), 0, false},
         79456123, right, 1, Empty, Prefix + QStringLiteral("Servidor caído")},
        {"slow answer", "ProcesarReinpay", {std::nullopt, std::nullopt, std::nullopt, 50, false}, 79456123, right, 0,
         Elapsed, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ServerFaults::clearAll();
        if (c.faultOn)
            ServerFaults::set(ServerId, QString::fromUtf8(c.faultOn), c.fault);
        // Set in every case, so the wrong password of the refused login does not carry over to the
        // next rows.
        gStPassUsua = c.password;
        const Outcome outcome = run(c.employee);
        EXPECT_EQ(outcome.resultado, c.resultado);
        EXPECT_EQ(isElapsedText(outcome.timeLapsed), c.timeLapsed == Elapsed) << outcome.timeLapsed.toStdString();
        EXPECT_EQ(outcome.menError, c.menError);
        // The 300-character row reaches the limit exactly: 41 characters of prefix and 214 of text
        // make 255.
        EXPECT_LE(outcome.menError.size(), 255);
    }
}

TEST_F(SettlementWorkerTest, CompanyTextWithALetterFailsBeforeAnyConnection)
{
    // The company text must convert to a number; the worker reports the failed conversion as its
    // own error, and the empty record proves that no server was called.
    gStCodiEmpr = QStringLiteral("1A");
    const Outcome outcome = run();
    EXPECT_EQ(outcome.resultado, 1);
    EXPECT_EQ(outcome.timeLapsed, QString());
    EXPECT_TRUE(outcome.menError.startsWith(Prefix + QStringLiteral("'1A'"))) << outcome.menError.toStdString();
    EXPECT_TRUE(folder.calls().isEmpty());
}

TEST_F(SettlementWorkerTest, WorkerSessionUsesItsOwnLoginValuesAndKeepsTheSessionVariables)
{
    // The same bridge answer that overwrites the session variables on a form's connection; here
    // they must keep NET and SRVNOMINA.
    folder.writeFile(QStringLiteral("VDefpayBD.Ini"), QStringLiteral("[APPSERVER]\nPROTOCOLO=DCOM\nSERVIDOR=SRVNUEVO\n"));
    gStProtocolo = QStringLiteral("NET");
    gStCodiEmpr = QStringLiteral("0001");
    // A tag and a company text unlike the fixture's, so that the login values checked below show
    // what the worker makes of them.
    Application->SetTag(9);
    const Outcome outcome = run();
    EXPECT_EQ(outcome.resultado, 0) << outcome.menError.toStdString();
    EXPECT_EQ(gStProtocolo, QStringLiteral("NET"));
    EXPECT_EQ(gStParSrv, QStringLiteral("SRVNOMINA"));

    const QList<SettlementStore::Call> calls = folder.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].method, QStringLiteral("Set_Appserver"));
    EXPECT_EQ(calls[1].server, BridgeId);
    // "0001" arrives as the number 1, and the program is gStNombProg rather than the name a form
    // passes.
    EXPECT_EQ(values(calls[1]).mid(4, 2), QStringList({"1", "VReinpay"}));
    EXPECT_EQ(calls[2].function, QStringLiteral("ProcesarReinpay"));
}

TEST_F(SettlementWorkerTest, DataInIsACopyOfItsOwn)
{
    Variant request = settlementRequest(1, 79456123, folder.password());
    TThLiquidador *worker = TThread::Create<TThLiquidador>(true);
    worker->SetDataIn(request);
    // Changes the caller's array after it was handed over; a worker sharing that array would run
    // this statement instead of the contract query.
    request.PutElement(0, Variant(QStringLiteral("DELETE FROM NM_SENRE")));
    EXPECT_EQ(worker->DataIn()[0].AsString(), contractQuery(1, 79456123));
    worker->Start();
    worker->WaitFor();
    EXPECT_EQ(worker->Resultado(), 0) << worker->MenError().toStdString();
    delete worker;
}

// A worker whose release can be seen.
struct ReleaseSignal
{
    // Guards the flag, which may be set on the worker's thread while the test waits on its own.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;

    void set()
    {
        std::lock_guard lock(mutex);
        released = true;
        // Notifying under the lock keeps the waiter from returning, and the test from destroying
        // this object, before notify_all is done.
        changed.notify_all();
    }
    bool waitReleased()
    {
        std::unique_lock lock(mutex);
        // The predicate covers a release that came before the wait and wake-ups without cause.
        // After 30 seconds it gives false, so a worker that is never released fails the test
        // instead of hanging it.
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
    }
};

class TObservedLiquidador : public TThLiquidador
{
public:
    explicit TObservedLiquidador(ReleaseSignal &signal)
        : TThLiquidador(true)
        , m_signal(signal)
    {
    }
    // Runs on whichever thread deletes the worker, ahead of the base destructor.
    ~TObservedLiquidador() override { m_signal.set(); }

private:
    // Not owned: the signal must outlive the worker, so the test declares it first.
    ReleaseSignal &m_signal;
};

TEST_F(SettlementWorkerTest, ReleaseRuleOfTheRun)
{
    enum When { Held, GivenUpWhileRunning, GivenUpAfterTheEnd };
    for (When when : {Held, GivenUpWhileRunning, GivenUpAfterTheEnd}) {
        SCOPED_TRACE(int(when));
        ServerFaults::clearAll();
        // The delay keeps the worker inside the server call while the test gives it up.
        if (when == GivenUpWhileRunning)
            ServerFaults::set(ServerId, QStringLiteral("ProcesarReinpay"), {std::nullopt, std::nullopt, std::nullopt, 500, false});
        ReleaseSignal signal;
        TObservedLiquidador *worker = TThread::Create<TObservedLiquidador>(signal);
        worker->SetDataIn(settlementRequest(1, 79456123, folder.password()));
        worker->Start();
        switch (when) {
        case Held:
            worker->WaitFor();
            EXPECT_EQ(worker->Resultado(), 0);
            // Ending the run does not release a worker that is still held; the owner's delete
            // does.
            EXPECT_FALSE(signal.released);
            delete worker;
            EXPECT_TRUE(signal.released);
            break;
        case GivenUpWhileRunning:
            // From the next line on the worker frees itself when its run ends, so its pointer must
            // not be used again. The test waits on the signal, not with WaitFor.
            worker->Terminate();
            worker->SetFreeOnTerminate(true);
            EXPECT_TRUE(signal.waitReleased());
            break;
        case GivenUpAfterTheEnd:
            worker->WaitFor();
            // No end of run is left to trigger the release, so setting the flag must delete the
            // worker at once; the signal is therefore checked without waiting.
            worker->SetFreeOnTerminate(true);
            EXPECT_TRUE(signal.released);
            break;
        }
    }
}

} // namespace
