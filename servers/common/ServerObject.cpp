#include "servers/common/ServerObject.h"

#include "servers/common/ServerFaults.h"
#include "platform/rtl/SysUtils.h"

#include <QThread>

#include <optional>

ServerObject::ServerObject(const QString &serverName)
    : m_serverName(serverName)
{
}

ServerObject::~ServerObject() = default;

void ServerObject::addMethod(const Method &method)
{
    m_methods.insert(method.name.toUpper(), method);
}

Variant ServerObject::Invoke(const QString &method, QList<Variant> &args)
{
    const auto it = m_methods.constFind(method.toUpper());
    if (it == m_methods.cend())
        MethodNotSupported(method);
    const Method &entry = *it;
    CheckArgCount(method, args, entry.argCount);
    return runWithFaults(entry.name, args, entry.resultsArg, entry.errorArg,
                         [&entry, &args] { return entry.run(args); });
}

Variant ServerObject::runWithFaults(const QString &name, QList<Variant> &args, int resultsArg,
                                    int errorArg, const std::function<Variant()> &run) const
{
    const std::optional<ServerFault> fault = ServerFaults::find(m_serverName, name);
    if (!fault)
        return run();

    // 1. A slow answer.
    if (fault->delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(fault->delayMs));

    // 2. A failure raised to the caller.
    if (fault->exceptionMessage)
        throw Exception(*fault->exceptionMessage);

    // 3. A planted result code answers in place of the method; a planted error text
    // replaces whatever the answer's was.
    const Variant result = fault->resultCode ? Variant(*fault->resultCode) : run();
    if (fault->errorText && errorArg >= 0 && errorArg < args.size())
        args[errorArg] = Variant(*fault->errorText);

    // 4. The element the client reads is not there.
    if (fault->missingResultElement && resultsArg >= 0 && resultsArg < args.size())
        args[resultsArg] = VarArrayCreate(0, -1, Variant::varVariant);
    return result;
}
