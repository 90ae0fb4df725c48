#pragma once

#include "platform/data/Params.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>

// A database connection of the data-access library. Its settings are connection
// parameters "NAME=VALUE" (names without regard to letter case): DriverID ("MSSQL",
// "ORA", "SQLite"), Server, Database, User_Name, Password, and for the ODBC drivers
// ODBCDriver (the ODBC driver's name). SQL Server and Oracle are reached through ODBC;
// SQLite, the embedded default, opens the file named by Database.
//
// The driver ID is also the dialect: statements are prepared for it, conditional
// fragments ("{IF MSSQL}...{fi}") included. PhysicalDriver, when set, names the Qt
// driver to use instead ("QSQLITE"), so that a local database can receive the
// statements of another dialect.
//
// The password is never logged, shown or put into a message.
class PLATFORM_API TADConnection : public TComponent
{
public:
    using TConnectionEvent = std::function<void(TADConnection *sender)>;
    using TStatementLog = std::function<void(const QString &statement)>;

    explicit TADConnection(TComponent *owner);
    ~TADConnection() override;

    TStringList &Params() { return FParams; }
    const TStringList &Params() const { return FParams; }
    QString ParamValue(const QString &name) const;
    void SetParamValue(const QString &name, const QString &value);

    QString DriverName() const { return ParamValue(QStringLiteral("DriverID")); }
    void SetDriverName(const QString &name) { SetParamValue(QStringLiteral("DriverID"), name); }
    TSqlKind Kind() const { return SqlKindOfDriver(DriverName()); }

    const QString &PhysicalDriver() const { return FPhysicalDriver; }
    void SetPhysicalDriver(const QString &qtDriver) { FPhysicalDriver = qtDriver; }

    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }

    bool Connected() const { return FConnected; }
    // Connecting runs AfterConnect once the connection is up; when that handler fails
    // the connection is closed again and the error goes on, so the session set-up runs
    // again at the next connection.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    void SetAfterConnect(TConnectionEvent handler) { FAfterConnect = std::move(handler); }
    // Receives every statement as it is sent (after preparation), never a value.
    void SetStatementLog(TStatementLog log) { FStatementLog = std::move(log); }

    // The statement as this connection's dialect receives it.
    QString PreparedText(const QString &sql) const;

    // A direct statement; connects when needed. Returns the rows it changed.
    int ExecSQL(const QString &sql);
    int ExecSQL(const QString &sql, const TParams &params);

    // A transaction that writes: it holds the database's write lock from its start, so
    // a read that the same transaction then writes back cannot be overtaken by another
    // writer (SQLite "BEGIN IMMEDIATE"; SQL Server "BEGIN TRANSACTION"; Oracle begins
    // one with its first statement). Another writer's lock is waited for within the
    // busy timeout. Tables to hold are locked by the caller in its own dialect.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }

    // For the queries of the connection: prepares, logs, binds and executes.
    QSqlQuery Execute(const QString &sql, const TParams &params);

private:
    void Connect();
    void Disconnect();
    QString QtDriver() const;
    void ConfigureOdbc(QSqlDatabase &database) const;

    TStringList FParams;
    QString FPhysicalDriver;
    bool FLoginPrompt = true;
    bool FConnected = false;
    QString FConnectionName;
    TConnectionEvent FAfterConnect;
    TStatementLog FStatementLog;
    bool FInTransaction = false;
};
