#include "servers/common/ServerCallLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct ObserverSlot
{
    QMutex mutex;
    ServerCallLog::Observer observer;
};

ObserverSlot &slot()
{
    static ObserverSlot instance;
    return instance;
}

} // namespace

void ServerCallLog::setObserver(Observer observer)
{
    QMutexLocker locker(&slot().mutex);
    slot().observer = std::move(observer);
}

// The observer runs outside the lock, so that it may itself call a server or clear
// itself; a copy keeps it alive while it runs.
void ServerCallLog::notify(const ServerCallRecord &record)
{
    Observer observer;
    {
        QMutexLocker locker(&slot().mutex);
        observer = slot().observer;
    }
    if (observer)
        observer(record);
}
