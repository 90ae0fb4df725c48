#pragma once

#include "servers/common/ServerCallLog.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// Watches the stand-in servers for the life of a test: every record the call log
// reports, in the order the calls ended.
class ServerCallRecorder
{
public:
    ServerCallRecorder()
    {
        ServerCallLog::setObserver([this](const ServerCallRecord &record) {
            QMutexLocker locker(&m_mutex);
            m_records.append(record);
        });
    }
    ~ServerCallRecorder() { ServerCallLog::setObserver({}); }

    ServerCallRecorder(const ServerCallRecorder &) = delete;
    ServerCallRecorder &operator=(const ServerCallRecorder &) = delete;

    QList<ServerCallRecord> records() const
    {
        QMutexLocker locker(&m_mutex);
        return m_records;
    }

    QStringList methods() const
    {
        QStringList names;
        for (const ServerCallRecord &record : records())
            names.append(record.method);
        return names;
    }

    // The last record of the method, an empty one when there is none.
    ServerCallRecord last(const QString &method) const
    {
        const QList<ServerCallRecord> all = records();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->method == method)
                return *it;
        }
        return {};
    }

private:
    mutable QMutex m_mutex;
    QList<ServerCallRecord> m_records;
};
