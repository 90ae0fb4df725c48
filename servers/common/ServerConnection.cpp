/*
 * Gives each server object one SQLite connection per calling thread and closes it on the thread
 * that opened it. database() looks in the calling thread's table under the object's id and, on a
 * miss, opens a connection and enters it both there and in the registry that leads from an object
 * to its threads. When the object goes, its connection on the current thread is closed at once;
 * those of other threads are marked retired, and each such thread closes its own at its next
 * database() call, on whichever object, or when it ends.
 */
#include "servers/common/ServerConnection.h"

#include "servers/common/ServerDatabase.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <utility>

namespace {

struct ThreadConnections;

// Who holds which connection: guarded by one mutex, since an object may go on a
// thread other than those that used it.
struct Registry
{
    // Guards the byOwner and retired members of every thread's table as well, since an object
    // destroyed on one thread changes the tables of others.
    QMutex mutex;
    QHash<quint64, QList<ThreadConnections *>> threadsOfOwner;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

void removeConnection(const QString &name)
{
    {
        // The false keeps the lookup from opening the connection. The inner scope ends this handle
        // before removeDatabase(), which Qt requires: a connection still referenced there is
        // reported as in use.
        QSqlDatabase database = QSqlDatabase::database(name, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void removeConnections(const QStringList &names)
{
    for (const QString &name : names)
        removeConnection(name);
}

// The connections opened on one thread, closed when the thread ends.
struct ThreadConnections
{
    QHash<quint64, QString> byOwner;
    QStringList retired;    // of owners that went on another thread

    ~ThreadConnections()
    {
        // The names are gathered under the lock and the connections closed after it, so that
        // closing a database does not hold up other threads.
        QStringList names;
        {
            QMutexLocker locker(&registry().mutex);
            for (auto it = byOwner.cbegin(); it != byOwner.cend(); ++it) {
                // The entry must go while the lock is held: an object destroyed later would
                // otherwise follow a pointer to a table that no longer exists.
                QList<ThreadConnections *> &threads = registry().threadsOfOwner[it.key()];
                threads.removeAll(this);
                if (threads.isEmpty())
                    registry().threadsOfOwner.remove(it.key());
                names.append(it.value());
            }
            byOwner.clear();
            names += retired;
            retired.clear();
        }
        removeConnections(names);
    }

    QStringList takeRetired()
    {
        QMutexLocker locker(&registry().mutex);
        return std::exchange(retired, QStringList());
    }
};

thread_local ThreadConnections threadConnections;

// Ids are not reused, unlike addresses, so a new object cannot get the connection name of an
// earlier one whose retired connection is still waiting to be closed.
std::atomic<quint64> nextOwnerId{1};

[[noreturn]] void cannotOpen(const QString &databaseFile, const QString &reason)
{
    throw EDatabaseError(QStringLiteral("No se pudo abrir la base de datos \"%1\": %2")
                             .arg(QDir::toNativeSeparators(databaseFile), reason));
}

} // namespace

ServerConnection::ServerConnection(const QString &databaseFile)
    : ServerConnection(databaseFile, SqlGuard::Mode::None, &ServerDatabase::buildSuite)
{
}

ServerConnection::ServerConnection(const QString &databaseFile, SqlGuard::Mode guard, ServerDatabase::Builder build)
    : m_id(nextOwnerId++)
    , m_databaseFile(databaseFile)
    , m_guard(guard)
    , m_build(std::move(build))
{
}

ServerConnection::~ServerConnection()
{
    // The address of the thread's own table tells below whether a connection belongs to this
    // thread.
    ThreadConnections *current = &threadConnections;
    QStringList removeHere;
    {
        QMutexLocker locker(&registry().mutex);
        const QList<ThreadConnections *> threads = registry().threadsOfOwner.take(m_id);
        for (ThreadConnections *thread : threads) {
            const QString name = thread->byOwner.take(m_id);
            // A Qt connection may be used only on its own thread, so the others are left for their
            // threads to close.
            if (thread == current)
                removeHere.append(name);
            else
                thread->retired.append(name);
        }
    }
    removeConnections(removeHere);
}

QSqlDatabase ServerConnection::database()
{
    ThreadConnections &mine = threadConnections;
    // This runs on the thread that opened the retired connections, which makes it a proper place
    // to close them, whichever object they belonged to.
    removeConnections(mine.takeRetired());

    QString name;
    {
        QMutexLocker locker(&registry().mutex);
        name = mine.byOwner.value(m_id);
    }
    if (!name.isEmpty())
        return QSqlDatabase::database(name, false);

    // Object 3 on a thread whose table lies at 0x7f10 gets "reinpay-3-7f10". Opening happens
    // without the lock; no entry can appear meanwhile, since a table gains entries only from its
    // own thread.
    name = QStringLiteral("reinpay-%1-%2").arg(m_id).arg(quintptr(&mine), 0, 16);
    QSqlDatabase connection = open(name);
    {
        QMutexLocker locker(&registry().mutex);
        mine.byOwner.insert(m_id, name);
        registry().threadsOfOwner[m_id].append(&mine);
    }
    return connection;
}

QSqlDatabase ServerConnection::open(const QString &connectionName) const
{
    try {
        ServerDatabase::ensureExists(m_databaseFile, m_build);
    } catch (const EDatabaseError &error) {
        cannotOpen(m_databaseFile, error.Message());
    }
    // ensureExists() accepts a file of any size, and SQLite would open an empty one as a new
    // database without tables, so it is refused here.
    const QFileInfo file(m_databaseFile);
    if (file.isFile() && file.size() == 0)
        cannotOpen(m_databaseFile, QStringLiteral("el archivo está vacío: no es una base de datos."));

    // Declared outside the block so that each failure below takes one way out: close, let the
    // handles go, remove the name, then raise.
    QString reason;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        connection.setDatabaseName(m_databaseFile);
        // Connection options take effect when the connection opens, so they are set before open().
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (connection.open()) {
            // The mode answers "wal" once set; a file that is no database fails here.
            QSqlQuery query(connection);
            if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next()
                && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
                query = QSqlQuery();
                try {
                    SqlGuard::install(connection, m_guard);
                    return connection;
                } catch (const EDatabaseError &error) {
                    reason = error.Message();
                }
            } else {
                reason = query.lastError().isValid() ? query.lastError().text()
                                                     : QStringLiteral("no admite el modo WAL.");
            }
        } else {
            reason = connection.lastError().text();
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    cannotOpen(m_databaseFile, reason);
}
