/*
 * Prepares a temporary folder with a database and one user, and points the servers at it through
 * environment variables that belong to the whole process, so two instances must not be in use at
 * once. The constructor goes from variables to database file, connection, tables and user, each
 * step resting on those before. Tests then look into the database through the same connection.
 */
#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerDatabase.h"
#include "servers/common/ServerFaults.h"
#include "servers/settlementserver/SettlementStore.h"
#include "servers/settlementserver/SettlementUsers.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <QtGlobal>

#include <memory>

// A settings folder and database of their own for one test, with one user of the
// settlement server whose password exists only here.
class SettlementServerFolder
{
public:
    static QString user() { return QStringLiteral("USR01"); }
    const QString &password() const { return m_password; }

    SettlementServerFolder()
    {
        qputenv("REINPAY_SETTINGS_DIR", m_dir.path().toUtf8());
        qputenv("REINPAY_DATABASE", databaseFile().toUtf8());
        ServerDatabase::ensureExists(databaseFile());
        m_connection = std::make_unique<ServerConnection>(databaseFile());
        SettlementStore::ensureTables(database());
        SettlementUsers(database()).add(user(), password());
    }
    ~SettlementServerFolder()
    {
        // Faults and pace are process-wide and would otherwise reach the next test.
        ServerFaults::clearAll();
        // Closes the connection before QTemporaryDir deletes the folder with the database in it.
        m_connection.reset();
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }

    QString path() const { return m_dir.path(); }
    QString databaseFile() const { return m_dir.path() + QLatin1String("/reinpay.db"); }
    QSqlDatabase database() { return m_connection->database(); }

    QList<SettlementStore::Call> calls() { return SettlementStore::calls(database()); }

    // The first column of the first row, invalid when there is none.
    QVariant scalar(const QString &select)
    {
        // A statement that fails and one that finds no row both give an invalid value, which reads
        // as 0 or as empty text.
        QSqlQuery query(database());
        if (!query.exec(select) || !query.next())
            return QVariant();
        return query.value(0);
    }

    void writeFile(const QString &name, const QString &text)
    {
        QFile file(m_dir.path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    // A new random text per instance, ready before the constructor body stores the user with it.
    const QString m_password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<ServerConnection> m_connection;
};
