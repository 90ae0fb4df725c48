/*
 * Keeps a server's own SQLite tables: users, received calls and the elements of each call.
 * recordCall writes a call row and its element rows in one transaction, and calls reads them back
 * into nested structures by joining on the call number. moveOutOfSuite attaches the store to the
 * suite's connection and shifts old rows across under new numbers; it needs the store's tables to
 * exist first, which ensureTables sees to. Failed statements surface as EDatabaseError carrying
 * the driver's text.
 */
#include "servers/settlementserver/SettlementStore.h"

#include "servers/common/SqlValues.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Reads the error from the query itself, so it must be called before that query is prepared or run
// again.
[[noreturn]] void fail(const QSqlQuery &query)
{
    throw EDatabaseError(query.lastError().text());
}

void exec(QSqlQuery &query)
{
    if (!query.exec())
        fail(query);
}

// A plain value becomes a list of one, so it is recorded as element 0 just like the first element
// of an array.
QList<Variant> elementsOf(const Variant &values)
{
    if (values.IsArray())
        return values.Elements();
    return {values};
}

} // namespace

void SettlementStore::ensureTables(QSqlDatabase database)
{
    // IF NOT EXISTS lets this run on every opening without touching existing rows. VD_DLLAM is
    // keyed by call and position, so one call cannot hold two elements at the same position.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS VD_USUAR ("
                       " COD_USUA VARCHAR(20) PRIMARY KEY,"
                       " SAL_USUA VARCHAR(64) NOT NULL,"
                       " CLA_USUA VARCHAR(128) NOT NULL,"
                       " ITE_USUA INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS VD_LLAMA ("
                       " RMT_LLAM INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " IDE_SERV VARCHAR(40) NOT NULL,"
                       " NOM_METO VARCHAR(40) NOT NULL,"
                       " NOM_FUNC VARCHAR(40),"
                       " FEC_LLAM DATETIME NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS VD_DLLAM ("
                       " RMT_LLAM INTEGER NOT NULL,"
                       " NUM_ELEM INTEGER NOT NULL,"
                       " TIP_ELEM INTEGER NOT NULL,"
                       " VAL_ELEM TEXT,"
                       " PRIMARY KEY (RMT_LLAM, NUM_ELEM))"),
    };
    QSqlQuery query(database);
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            fail(query);
    }
}

namespace {

// The store's tables that stand in the suite's database.
QStringList tablesInSuite(QSqlDatabase suite)
{
    // Names are compared in upper case because SQLite ignores their case while the later
    // contains() checks do not. The main. prefix keeps the search in the suite's file even when
    // the attached store, with tables of the same names, is present.
    QSqlQuery query(suite);
    if (!query.exec(QStringLiteral("SELECT UPPER(name) FROM main.sqlite_master WHERE type = 'table' "
                                   "AND UPPER(name) IN ('VD_USUAR', 'VD_LLAMA', 'VD_DLLAM')")))
        fail(query);
    QStringList tables;
    while (query.next())
        tables.append(query.value(0).toString());
    return tables;
}

void run(QSqlDatabase database, const QString &statement)
{
    QSqlQuery query(database);
    if (!query.exec(statement))
        fail(query);
}

// The moving itself, inside the caller's transaction.
void moveTables(QSqlDatabase suite, const QStringList &tables)
{
    // Where a user code stands in both databases, OR IGNORE keeps the store's row, so its present
    // password wins over the old one.
    if (tables.contains(QLatin1String("VD_USUAR")))
        run(suite, QStringLiteral("INSERT OR IGNORE INTO privada.VD_USUAR (COD_USUA, SAL_USUA, CLA_USUA, ITE_USUA) "
                                  "SELECT COD_USUA, SAL_USUA, CLA_USUA, ITE_USUA FROM main.VD_USUAR"));
    // The highest call number is read once, before any call is copied, and shifts both calls and
    // elements. With 40 as the store's highest, suite call 1 becomes 41 and its elements follow to
    // 41. Reading it again after the calls were inserted would tear the elements from their calls.
    // An empty store gives 0, and the numbers stay as they are.
    QSqlQuery last(suite);
    if (!last.exec(QStringLiteral("SELECT IFNULL(MAX(RMT_LLAM), 0) FROM privada.VD_LLAMA")) || !last.next())
        fail(last);
    const QString offset = QString::number(last.value(0).toLongLong());
    last.finish();  // a table is dropped only with no read of the connection under way
    if (tables.contains(QLatin1String("VD_LLAMA")))
        run(suite, QStringLiteral("INSERT INTO privada.VD_LLAMA (RMT_LLAM, IDE_SERV, NOM_METO, NOM_FUNC, FEC_LLAM) "
                                  "SELECT RMT_LLAM + %1, IDE_SERV, NOM_METO, NOM_FUNC, FEC_LLAM FROM main.VD_LLAMA")
                       .arg(offset));
    if (tables.contains(QLatin1String("VD_DLLAM")))
        run(suite, QStringLiteral("INSERT INTO privada.VD_DLLAM (RMT_LLAM, NUM_ELEM, TIP_ELEM, VAL_ELEM) "
                                  "SELECT RMT_LLAM + %1, NUM_ELEM, TIP_ELEM, VAL_ELEM FROM main.VD_DLLAM")
                       .arg(offset));
    // Dropping comes after all the copying, since the inserts read from these tables. SQLite
    // undoes a DROP on rollback, so a later failure brings them back.
    for (const QString &table : tables)
        run(suite, QStringLiteral("DROP TABLE main.%1").arg(table));
}

} // namespace

void SettlementStore::moveOutOfSuite(QSqlDatabase suite, const QString &storeFile)
{
    if (tablesInSuite(suite).isEmpty())
        return;

    // 1. The store beside the suite's tables, on the server's own connection.
    QSqlQuery attach(suite);
    // The attached name privada is what the statements in moveTables refer to; the file path is
    // bound as a value, so quotes in it need no escaping.
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS privada"));
    attach.addBindValue(storeFile);
    if (!attach.exec())
        fail(attach);

    // 2. One writer at a time: a second server object finds the tables gone.
    try {
        // IMMEDIATE takes the write lock at the start rather than at the first write, so the table
        // list read next cannot change before the commit.
        run(suite, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // The list is read again here because the check at the top ran without the lock; if it
            // is now empty, no row is moved and no table is dropped.
            moveTables(suite, tablesInSuite(suite));
            run(suite, QStringLiteral("COMMIT"));
        } catch (...) {
            // The result is ignored so that the first error is the one that reaches the caller.
            // The rollback must precede the DETACH below, which SQLite refuses while a transaction
            // is open.
            QSqlQuery(suite).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } catch (...) {
        QSqlQuery(suite).exec(QStringLiteral("DETACH DATABASE privada"));
        throw;
    }
    run(suite, QStringLiteral("DETACH DATABASE privada"));
}

std::unique_ptr<ServerConnection> SettlementStore::connection(const QString &databaseFile)
{
    // ensureTables goes along as a callback that receives the database, so the tables need no
    // separate call from whoever asks for the connection.
    return std::make_unique<ServerConnection>(databaseFile, SqlGuard::Mode::None,
                                              [](QSqlDatabase &database) { ensureTables(database); });
}

QString SettlementStore::valueText(const Variant &value)
{
    // The date and array cases are settled before VarToStr is reached. An array is recorded by its
    // size alone: bounds 0 to 32 give "(arreglo de 33)", and bounds 0 to -1 give 0.
    const quint16 type = value.VarType();
    if (type == Variant::varDate)
        return SqlValues::dateText(value.AsDate());
    if (type & Variant::varArray)
        return QStringLiteral("(arreglo de %1)").arg(value.VarArrayHighBound(1) - value.VarArrayLowBound(1) + 1);
    if (type == Variant::varDispatch)
        return QStringLiteral("(objeto)");
    return VarToStr(value);
}

void SettlementStore::recordCall(QSqlDatabase database, const QString &server, const QString &method,
                                 const QString &function, const Variant &values, int secretIndex)
{
    // The call and its elements stand or fall together: a failure at any element also removes the
    // call row.
    if (!database.transaction())
        throw EDatabaseError(database.lastError().text());
    try {
        // 1. The call.
        QSqlQuery query(database);
        query.prepare(QStringLiteral("INSERT INTO VD_LLAMA (IDE_SERV, NOM_METO, NOM_FUNC, FEC_LLAM) "
                                     "VALUES (?, ?, ?, ?)"));
        query.addBindValue(server);
        query.addBindValue(method);
        // An empty function name is stored as NULL; calls() turns it back into an empty string.
        query.addBindValue(function.isEmpty() ? QVariant() : QVariant(function));
        query.addBindValue(SqlValues::dateText(Now()));
        exec(query);
        // The new number must be taken before the query is prepared again for the elements, which
        // are tied to the call by it.
        const qint64 id = query.lastInsertId().toLongLong();

        // 2. Its elements, the secret masked.
        const QList<Variant> elements = elementsOf(values);
        query.prepare(QStringLiteral("INSERT INTO VD_DLLAM (RMT_LLAM, NUM_ELEM, TIP_ELEM, VAL_ELEM) "
                                     "VALUES (?, ?, ?, ?)"));
        for (qsizetype i = 0; i < elements.size(); ++i) {
            query.addBindValue(id);
            query.addBindValue(int(i));
            query.addBindValue(int(elements[i].VarType()));
            // Positions start at 0, so a secretIndex of -1 matches none. The type code is still
            // stored for a masked element; only its text is replaced.
            query.addBindValue(i == secretIndex ? maskedText() : valueText(elements[i]));
            exec(query);
        }
    } catch (...) {
        database.rollback();
        throw;
    }
    if (!database.commit())
        throw EDatabaseError(database.lastError().text());
}

QList<SettlementStore::Call> SettlementStore::calls(QSqlDatabase database)
{
    QList<Call> result;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT RMT_LLAM, IDE_SERV, NOM_METO, NOM_FUNC FROM VD_LLAMA ORDER BY RMT_LLAM")))
        fail(query);
    // The calls are read to the end before their elements are fetched, each starting with an empty
    // element list that the loop below fills.
    while (query.next())
        result.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), {}});

    QSqlQuery elements(database);
    elements.prepare(QStringLiteral("SELECT NUM_ELEM, TIP_ELEM, VAL_ELEM FROM VD_DLLAM "
                                    "WHERE RMT_LLAM = ? ORDER BY NUM_ELEM"));
    // The statement is prepared once and run per call with a new number. A call without elements
    // keeps its empty list.
    for (Call &call : result) {
        elements.addBindValue(call.id);
        exec(elements);
        while (elements.next())
            call.elements.append({elements.value(0).toInt(), elements.value(1).toInt(),
                                  elements.value(2).toString()});
    }
    return result;
}
