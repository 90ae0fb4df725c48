#include "servers/settlementserver/VDefpayDmr.h"

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerSettings.h"
#include "servers/settlementserver/ElementTypes.h"
#include "servers/settlementserver/OptionCaptions.h"
#include "servers/settlementserver/SettlementStore.h"
#include "servers/settlementserver/SettlementUsers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

// Where the password stands in the login array.
constexpr int LoginPassword = 2;
// ... and in the settlement request.
constexpr int RequestPassword = 8;

QString loginMethod() { return QStringLiteral("ProgramLogin"); }
QString remoteMethod() { return QStringLiteral("ExecRemoteFunction"); }

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Variant noElements()
{
    return VarArrayCreate(0, -1, Variant::varVariant);
}

// The array with its element at `index` (counted from the low bound) masked; any
// other value, and an array without that element, as it is.
Variant masked(const Variant &values, int index)
{
    if (index < 0 || !values.IsArray())
        return values;
    QList<Variant> elements = values.Elements();
    if (index >= elements.size())
        return values;
    elements[index] = Variant(ServerCallLog::maskedText());
    return Variant::VarArrayOf(elements);
}

Variant fail(QList<Variant> &args, const QString &reason)
{
    args[VDefpayDmr::ErrorArg] = Variant(reason);
    return Variant(Failure);
}

} // namespace

VDefpayDmr::VDefpayDmr(const QString &identity, const QString &databaseFile, const QString &storeFile)
    : ServerObject(progId())
    , m_identity(identity)
    , m_connection(databaseFile)
    , m_store(SettlementStore::connection(storeFile))
{
    addMethod({QStringLiteral("Set_Appserver"), 2, {},
               [this](QList<Variant> &args) { return Set_Appserver(args); }});
    addMethod({loginMethod(), LoginArgCount, {LoginResultsArg, LoginErrorArg},
               [this](QList<Variant> &args) { return ProgramLogin(args); }});
    addMethod({remoteMethod(), RemoteArgCount, {ResultsArg, ErrorArg},
               [this](QList<Variant> &args) { return ExecRemoteFunction(args); }});
}

const QList<VDefpayDmr::RemoteFunction> &VDefpayDmr::remoteFunctions()
{
    static const QList<RemoteFunction> functions = {
        {QStringLiteral("LeerArchivoINI"), &ElementTypes::captionsFile, QStringLiteral("La ruta del archivo"), -1,
         &VDefpayDmr::LeerArchivoINI},
        {QStringLiteral("ProcesarReinpay"), &ElementTypes::settlementRequest,
         QStringLiteral("La solicitud de liquidación"), RequestPassword, &VDefpayDmr::ProcesarReinpay},
        {QStringLiteral("BorrarSimulacionReinpay"), &ElementTypes::simulationExchange,
         QStringLiteral("El intercambio de simulación"), -1, &VDefpayDmr::BorrarSimulacionReinpay},
    };
    return functions;
}

const VDefpayDmr::RemoteFunction *VDefpayDmr::findFunction(const QString &name)
{
    const QString wanted = name.trimmed();
    for (const RemoteFunction &function : remoteFunctions()) {
        if (sameName(function.name, wanted))
            return &function;
    }
    return nullptr;
}

Variant VDefpayDmr::Invoke(const QString &method, QList<Variant> &args)
{
    record(method, args);
    return ServerObject::Invoke(method, args);
}

// What leaves the server about a call never holds a password: the login's is masked,
// a remote function's by where it stands among that function's parameters, and the
// parameters of a function the server does not know are left out altogether, since
// nothing tells where a secret would stand in them.
QList<Variant> VDefpayDmr::reportedArguments(const QString &method, const QList<Variant> &args) const
{
    if (sameName(method, remoteMethod()))
        return maskedRemoteArguments(args);
    QList<Variant> reported = args;
    if (sameName(method, loginMethod()) && reported.size() > LoginArrayArg)
        reported[LoginArrayArg] = masked(reported[LoginArrayArg], LoginPassword);
    return reported;
}

QList<Variant> VDefpayDmr::maskedRemoteArguments(const QList<Variant> &args)
{
    QList<Variant> reported = args;
    if (reported.size() > ParametersArg) {
        const RemoteFunction *function = findFunction(VarToStr(reported[FunctionArg]));
        reported[ParametersArg] = function ? masked(reported[ParametersArg], function->passwordElement) : Variant();
    }
    return reported;
}

QSqlDatabase VDefpayDmr::database()
{
    return m_connection.database();
}

// The store is kept from the servers that run their clients' SQL on the suite's data
// only as long as it is a file of its own.
QSqlDatabase VDefpayDmr::store()
{
    if (QFileInfo(m_store->databaseFile()).absoluteFilePath() == QFileInfo(m_connection.databaseFile()).absoluteFilePath())
        throw EDatabaseError(QStringLiteral("La base de datos propia del servidor de liquidación \"%1\" no puede ser "
                                            "la base de datos de la suite.")
                                 .arg(QDir::toNativeSeparators(m_store->databaseFile())));
    QSqlDatabase connection = m_store->database();
    QMutexLocker locker(&m_mutex);
    if (!m_tablesReady) {
        SettlementStore::ensureTables(connection);
        SettlementStore::moveOutOfSuite(database(), m_store->databaseFile());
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

void VDefpayDmr::setSession(const std::optional<SettlementRun::Session> &session)
{
    QMutexLocker locker(&m_mutex);
    m_session = session;
}

// Every call leaves its record, also one that a planted fault answers; a malformed
// call is recorded with what arrived.
void VDefpayDmr::record(const QString &method, const QList<Variant> &args)
{
    if (sameName(method, loginMethod()) && args.size() > LoginArrayArg) {
        SettlementStore::recordCall(store(), m_identity, loginMethod(), QString(), args[LoginArrayArg],
                                    LoginPassword);
    } else if (sameName(method, remoteMethod()) && args.size() > ParametersArg) {
        const QString function = VarToStr(args[FunctionArg]);
        const RemoteFunction *known = findFunction(function);
        SettlementStore::recordCall(store(), m_identity, remoteMethod(), function,
                                    known ? args[ParametersArg] : noElements(),
                                    known ? known->passwordElement : -1);
    } else {
        SettlementStore::recordCall(store(), m_identity, method, QString(), Variant::VarArrayOf(args), -1);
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
    auto refuse = [this, &args, &answer](const QString &reason) {
        setSession(std::nullopt);
        args[LoginErrorArg] = Variant(reason);
        return answer(Failure);
    };

    // 1. The nine values, each of its type.
    if (const std::optional<QString> fault =
            ElementTypes::check(args[LoginArrayArg], ElementTypes::login(), QStringLiteral("El inicio de sesión")))
        return refuse(*fault);
    const QList<Variant> login = args[LoginArrayArg].Elements();

    // 2. The user and the password.
    const QString userCode = login[1].AsString().trimmed();
    if (!SettlementUsers(store()).verify(userCode, login[LoginPassword].AsString()))
        return refuse(QStringLiteral("Usuario o contraseña no válidos."));

    // 3. The session: company and program of the login.
    const SettlementRun::Session opened{login[4].AsInteger(), userCode, login[5].AsString().trimmed()};
    setSession(opened);
    args[LoginResultsArg] = Variant::VarArrayOf({Variant(opened.userCode), Variant(opened.programCode)});
    args[LoginErrorArg] = Variant(QString());
    return answer(Success);
}

// A remote function always runs under a planted fault, so that what it leaves in the
// results is there when a planted value takes the place of its own; a missing element
// leaves the results with their first element only (the count of contracts), the one
// before the element the client reads.
Variant VDefpayDmr::ExecRemoteFunction(QList<Variant> &args)
{
    const QString function = VarToStr(args[FunctionArg]);
    return runReported(function, args, &VDefpayDmr::maskedRemoteArguments, [this, &args, &function] {
        return runWithFaults(function, args, {ResultsArg, ErrorArg}, {true, 1},
                             [this, &args, &function] { return runFunction(function, args); });
    });
}

Variant VDefpayDmr::runFunction(const QString &function, QList<Variant> &args)
{
    // 1. A session, and a function the server knows.
    const std::optional<SettlementRun::Session> current = session();
    if (!current)
        return fail(args, QStringLiteral("Debe iniciar sesión antes de llamar a \"%1\".").arg(function));
    const RemoteFunction *known = findFunction(function);
    if (!known)
        return fail(args, QStringLiteral("La función remota \"%1\" no existe.").arg(function));

    // 2. Its parameters, each of its type.
    if (const std::optional<QString> fault = ElementTypes::check(args[ParametersArg], known->types(), known->what))
        return fail(args, *fault);

    // 3. The function; what it raises is its failure, in its own words.
    try {
        return (this->*known->run)(*current, args);
    } catch (const Exception &error) {
        return fail(args, error.Message());
    }
}

Variant VDefpayDmr::LeerArchivoINI(const SettlementRun::Session &, QList<Variant> &args)
{
    QList<Variant> captions;
    for (const QString &caption : OptionCaptions::read(args[ParametersArg][0].AsString()))
        captions.append(Variant(caption));
    args[ResultsArg] = Variant::VarArrayOf(captions);
    return Variant(Success);
}

// The error text stays as it came when the run has nothing to say.
Variant VDefpayDmr::ProcesarReinpay(const SettlementRun::Session &session, QList<Variant> &args)
{
    SettlementRun run(database(), session);
    const SettlementRun::Outcome outcome = run.run(args[ParametersArg].Elements());
    args[ResultsArg] = Variant::VarArrayOf({Variant(outcome.contracts), Variant(outcome.elapsed),
                                            Variant(outcome.problems)});
    return Variant(outcome.resultCode);
}

// The decision and the contract's values are recorded with the call; what becomes of
// the simulated settlement is the arithmetic's business.
Variant VDefpayDmr::BorrarSimulacionReinpay(const SettlementRun::Session &, QList<Variant> &)
{
    return Variant(Success);
}
