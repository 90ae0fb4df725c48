#pragma once

#include "servers/common/ServerDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtGlobal>

// A settings folder of its own for a test: the stand-in servers create their database
// in it, built before the test begins. The test reaches the same file directly to set up
// rows and to see what a call left there.
class TempSettingsFolder
{
public:
    TempSettingsFolder()
    {
        qputenv("REINPAY_SETTINGS_DIR", m_dir.path().toUtf8());
        qputenv("REINPAY_DATABASE", databaseFile().toUtf8());
        ServerDatabase::ensureExists(databaseFile());
    }
    ~TempSettingsFolder()
    {
        if (QSqlDatabase::contains(probeName()))
            QSqlDatabase::removeDatabase(probeName());
        qunsetenv("REINPAY_SETTINGS_DIR");
        qunsetenv("REINPAY_DATABASE");
    }

    QString databaseFile() const { return m_dir.path() + QLatin1String("/reinpay.db"); }

    // Runs a statement on the database file; false when it fails.
    bool exec(const QString &statement) const
    {
        QSqlQuery query(database());
        return query.exec(statement);
    }

    // The first column of the first row, invalid when there is none.
    QVariant value(const QString &select) const
    {
        QSqlQuery query(database());
        if (!query.exec(select) || !query.next())
            return QVariant();
        return query.value(0);
    }

private:
    static QString probeName() { return QStringLiteral("library-test-probe"); }

    QSqlDatabase database() const
    {
        if (!QSqlDatabase::contains(probeName())) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probeName());
            db.setDatabaseName(databaseFile());
            db.open();
        }
        return QSqlDatabase::database(probeName());
    }

    QTemporaryDir m_dir;
};
