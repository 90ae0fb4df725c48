#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The stand-ins' databases: SQLite files, each created the first time a server needs
// it. The suite's database is built from the suite's schema and the demonstration rows.
class ServerDatabase
{
public:
    // What a new database file is filled with.
    using Builder = std::function<void(QSqlDatabase &database)>;

    // Creates the database file when it does not exist: the suite's database, or one
    // that `build` fills. Creation runs on a side file that takes the final name only
    // when complete, so no half-built database is ever seen; servers of several threads
    // or processes may race here. A file that exists is left as it is, also an empty
    // one: a lost database is reported when it is opened, never silently replaced.
    // Raises EDatabaseError naming the file when it cannot be created.
    static void ensureExists(const QString &databaseFile);
    static void ensureExists(const QString &databaseFile, const Builder &build);

    // Fills a new suite database: the schema, then the demonstration rows.
    static void buildSuite(QSqlDatabase &database);

    // The embedded scripts.
    static QString schemaScript();
    static QString demoScript();

    // Runs every statement of the script, in one transaction; raises EDatabaseError
    // with the failing statement's error and rolls back.
    static void runScript(QSqlDatabase &database, const QString &script);
};
