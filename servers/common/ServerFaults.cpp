/*
 * Keeps a process-wide table of planted faults, keyed by server and method, and one pace value
 * beside it. Access to the table's content goes through its mutex, and a search hands out a copy,
 * so a caller works on its fault undisturbed while another thread changes the table. The pace is a
 * separate atomic, read without the mutex.
 */
#include "servers/common/ServerFaults.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <atomic>

namespace {

struct FaultTable
{
    QMutex mutex;
    QHash<QString, ServerFault> faults;
};

// -1 until a test sets a pace of its own: the environment's then holds.
std::atomic<int> plantedPaceMs{-1};

int paceOfEnvironment()
{
    bool ok = false;
    const int ms = qEnvironmentVariable("REINPAY_SETTLEMENT_PACE_MS").trimmed().toInt(&ok);
    return ok && ms > 0 ? ms : 0;
}

FaultTable &table()
{
    // Built at the first call, by one thread even when several arrive at once.
    static FaultTable instance;
    return instance;
}

QString keyOf(const QString &server, const QString &method)
{
    // The line break keeps the names apart: "A" with "BC" and "AB" with "C" give different keys.
    return server.toUpper() + QLatin1Char('\n') + method.toUpper();
}

} // namespace

void ServerFaults::set(const QString &server, const QString &method, const ServerFault &fault)
{
    QMutexLocker locker(&table().mutex);
    table().faults.insert(keyOf(server, method), fault);
}

void ServerFaults::clear(const QString &server, const QString &method)
{
    QMutexLocker locker(&table().mutex);
    table().faults.remove(keyOf(server, method));
}

void ServerFaults::clearAll()
{
    QMutexLocker locker(&table().mutex);
    table().faults.clear();
    plantedPaceMs = -1;
}

std::optional<ServerFault> ServerFaults::find(const QString &server, const QString &method)
{
    QMutexLocker locker(&table().mutex);
    const auto it = table().faults.constFind(keyOf(server, method));
    if (it == table().faults.cend())
        return std::nullopt;
    return *it;
}

void ServerFaults::setPaceMs(int ms)
{
    plantedPaceMs = qMax(ms, 0);
}

int ServerFaults::paceMs()
{
    // Read once, so that the value tested is also the value returned when another thread sets the
    // pace meanwhile.
    const int planted = plantedPaceMs;
    return planted >= 0 ? planted : paceOfEnvironment();
}
