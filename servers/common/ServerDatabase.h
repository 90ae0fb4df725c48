#pragma once

#include <QSqlDatabase>
#include <QString>

// The stand-ins' database: one SQLite file, created from the suite's schema and the
// demonstration rows the first time a server needs it.
class ServerDatabase
{
public:
    // Creates the database file from the schema and demonstration rows when it does not
    // exist. Creation runs on a side file that takes the final name only when complete,
    // so no half-built database is ever seen; servers of several threads or processes
    // may race here. Raises EDatabaseError naming the file when it cannot be created.
    static void ensureExists(const QString &databaseFile);

    // The embedded scripts.
    static QString schemaScript();
    static QString demoScript();

    // Runs every statement of the script, in one transaction; raises EDatabaseError
    // with the failing statement's error and rolls back.
    static void runScript(QSqlDatabase &database, const QString &script);
};
