#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerFaults.h"
#include "servers/settlementserver/SettlementStore.h"
#include "servers/settlementserver/SettlementUsers.h"
#include "tests/support/DemoDatabaseFolder.h"

#include <QFile>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>

// A settings folder and database of their own for one test, with one user of the
// settlement server whose password exists only here.
class SettlementServerFolder : public DemoDatabaseFolder
{
public:
    static QString user() { return QStringLiteral("USR01"); }
    const QString &password() const { return m_password; }

    SettlementServerFolder()
    {
        m_connection = std::make_unique<ServerConnection>(databaseFile());
        SettlementStore::ensureTables(database());
        SettlementUsers(database()).add(user(), password());
    }
    ~SettlementServerFolder()
    {
        ServerFaults::clearAll();
        m_connection.reset();
    }

    QSqlDatabase database() { return m_connection->database(); }

    QList<SettlementStore::Call> calls() { return SettlementStore::calls(database()); }

    // The first column of the first row, read through the server's own connection;
    // invalid when there is none.
    QVariant scalar(const QString &select) { return firstValue(database(), select); }

    void writeFile(const QString &name, const QString &text)
    {
        QFile file(path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

private:
    const QString m_password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<ServerConnection> m_connection;
};
