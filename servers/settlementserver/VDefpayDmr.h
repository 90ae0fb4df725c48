#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerObject.h"
#include "servers/settlementserver/SettlementRun.h"

#include <QMutex>
#include <QString>

#include <functional>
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

    // `identity` is the program identifier the object was activated as.
    VDefpayDmr(const QString &identity, const QString &databaseFile);

    Variant Invoke(const QString &method, QList<Variant> &args) override;

private:
    // (protocol, server computer), both by reference: the bridge hands back the texts
    // its settings file "VDefpayBD.Ini" names, else the ones it got.
    Variant Set_Appserver(QList<Variant> &args);
    // (login array, results, error text): 0 and the user and program in the results,
    // or 1 with the reason; the bridge answers the Booleans false and true instead.
    Variant ProgramLogin(QList<Variant> &args);
    // (function name, parameters, results, error text). Faults are planted under the
    // name of the remote function, or of ExecRemoteFunction for every function.
    Variant ExecRemoteFunction(QList<Variant> &args);
    Variant runFunctionWithFaults(const QString &function, QList<Variant> &args,
                                  const std::function<Variant()> &run);

    Variant LeerArchivoINI(QList<Variant> &args);
    Variant ProcesarReinpay(QList<Variant> &args);
    Variant BorrarSimulacionReinpay(QList<Variant> &args);

    void record(const QString &method, const QList<Variant> &args);
    QSqlDatabase database();
    std::optional<SettlementRun::Session> session() const;

    QString m_identity;
    ServerConnection m_connection;
    mutable QMutex m_mutex;
    bool m_tablesReady = false;
    std::optional<SettlementRun::Session> m_session;
};
