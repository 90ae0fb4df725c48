/*
 * Decides, for each action SQLite reports about a statement, whether it may go on.
 * SqlGuard::install registers authorize on the connection and packs the mode into its user
 * pointer; authorize applies the rules for the suite's data first and then, in read-only mode,
 * refuses whatever is not reading. The reason waits in a thread-local slot, so takeRefusal must be
 * called on the thread that ran the statement, and before the next refusal matters, because an
 * untaken reason stays.
 */
#include "servers/common/SqlGuard.h"

#include "platform/rtl/SysUtils.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstdint>

namespace {

thread_local std::optional<QString> lastRefusal;

// Pragmas that only report what they are asked about, also when they name a table
// or an index.
bool reportsOnly(const QString &pragma)
{
    static const QStringList reporting = {
        QStringLiteral("table_info"), QStringLiteral("table_xinfo"), QStringLiteral("index_list"),
        QStringLiteral("index_info"), QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list"),
    };
    return reporting.contains(pragma, Qt::CaseInsensitive);
}

// Pragmas that act although they take no value.
bool acts(const QString &pragma)
{
    static const QStringList acting = {
        QStringLiteral("wal_checkpoint"), QStringLiteral("optimize"), QStringLiteral("shrink_memory"),
        QStringLiteral("incremental_vacuum"),
    };
    return acting.contains(pragma, Qt::CaseInsensitive);
}

// Why the action is refused on the suite's data; nothing when it is allowed.
std::optional<QString> suiteDataRefusal(int action, const char *first, const char *second)
{
    switch (action) {
    // VACUUM INTO arrives here as well, since SQLite carries it out by attaching the target file.
    case SQLITE_ATTACH:
        return QStringLiteral("El servidor no permite adjuntar otra base de datos (ATTACH o VACUUM INTO).");
    case SQLITE_DETACH:
        return QStringLiteral("El servidor no permite separar una base de datos (DETACH).");
    case SQLITE_PRAGMA: {
        const QString pragma = QString::fromUtf8(first);
        const bool allowed = reportsOnly(pragma) || (!second && !acts(pragma));
        if (allowed)
            return std::nullopt;
        return QStringLiteral("El servidor no permite cambiar la configuración de la base de datos (PRAGMA %1).")
            .arg(pragma);
    }
    case SQLITE_FUNCTION:
        // SQLite passes a function's name in second and leaves first null.
        if (second && qstricmp(second, "load_extension") == 0)
            return QStringLiteral("El servidor no permite cargar extensiones (load_extension).");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Reading: a select, the columns it reads and the functions it calls.
bool reads(int action)
{
    return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION
        || action == SQLITE_RECURSIVE;
}

int authorize(void *mode, int action, const char *first, const char *second, const char *, const char *)
{
    std::optional<QString> refusal = suiteDataRefusal(action, first, second);
    if (!refusal && static_cast<SqlGuard::Mode>(reinterpret_cast<std::intptr_t>(mode)) == SqlGuard::Mode::ReadOnly
        && !reads(action))
        refusal = QStringLiteral("La consulta solo puede leer datos.");
    if (!refusal)
        return SQLITE_OK;
    if (!lastRefusal)
        lastRefusal = refusal;
    // Denying makes the whole statement fail with an error; SQLITE_IGNORE would let it continue
    // with the action left out.
    return SQLITE_DENY;
}

sqlite3 *handleOf(const QSqlDatabase &database)
{
    // The type name is compared before the cast below, so another driver's handle is never read as
    // a SQLite pointer.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("La conexión no es una conexión SQLite abierta."));
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        throw EDatabaseError(QStringLiteral("La conexión no es una conexión SQLite abierta."));
    return connection;
}

} // namespace

void SqlGuard::install(const QSqlDatabase &database, Mode mode)
{
    sqlite3 *connection = handleOf(database);
    if (mode == Mode::None)
        sqlite3_set_authorizer(connection, nullptr, nullptr);
    else
        sqlite3_set_authorizer(connection, &authorize, reinterpret_cast<void *>(static_cast<std::intptr_t>(mode)));
}

std::optional<QString> SqlGuard::takeRefusal()
{
    std::optional<QString> refusal;
    refusal.swap(lastRefusal);
    return refusal;
}

SqlGuardScope::SqlGuardScope(const QSqlDatabase &database, SqlGuard::Mode mode)
    : m_database(database)
{
    SqlGuard::install(m_database, mode);
}

// Takes the guard off altogether instead of putting an earlier mode back, so scopes on one
// connection must not nest. The exception is caught because one that leaves a destructor ends the
// program.
SqlGuardScope::~SqlGuardScope()
{
    try {
        SqlGuard::install(m_database, SqlGuard::Mode::None);
    } catch (const Exception &) {
        // The connection is gone: so is its guard.
    }
}
