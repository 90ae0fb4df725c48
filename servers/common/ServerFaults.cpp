#include "servers/common/ServerFaults.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct FaultTable
{
    QMutex mutex;
    QHash<QString, ServerFault> faults;
};

FaultTable &table()
{
    static FaultTable instance;
    return instance;
}

QString keyOf(const QString &server, const QString &method)
{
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
}

std::optional<ServerFault> ServerFaults::find(const QString &server, const QString &method)
{
    QMutexLocker locker(&table().mutex);
    const auto it = table().faults.constFind(keyOf(server, method));
    if (it == table().faults.cend())
        return std::nullopt;
    return *it;
}
