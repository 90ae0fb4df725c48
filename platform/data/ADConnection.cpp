/*
 * Keeps one named Qt SQL connection behind a list of NAME=VALUE settings and runs statements on
 * it. Execute prepares the text for the dialect of DriverID, connects if needed, logs the text and
 * hands it to TSqlCommand; both ExecSQL forms end there. Between calls only the connection's name
 * is stored, and a QSqlDatabase handle is looked up by it, because Qt wants no handle left when a
 * connection is removed. Disconnecting also clears the transaction flag.
 */
#include "platform/data/ADConnection.h"

#include "platform/data/SqlCommand.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlError>
#include <atomic>

namespace {

QString NewConnectionName()
{
    // The counter gives each connection in the process its own name, starting at 1; addDatabase
    // would replace an earlier connection of the same name.
    static std::atomic<int> counter{0};
    return QStringLiteral("reinpay.data.connection.%1").arg(++counter);
}

} // namespace

TADConnection::TADConnection(TComponent *owner) : TComponent(owner) {}

TADConnection::~TADConnection()
{
    Disconnect();
}

QString TADConnection::ParamValue(const QString &name) const
{
    for (const QString &item : FParams.Items()) {
        // Splits at the first '=', so a value may contain one itself: "Database=a=b" yields "a=b".
        // The name is trimmed, the value is not, and an entry without a name is skipped.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals > 0 && item.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return QString();
}

void TADConnection::SetParamValue(const QString &name, const QString &value)
{
    for (int i = 0; i < FParams.Count(); ++i) {
        const QString &item = FParams.Strings(i);
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals > 0 && item.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its position but takes the caller's spelling of the name.
            FParams.SetStrings(i, name + QLatin1Char('=') + value);
            return;
        }
    }
    FParams.Add(name + QLatin1Char('=') + value);
}

QString TADConnection::QtDriver() const
{
    // PhysicalDriver wins over DriverID here but leaves Kind() alone, so the statement dialect
    // does not change.
    if (!FPhysicalDriver.isEmpty())
        return FPhysicalDriver;
    switch (Kind()) {
    case TSqlKind::MSSQL:
    case TSqlKind::Oracle:
        return QStringLiteral("QODBC");
    case TSqlKind::SQLite:
        return QStringLiteral("QSQLITE");
    case TSqlKind::Other:
        break;
    }
    throw EDatabaseError(QStringLiteral("%1: unknown driver ID '%2'").arg(Name(), DriverName()));
}

void TADConnection::ConfigureOdbc(QSqlDatabase &database) const
{
    const QString server = ParamValue(QStringLiteral("Server"));
    QString odbcDriver = ParamValue(QStringLiteral("ODBCDriver"));
    QString text;
    if (Kind() == TSqlKind::Oracle) {
        if (odbcDriver.isEmpty())
            odbcDriver = QStringLiteral("Oracle");
        text = QStringLiteral("DRIVER={%1};DBQ=%2;").arg(odbcDriver, server);
    } else {
        if (odbcDriver.isEmpty())
            odbcDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
        text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;")
                   .arg(odbcDriver, server, ParamValue(QStringLiteral("Database")));
    }
    // User and password go through the driver's own fields, never into the text.
    database.setDatabaseName(text);
}

void TADConnection::Connect()
{
    const QString driver = QtDriver();
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw EDatabaseError(QStringLiteral("%1: the database driver %2 is not available").arg(Name(), driver));
    FConnectionName = NewConnectionName();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, FConnectionName);
        // The ODBC text is built only when DriverID led to QODBC; a physical driver set by hand
        // gets Database unchanged.
        if (driver == QLatin1String("QODBC") && FPhysicalDriver.isEmpty())
            ConfigureOdbc(database);
        else
            database.setDatabaseName(ParamValue(QStringLiteral("Database")));
        if (driver == QLatin1String("QSQLITE"))
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        database.setUserName(ParamValue(QStringLiteral("User_Name")));
        database.setPassword(ParamValue(QStringLiteral("Password")));
        if (!database.open()) {
            const QString reason = database.lastError().text();
            // The handle must be released before removeDatabase, which otherwise finds the
            // connection still in use. With the name cleared, a later Disconnect has nothing to
            // do.
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            FConnectionName.clear();
            throw EDatabaseError(QStringLiteral("%1: cannot connect to the database: %2").arg(Name(), reason));
        }
    }
    FConnected = true;
}

void TADConnection::Disconnect()
{
    if (FConnectionName.isEmpty())
        return;
    {
        // The inner block ends the handle's life before removeDatabase; false keeps the lookup
        // from opening the connection.
        QSqlDatabase database = QSqlDatabase::database(FConnectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FConnectionName.clear();
    FConnected = false;
    FInTransaction = false;
}

void TADConnection::SetConnected(bool value)
{
    if (value == FConnected)
        return;
    if (!value) {
        Disconnect();
        return;
    }
    Connect();
    if (!FAfterConnect)
        return;
    try {
        // FConnected is already true here, so statements run by the handler pass through
        // SetConnected without connecting again or calling the handler a second time.
        FAfterConnect(this);
    } catch (...) {
        Disconnect();
        throw;
    }
}

QString TADConnection::PreparedText(const QString &sql) const
{
    return ExpandConditionalFragments(sql, Kind());
}

QSqlQuery TADConnection::Execute(const QString &sql, const TParams &params)
{
    const QString text = PreparedText(sql);
    SetConnected(true);
    if (FStatementLog)
        FStatementLog(text);
    return TSqlCommand::Execute(QSqlDatabase::database(FConnectionName, false), text, params);
}

int TADConnection::ExecSQL(const QString &sql)
{
    return ExecSQL(sql, TParams());
}

int TADConnection::ExecSQL(const QString &sql, const TParams &params)
{
    QSqlQuery query = Execute(sql, params);
    // Qt reports -1 when the number of rows cannot be determined.
    return query.numRowsAffected();
}
