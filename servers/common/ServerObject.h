#pragma once

#include "servers/common/ServerCallLog.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A stand-in server object: the methods it answers, called late-bound by name, with
// the faults that tests plant for them applied on the way (ServerFaults) and every
// call reported to the call log (ServerCallLog). Providers and further methods are
// added to the table by the concrete servers.
class ServerObject : public IDispatch
{
public:
    ~ServerObject() override;

    // Method names are matched without regard to letter case, as automation does.
    Variant Invoke(const QString &method, QList<Variant> &args) override;

    QString serverName() const { return m_serverName; }

protected:
    using Handler = std::function<Variant(QList<Variant> &args)>;

    // Where a call's results and error text stand among its arguments (-1 for none),
    // so that planted faults can reach them.
    struct FaultTargets
    {
        int results = -1;
        int error = -1;
    };

    // How a planted fault meets a call.
    struct FaultRule
    {
        // The method runs also under a planted result code, so that what it leaves in
        // the results is there beside the planted value; otherwise the code answers
        // in its place and the method does not run.
        bool methodAlwaysRuns = false;
        // A missing result element: the results keep this many leading elements, the
        // ones before the element the client reads.
        int keptElements = 0;
    };

    // A method with its exact argument count and where its fault targets stand.
    struct Method
    {
        QString name;
        int argCount = 0;
        FaultTargets targets;
        Handler run;
    };

    explicit ServerObject(const QString &serverName);

    void addMethod(const Method &method);

    // Runs `run` under the fault planted for `name` on this server, if any: a delay,
    // a raised message, a result code, an error text, results of its own or without
    // the element the client reads. Servers whose methods dispatch further (remote
    // functions by name) use it for each of those names.
    Variant runWithFaults(const QString &name, QList<Variant> &args, const FaultTargets &targets,
                          const FaultRule &rule, const std::function<Variant()> &run) const;

    // The arguments of a call as the call log may see them.
    using ArgumentsFilter = std::function<QList<Variant>(const QList<Variant> &args)>;

    // Runs `run` and reports it to the call log under `name`, with the arguments as
    // the call left them (through `reported`), also when it raises.
    Variant runReported(const QString &name, QList<Variant> &args, const ArgumentsFilter &reported,
                        const std::function<Variant()> &run) const;
    // The same for a record that already says more of the call (a provider opening).
    Variant runReported(ServerCallRecord record, QList<Variant> &args, const ArgumentsFilter &reported,
                        const std::function<Variant()> &run) const;

    // The arguments of a method call as the call log may see them: servers that
    // receive secrets mask them here.
    virtual QList<Variant> reportedArguments(const QString &method, const QList<Variant> &args) const;

private:
    Variant dispatch(const QString &method, QList<Variant> &args);

    QString m_serverName;
    QHash<QString, Method> m_methods;
};
