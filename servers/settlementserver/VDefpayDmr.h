#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerObject.h"
#include "servers/settlementserver/SettlementRun.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// The settlement application server. A client opens a session on it (Set_Appserver
// on the bridge, then ProgramLogin) and calls its remote functions through
// ExecRemoteFunction: the option captions, the settlement of a request and the
// keep-or-discard of a simulation. Every call is recorded, secrets masked.
class VDefpayDmr : public ServerObject
{
public:
    static QString progId() { return QStringLiteral("VDefpay.VDefpayDmr"); }
    // The same server behind its .NET bridge.
    static QString bridgeProgId() { return QStringLiteral("VDefpayBD.VDefpay"); }

    // `identity` is the program identifier the object was activated as; the suite's
    // database holds the rows a run reads and writes, the store the server's users and
    // the record of its calls. Every call raises EDatabaseError when both name one file.
    VDefpayDmr(const QString &identity, const QString &databaseFile, const QString &storeFile);

    Variant Invoke(const QString &method, QList<Variant> &args) override;

    // The arguments of ExecRemoteFunction.
    enum RemoteArgument { FunctionArg, ParametersArg, ResultsArg, ErrorArg, RemoteArgCount };
    // The arguments of ProgramLogin.
    enum LoginArgument { LoginArrayArg, LoginResultsArg, LoginErrorArg, LoginArgCount };

protected:
    QList<Variant> reportedArguments(const QString &method, const QList<Variant> &args) const override;

private:
    // A remote function: its parameters' types, the words that name them in a fault,
    // where a password stands among them (-1: none) and what it does once they hold.
    struct RemoteFunction
    {
        QString name;
        const QList<quint16> &(*types)();
        QString what;
        int passwordElement = -1;
        Variant (VDefpayDmr::*run)(const SettlementRun::Session &session, QList<Variant> &args);
    };
    static const QList<RemoteFunction> &remoteFunctions();
    // The function a client names, letter case and surrounding blanks ignored.
    static const RemoteFunction *findFunction(const QString &name);
    // The arguments of ExecRemoteFunction with the function's password masked; the
    // parameters of a function the server does not know are left out.
    static QList<Variant> maskedRemoteArguments(const QList<Variant> &args);

    // (protocol, server computer), both by reference: the bridge hands back the texts
    // its settings file "VDefpayBD.Ini" names, else the ones it got.
    Variant Set_Appserver(QList<Variant> &args);
    // (login array, results, error text): 0 and the user and program in the results,
    // or 1 with the reason; the bridge answers the Booleans false and true instead.
    // A refused login ends the session an earlier login opened.
    Variant ProgramLogin(QList<Variant> &args);
    // (function name, parameters, results, error text). Faults are planted under the
    // name of the remote function, or of ExecRemoteFunction for every function.
    Variant ExecRemoteFunction(QList<Variant> &args);
    Variant runFunction(const QString &function, QList<Variant> &args);

    Variant LeerArchivoINI(const SettlementRun::Session &session, QList<Variant> &args);
    Variant ProcesarReinpay(const SettlementRun::Session &session, QList<Variant> &args);
    Variant BorrarSimulacionReinpay(const SettlementRun::Session &session, QList<Variant> &args);

    void record(const QString &method, const QList<Variant> &args);
    // The suite's database, and the server's own store.
    QSqlDatabase database();
    QSqlDatabase store();
    std::optional<SettlementRun::Session> session() const;
    void setSession(const std::optional<SettlementRun::Session> &session);

    QString m_identity;
    ServerConnection m_connection;
    std::unique_ptr<ServerConnection> m_store;
    mutable QMutex m_mutex;
    bool m_tablesReady = false;
    std::optional<SettlementRun::Session> m_session;
};
