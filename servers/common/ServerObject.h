#pragma once

#include "platform/oleauto/Dispatch.h"
#include "platform/oleauto/Variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A stand-in server object: the methods it answers, called late-bound by name, with
// the faults that tests plant for them applied on the way (ServerFaults). Providers
// and further methods are added to the table by the concrete servers.
class ServerObject : public IDispatch
{
public:
    ~ServerObject() override;

    // Method names are matched without regard to letter case, as automation does.
    Variant Invoke(const QString &method, QList<Variant> &args) override;

    QString serverName() const { return m_serverName; }

protected:
    using Handler = std::function<Variant(QList<Variant> &args)>;

    // A method with its exact argument count and where its results and error-text
    // arguments stand (-1 for none), so that faults can reach them.
    struct Method
    {
        QString name;
        int argCount = 0;
        int resultsArg = -1;
        int errorArg = -1;
        Handler run;
    };

    explicit ServerObject(const QString &serverName);

    void addMethod(const Method &method);

    // Runs `run` under the fault planted for `name` on this server, if any: a delay,
    // a raised message, a result code in place of the answer, an error text, a
    // missing result element. Servers whose methods dispatch further (remote functions
    // by name) use it for each of those names.
    Variant runWithFaults(const QString &name, QList<Variant> &args, int resultsArg, int errorArg,
                          const std::function<Variant()> &run) const;

private:
    QString m_serverName;
    QHash<QString, Method> m_methods;
};
