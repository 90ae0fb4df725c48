#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerFaults.h"
#include "servers/common/ServerSettings.h"
#include "servers/settlementserver/SettlementStore.h"
#include "servers/settlementserver/SettlementUsers.h"
#include "tests/support/DemoDatabaseFolder.h"

#include <QFile>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>

// A settings folder and databases of their own for one test (the suite's and the
// settlement server's store), with one user of the settlement server whose password
// exists only here.
class SettlementServerFolder : public DemoDatabaseFolder
{
public:
    static QString user() { return QStringLiteral("USR01"); }
    const QString &password() const { return m_password; }

    SettlementServerFolder()
    {
        m_connection = std::make_unique<ServerConnection>(databaseFile());
        m_store = SettlementStore::connection(storeFile());
        SettlementUsers(store()).add(user(), password());
    }
    ~SettlementServerFolder()
    {
        ServerFaults::clearAll();
        m_store.reset();
        m_connection.reset();
    }

    // The suite's database, and the settlement server's own store beside it.
    QSqlDatabase database() { return m_connection->database(); }
    QString storeFile() const { return ServerSettings::settlementDatabaseFile(); }
    QSqlDatabase store() { return m_store->database(); }

    QList<SettlementStore::Call> calls() { return SettlementStore::calls(store()); }

    // The first column of the first row, read through the server's own connection;
    // invalid when there is none.
    QVariant scalar(const QString &select) { return firstValue(database(), select); }
    // The same in the settlement server's store.
    QVariant storeScalar(const QString &select) { return firstValue(store(), select); }

    void writeFile(const QString &name, const QString &text)
    {
        QFile file(path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

private:
    const QString m_password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<ServerConnection> m_connection;
    std::unique_ptr<ServerConnection> m_store;
};
