/*
 * Creates a missing database file so that its final name appears only once the content is
 * complete. ensureExists() takes a lock file, lets build() fill a side file over a connection of
 * its own, and renames the result. The suite's filler runs the schema script and then the demo
 * script, both read from resources, each in its own transaction through runScript().
 */
#include "servers/common/ServerDatabase.h"

#include "platform/data/SqlText.h"
#include "platform/rtl/SysUtils.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString readResource(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se encontró el guion \"%1\" del servidor.").arg(name));
    return QString::fromUtf8(file.readAll());
}

QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    // Connection names are shared by the whole process, so each build takes a fresh number; only
    // uniqueness matters, which relaxed ordering already gives.
    return QStringLiteral("reinpay-creacion-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void cannotCreate(const QString &databaseFile, const QString &reason)
{
    throw EDatabaseError(QStringLiteral("No se pudo crear la base de datos \"%1\": %2")
                             .arg(QDir::toNativeSeparators(databaseFile), reason));
}

// Builds the complete database in `sideFile`.
void build(const QString &sideFile, const ServerDatabase::Builder &fill)
{
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(sideFile);
        if (!database.open()) {
            // The text is copied out before the handle is dropped, and the handle is dropped
            // before removeDatabase(), which wants no reference left.
            const QString reason = database.lastError().text();
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw EDatabaseError(reason);
        }
        try {
            fill(database);
        } catch (...) {
            // Whatever the filler throws, the connection is closed and its name removed first, so
            // the caller can delete the side file.
            database.close();
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void ServerDatabase::buildSuite(QSqlDatabase &database)
{
    // The schema is committed before the demo script starts. If that script fails, the schema
    // stays in the file, and ensureExists() gets rid of it by deleting the side file.
    runScript(database, schemaScript());
    runScript(database, demoScript());
}

void ServerDatabase::ensureExists(const QString &databaseFile)
{
    ensureExists(databaseFile, &ServerDatabase::buildSuite);
}

void ServerDatabase::ensureExists(const QString &databaseFile, const Builder &fill)
{
    // The usual case ends here without touching the lock. Only existence counts; the content is
    // not looked at.
    if (QFileInfo::exists(databaseFile))
        return;

    // 1. The folder.
    const QFileInfo info(databaseFile);
    // Comes before the lock, because the lock file lies in the same folder.
    if (!QDir().mkpath(info.absolutePath()))
        cannotCreate(databaseFile, QStringLiteral("no se pudo crear la carpeta \"%1\".")
                                       .arg(QDir::toNativeSeparators(info.absolutePath())));

    // 2. One creator at a time; whoever comes second finds the file made.
    QLockFile lock(databaseFile + QLatin1String(".lock"));
    if (!lock.lock())
        cannotCreate(databaseFile, QStringLiteral("no se pudo bloquear el archivo para crearlo."));
    if (QFileInfo::exists(databaseFile))
        return;

    // 3. Build aside, then give it its name.
    const QString sideFile = databaseFile + QLatin1String(".nueva");
    // A side file left by an interrupted run would have the filler work on tables that already
    // exist.
    QFile::remove(sideFile);
    try {
        build(sideFile, fill);
    } catch (const Exception &error) {
        QFile::remove(sideFile);
        cannotCreate(databaseFile, error.Message());
    }
    // build() has closed its connection by now, which matters where an open file cannot be
    // renamed. QFile::rename() does not overwrite, so a file that has taken the name meanwhile
    // makes this fail and stays as it is.
    if (!QFile::rename(sideFile, databaseFile)) {
        QFile::remove(sideFile);
        cannotCreate(databaseFile, QStringLiteral("no se pudo dar el nombre final al archivo."));
    }
}

QString ServerDatabase::schemaScript()
{
    return readResource(QStringLiteral(":/servers/sql/schema.sql"));
}

QString ServerDatabase::demoScript()
{
    return readResource(QStringLiteral(":/servers/sql/demo.sql"));
}

void ServerDatabase::runScript(QSqlDatabase &database, const QString &script)
{
    // The caller must not be in a transaction already, since SQLite does not nest them.
    if (!database.transaction())
        throw EDatabaseError(database.lastError().text());
    // Qt's SQLite driver runs one statement per exec(), so the script is split first.
    for (const QString &statement : SplitSqlStatements(script)) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            const QString reason = query.lastError().text();
            // Lets go of the failed statement before the rollback, after its error text has been
            // saved.
            query = QSqlQuery();
            database.rollback();
            throw EDatabaseError(QStringLiteral("%1 [%2]").arg(reason, statement.left(200)));
        }
    }
    if (!database.commit())
        throw EDatabaseError(database.lastError().text());
}
