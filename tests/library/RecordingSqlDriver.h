#pragma once

#include <QSqlDriver>
#include <QSqlResult>
#include <QString>
#include <QStringList>

// A database driver that accepts every statement and keeps its text, so tests see
// what a connection sends to a server that does not run here (SQL Server, Oracle).
// A statement that begins with FailingPrefix() is refused, to drive failure paths.
class RecordingSqlDriver : public QSqlDriver
{
public:
    static QString name() { return QStringLiteral("REINPAY_RECORDING"); }
    // Registers the driver under name(); safe to call more than once.
    static void registerDriver();

    // Every statement received by any connection of this driver, in order.
    static QStringList &statements();
    static QString &failingPrefix();

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
};
