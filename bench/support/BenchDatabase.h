#pragma once

#include "platform/data/ProviderRegistry.h"
#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/oleauto/Dispatch.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <functional>
#include <memory>

// A SQLite file of many rows under the named connection: the table `create` makes,
// filled in one transaction with `count` executions of `insert`, the i-th bound to
// the values row(i).
inline void CreateBenchTable(const QString &connection, const QString &file, const QString &create,
                             const QString &insert, int count, const std::function<QVariantList(int)> &row)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(file);
    database.open();
    QSqlQuery query(database);
    query.exec(create);
    database.transaction();
    query.prepare(insert);
    for (int i = 0; i < count; ++i) {
        for (const QVariant &value : row(i))
            query.addBindValue(value);
        query.exec();
    }
    database.commit();
}

// The provider side, in process: the call a stand-in server answers, over the database
// of the named connection.
class TBenchProviderServer final : public IDispatch
{
public:
    TBenchProviderServer(const QString &connection, const TSqlProvider &provider)
        : FConnection(connection)
    {
        FProviders.Add(provider);
    }

    Variant Invoke(const QString &method, QList<Variant> &args) override
    {
        return FProviders.Invoke(method, args, QSqlDatabase::database(FConnection, false));
    }

private:
    QString FConnection;
    TProviderRegistry FProviders;
};

// The remote server of the benchmarks' data sets: each connection reaches a new
// TBenchProviderServer.
class TBenchConnection final : public TCustomRemoteServer
{
public:
    TBenchConnection(const QString &connection, const TSqlProvider &provider)
        : TCustomRemoteServer(nullptr)
        , FConnection(connection)
        , FProvider(provider)
    {
    }

protected:
    Variant DoConnect() override
    {
        return Variant::FromDispatch(std::make_shared<TBenchProviderServer>(FConnection, FProvider));
    }

private:
    QString FConnection;
    TSqlProvider FProvider;
};
