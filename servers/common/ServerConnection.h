#pragma once

#include "servers/common/ServerDatabase.h"
#include "servers/common/SqlGuard.h"

#include <QSqlDatabase>
#include <QString>

// The database connections of one server object. A Qt SQL connection belongs to the
// thread that opened it, and a server object may be called from more than one thread
// (the worker's thread writes progress rows while the user-interface thread reads
// them), so each thread gets its own connection, opened at its first use. A thread's
// connections are closed when the thread ends or the object goes, whichever is first.
class ServerConnection
{
public:
    // The suite's database, unguarded.
    explicit ServerConnection(const QString &databaseFile);
    // A database that `build` fills when the file is missing, each connection under
    // the guard.
    ServerConnection(const QString &databaseFile, SqlGuard::Mode guard, ServerDatabase::Builder build);
    ~ServerConnection();

    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // The calling thread's connection, open, in WAL mode, with a busy timeout and its
    // guard. Raises EDatabaseError naming the file when the database cannot be opened:
    // also for an empty file, which has lost what it held.
    QSqlDatabase database();

    QString databaseFile() const { return m_databaseFile; }

    // How long a statement waits for another connection's write to finish.
    static constexpr int BusyTimeoutMs = 10000;

private:
    QSqlDatabase open(const QString &connectionName) const;

    quint64 m_id;
    QString m_databaseFile;
    SqlGuard::Mode m_guard = SqlGuard::Mode::None;
    ServerDatabase::Builder m_build;
};
