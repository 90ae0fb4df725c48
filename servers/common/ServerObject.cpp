/*
 * Answers late-bound calls by finding the method by name and running its handler inside two
 * wrappers. Invoke enters the outer one, runReported, which logs the outcome; dispatch then finds
 * the method and checks the argument count; the inner one, runWithFaults, lets a planted fault
 * delay, replace or alter the answer. The log therefore shows what the client gets, planted faults
 * included, and also calls that fail before a handler runs. One argument list travels by reference
 * along this path, so handlers and faults write their results straight into the caller's
 * arguments.
 */
#include "servers/common/ServerObject.h"

#include "servers/common/ServerFaults.h"
#include "platform/rtl/SysUtils.h"

#include <QThread>

#include <exception>
#include <optional>

namespace {

bool stands(int index, const QList<Variant> &args)
{
    return index >= 0 && index < args.size();
}

// The results' first `count` elements, in a fresh array from index 0.
Variant leadingElements(const Variant &results, int count)
{
    QList<Variant> kept;
    if (results.IsArray()) {
        // The source may start at any index: bounds 1 to 3 with a count of 2 give elements 1 and
        // 2, now at 0 and 1.
        const int low = results.VarArrayLowBound(1);
        const int high = results.VarArrayHighBound(1);
        for (int i = low; i <= high && kept.size() < count; ++i)
            kept.append(results.GetElement(i));
    }
    // With a count of 0, or results that are no array, the caller still gets an array, one without
    // elements (bounds 0 to -1).
    return kept.isEmpty() ? VarArrayCreate(0, -1, Variant::varVariant) : Variant::VarArrayOf(kept);
}

} // namespace

ServerObject::ServerObject(const QString &serverName)
    : m_serverName(serverName)
{
}

ServerObject::~ServerObject() = default;

void ServerObject::addMethod(const Method &method)
{
    // The upper-case name is the key that dispatch looks up. Adding a name again replaces the
    // earlier method.
    m_methods.insert(method.name.toUpper(), method);
}

Variant ServerObject::Invoke(const QString &method, QList<Variant> &args)
{
    return runReported(
        method, args, [this, &method](const QList<Variant> &called) { return reportedArguments(method, called); },
        [this, &method, &args] { return dispatch(method, args); });
}

Variant ServerObject::dispatch(const QString &method, QList<Variant> &args)
{
    const auto it = m_methods.constFind(method.toUpper());
    if (it == m_methods.cend())
        MethodNotSupported(method);
    const Method &entry = *it;
    CheckArgCount(method, args, entry.argCount);
    return runWithFaults(entry.name, args, entry.targets, FaultRule(),
                         [&entry, &args] { return entry.run(args); });
}

Variant ServerObject::runReported(const QString &name, QList<Variant> &args, const ArgumentsFilter &reported,
                                  const std::function<Variant()> &run) const
{
    ServerCallRecord record;
    record.method = name;
    return runReported(record, args, reported, run);
}

Variant ServerObject::runReported(ServerCallRecord record, QList<Variant> &args, const ArgumentsFilter &reported,
                                  const std::function<Variant()> &run) const
{
    record.server = m_serverName;
    try {
        record.answer = run();
    } catch (const std::exception &error) {
        const auto *raised = dynamic_cast<const Exception *>(&error);
        record.error = raised ? raised->Message() : QString::fromLocal8Bit(error.what());
        // Filtered after the run, so the log sees what the failed call had already written into
        // its arguments.
        record.arguments = reported(args);
        ServerCallLog::notify(record);
        // Rethrows the original exception with its own type; logging must not change what the
        // caller catches.
        throw;
    }
    record.arguments = reported(args);
    ServerCallLog::notify(record);
    return record.answer;
}

QList<Variant> ServerObject::reportedArguments(const QString &, const QList<Variant> &args) const
{
    return args;
}

Variant ServerObject::runWithFaults(const QString &name, QList<Variant> &args, const FaultTargets &targets,
                                    const FaultRule &rule, const std::function<Variant()> &run) const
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

    // 3. The planted value answers, with or without the method run before it; a
    // planted error text replaces whatever the answer's was.
    const bool planted = fault->resultValue || fault->resultCode;
    // With a planted code of 5, the method is normally skipped and 5 answers; under
    // methodAlwaysRuns it runs first and fills its arguments, then 5 replaces only its value.
    Variant result = planted && !rule.methodAlwaysRuns ? Variant() : run();
    if (fault->resultValue)
        result = *fault->resultValue;
    else if (fault->resultCode)
        result = Variant(*fault->resultCode);
    if (fault->errorText && stands(targets.error, args))
        args[targets.error] = Variant(*fault->errorText);

    // 4. Results of the fault's own, or without the element the client reads.
    if (stands(targets.results, args)) {
        if (fault->results)
            args[targets.results] = Variant::VarArrayOf(*fault->results);
        // Comes after the planted results, so it cuts those too: three planted elements with
        // keptElements 1 come back as the first alone.
        if (fault->missingResultElement)
            args[targets.results] = leadingElements(args[targets.results], rule.keptElements);
    }
    return result;
}
