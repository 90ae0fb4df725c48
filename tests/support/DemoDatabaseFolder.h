#pragma once

#include "servers/common/ServerDatabase.h"
#include "tests/support/TempSettingsFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

// The first column of the first row a select gives on a connection, invalid when there
// is none.
inline QVariant firstValue(const QSqlDatabase &database, const QString &select)
{
    QSqlQuery query(database);
    if (!query.exec(select) || !query.next())
        return QVariant();
    return query.value(0);
}

// A settings folder whose database is built from the suite's schema and demonstration
// rows before the test begins, as the stand-in servers build it. The test reaches the
// same file directly to set up rows and to see what a call left there.
class DemoDatabaseFolder : public TempSettingsFolder
{
public:
    DemoDatabaseFolder() { ServerDatabase::ensureExists(databaseFile()); }
    ~DemoDatabaseFolder()
    {
        if (QSqlDatabase::contains(m_probeName))
            QSqlDatabase::removeDatabase(m_probeName);
    }

    // Runs a statement on the database file; false when it fails.
    bool exec(const QString &statement) const
    {
        QSqlQuery query(probe());
        return query.exec(statement);
    }

    // The first column of the first row, invalid when there is none.
    QVariant value(const QString &select) const { return firstValue(probe(), select); }

private:
    // A connection of the test's own, opened on first use.
    QSqlDatabase probe() const
    {
        if (!QSqlDatabase::contains(m_probeName)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_probeName);
            db.setDatabaseName(databaseFile());
            db.open();
        }
        return QSqlDatabase::database(m_probeName);
    }

    const QString m_probeName = QStringLiteral("test-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
};
