#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// What the statements of a connection may do, checked by SQLite itself as each
// statement is prepared (its authorizer), whatever the text looks like. A server that
// runs its clients' SQL keeps them on the suite's data: no other database file is
// attached or written (ATTACH, VACUUM INTO), none detached, no setting of the
// connection changed (a PRAGMA that sets or acts; those that only report stay
// allowed) and no extension loaded. A read-only guard lets statements only read.
class SqlGuard
{
public:
    enum class Mode {
        None,
        SuiteData,
        ReadOnly,
    };

    // Puts the guard on the connection (a SQLite one); None takes it off. Raises
    // EDatabaseError when the connection is no open SQLite connection.
    static void install(const QSqlDatabase &database, Mode mode);

    // Why the guard last refused a statement on the calling thread, in the server's
    // words, and forgets it; nothing when it refused none since the last call.
    static std::optional<QString> takeRefusal();
};

// The guard of a connection for one scope: put on at construction, taken off at the end.
class SqlGuardScope
{
public:
    SqlGuardScope(const QSqlDatabase &database, SqlGuard::Mode mode);
    ~SqlGuardScope();

    SqlGuardScope(const SqlGuardScope &) = delete;
    SqlGuardScope &operator=(const SqlGuardScope &) = delete;

private:
    QSqlDatabase m_database;
};
