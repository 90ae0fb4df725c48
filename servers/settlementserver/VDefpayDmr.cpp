#include "servers/settlementserver/VDefpayDmr.h"

#include "servers/common/ServerFaults.h"
#include "servers/common/ServerSettings.h"
#include "servers/settlementserver/ElementTypes.h"
#include "servers/settlementserver/OptionCaptions.h"
#include "servers/settlementserver/SettlementStore.h"
#include "servers/settlementserver/SettlementUsers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QMutexLocker>
#include <QThread>

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

// Where the secret stands in the arrays the server receives.
constexpr int LoginPassword = 2;
constexpr int RequestPassword = 8;

QString processFunction() { return QStringLiteral("ProcesarReinpay"); }
QString captionsFunction() { return QStringLiteral("LeerArchivoINI"); }
QString simulationFunction() { return QStringLiteral("BorrarSimulacionReinpay"); }

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

VDefpayDmr::VDefpayDmr(const QString &identity, const QString &databaseFile)
    : ServerObject(progId())
    , m_identity(identity)
    , m_connection(databaseFile)
{
    addMethod({QStringLiteral("Set_Appserver"), 2, -1, -1,
               [this](QList<Variant> &args) { return Set_Appserver(args); }});
    addMethod({QStringLiteral("ProgramLogin"), 3, 1, 2,
               [this](QList<Variant> &args) { return ProgramLogin(args); }});
    addMethod({QStringLiteral("ExecRemoteFunction"), 4, 2, 3,
               [this](QList<Variant> &args) { return ExecRemoteFunction(args); }});
}

Variant VDefpayDmr::Invoke(const QString &method, QList<Variant> &args)
{
    record(method, args);
    return ServerObject::Invoke(method, args);
}

QSqlDatabase VDefpayDmr::database()
{
    QSqlDatabase connection = m_connection.database();
    QMutexLocker locker(&m_mutex);
    if (!m_tablesReady) {
        SettlementStore::ensureTables(connection);
        SettlementUsers(connection).seedDemoUser();
        if (!qEnvironmentVariable("REINPAY_DEMO_PASSWORD").isEmpty())
            OptionCaptions::writeDemoFile();
        m_tablesReady = true;
    }
    return connection;
}

std::optional<SettlementRun::Session> VDefpayDmr::session() const
{
    QMutexLocker locker(&m_mutex);
    return m_session;
}

// Every call leaves its record, also one that a planted fault answers; a malformed
// call is recorded with what arrived.
void VDefpayDmr::record(const QString &method, const QList<Variant> &args)
{
    if (sameName(method, QStringLiteral("ProgramLogin")) && !args.isEmpty()) {
        SettlementStore::recordCall(database(), m_identity, QStringLiteral("ProgramLogin"), QString(), args[0],
                                    LoginPassword);
    } else if (sameName(method, QStringLiteral("ExecRemoteFunction")) && args.size() >= 2) {
        const QString function = VarToStr(args[0]);
        SettlementStore::recordCall(database(), m_identity, QStringLiteral("ExecRemoteFunction"), function,
                                    args[1], sameName(function, processFunction()) ? RequestPassword : -1);
    } else {
        SettlementStore::recordCall(database(), m_identity, method, QString(), Variant::VarArrayOf(args), -1);
    }
}

Variant VDefpayDmr::Set_Appserver(QList<Variant> &args)
{
    if (m_identity != bridgeProgId())
        return Variant();
    const TIniFile settings(ServerSettings::systemFolder() + QStringLiteral("VDefpayBD.Ini"));
    const QString protocol = settings.ReadString(QStringLiteral("APPSERVER"), QStringLiteral("PROTOCOLO"), QString());
    const QString computer = settings.ReadString(QStringLiteral("APPSERVER"), QStringLiteral("SERVIDOR"), QString());
    if (!protocol.isEmpty())
        args[0] = Variant(protocol);
    if (!computer.isEmpty())
        args[1] = Variant(computer);
    return Variant();
}

Variant VDefpayDmr::ProgramLogin(QList<Variant> &args)
{
    // The bridge answers as its platform does, with a Boolean "refused".
    const bool bridge = m_identity == bridgeProgId();
    auto answer = [bridge](int code) { return bridge ? Variant(code != Success) : Variant(code); };
    auto refuse = [&args, &answer](const QString &reason) {
        args[2] = Variant(reason);
        return answer(Failure);
    };

    // 1. The nine values, each of its type.
    if (const std::optional<QString> fault =
            ElementTypes::check(args[0], ElementTypes::login(), QStringLiteral("El inicio de sesión")))
        return refuse(*fault);
    const QList<Variant> login = args[0].Elements();

    // 2. The user and the password.
    const QString userCode = login[1].AsString().trimmed();
    if (!SettlementUsers(database()).verify(userCode, login[2].AsString()))
        return refuse(QStringLiteral("Usuario o contraseña no válidos."));

    // 3. The session: company and program of the login.
    SettlementRun::Session opened{login[4].AsInteger(), userCode, login[5].AsString().trimmed()};
    {
        QMutexLocker locker(&m_mutex);
        m_session = opened;
    }
    args[1] = Variant::VarArrayOf({Variant(opened.userCode), Variant(opened.programCode)});
    args[2] = Variant(QString());
    return answer(Success);
}

Variant VDefpayDmr::ExecRemoteFunction(QList<Variant> &args)
{
    const QString function = VarToStr(args[0]);
    return runFunctionWithFaults(function, args, [this, &args, &function] {
        if (!session()) {
            args[3] = Variant(QStringLiteral("Debe iniciar sesión antes de llamar a \"%1\".").arg(function));
            return Variant(Failure);
        }
        if (sameName(function, captionsFunction()))
            return LeerArchivoINI(args);
        if (sameName(function, processFunction()))
            return ProcesarReinpay(args);
        if (sameName(function, simulationFunction()))
            return BorrarSimulacionReinpay(args);
        args[3] = Variant(QStringLiteral("La función remota \"%1\" no existe.").arg(function));
        return Variant(Failure);
    });
}

// A remote function always runs, so that what it leaves in the results is there when
// a planted value takes the place of its own; a missing element leaves the results
// with their first element only.
Variant VDefpayDmr::runFunctionWithFaults(const QString &function, QList<Variant> &args,
                                          const std::function<Variant()> &run)
{
    const std::optional<ServerFault> fault = ServerFaults::find(serverName(), function);
    if (!fault)
        return run();

    // 1. A slow answer; 2. a failure raised to the caller.
    if (fault->delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));
    if (fault->exceptionMessage)
        throw Exception(*fault->exceptionMessage);

    // 3. The function, then the planted value and error text in place of its own.
    Variant result = run();
    if (fault->resultCode)
        result = Variant(*fault->resultCode);
    if (fault->errorText)
        args[3] = Variant(*fault->errorText);

    // 4. The results without the element the client reads.
    if (fault->missingResultElement) {
        const Variant &results = args[2];
        const bool hasFirst = results.IsArray() && results.VarArrayHighBound(1) >= results.VarArrayLowBound(1);
        args[2] = hasFirst ? Variant::VarArrayOf({results.GetElement(results.VarArrayLowBound(1))})
                           : VarArrayCreate(0, -1, Variant::varVariant);
    }
    return result;
}

Variant VDefpayDmr::LeerArchivoINI(QList<Variant> &args)
{
    if (const std::optional<QString> fault = ElementTypes::check(args[1], {Variant::varOleStr},
                                                                 QStringLiteral("La ruta del archivo")))
    {
        args[3] = Variant(*fault);
        return Variant(Failure);
    }
    try {
        QList<Variant> captions;
        for (const QString &caption : OptionCaptions::read(args[1][0].AsString()))
            captions.append(Variant(caption));
        args[2] = Variant::VarArrayOf(captions);
        return Variant(Success);
    } catch (const Exception &error) {
        args[3] = Variant(error.Message());
        return Variant(Failure);
    }
}

Variant VDefpayDmr::ProcesarReinpay(QList<Variant> &args)
{
    // 1. The 33 elements, each of its type.
    if (const std::optional<QString> fault = ElementTypes::check(args[1], ElementTypes::settlementRequest(),
                                                                 QStringLiteral("La solicitud de liquidación")))
    {
        args[3] = Variant(*fault);
        return Variant(Failure);
    }

    // 2. The run. The error text stays as it came when the run has nothing to say.
    try {
        SettlementRun run(database(), *session());
        const SettlementRun::Outcome outcome = run.run(args[1].Elements());
        args[2] = Variant::VarArrayOf({Variant(outcome.contracts), Variant(outcome.elapsed),
                                       Variant(outcome.problems)});
        return Variant(outcome.resultCode);
    } catch (const Exception &error) {
        args[3] = Variant(error.Message());
        return Variant(Failure);
    }
}

Variant VDefpayDmr::BorrarSimulacionReinpay(QList<Variant> &args)
{
    // The decision and the contract's values are recorded with the call; what becomes
    // of the simulated settlement is the arithmetic's business.
    if (const std::optional<QString> fault = ElementTypes::check(args[1], ElementTypes::simulationExchange(),
                                                                 QStringLiteral("El intercambio de simulación")))
    {
        args[3] = Variant(*fault);
        return Variant(Failure);
    }
    return Variant(Success);
}
