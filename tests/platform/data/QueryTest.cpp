/*
 * Exercises the connection and query classes against a real SQLite file: named parameters, error
 * texts, the connect hook, cached inserts, transactions and write-through posting. Each test runs
 * on a fresh fixture, so it starts with its own temporary folder, database file and empty table.
 * The fixture's helpers and a test's queries share one connection, and the statements that
 * connection reports are gathered in a list the tests read back to check their text and order. The
 * helpers use the same library classes as the tests, so a change in those classes can also alter
 * what the helpers report.
 */
#include "DataTestSupport.h"

#include "platform/data/Fields.h"
#include "platform/data/SDatabase.h"
#include "platform/data/SQuery.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A SQLite database with the error-log table, reached through the library's
// connection and queries.
class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FDatabase.SetName(QStringLiteral("DBGnLibre"));
        FDatabase.Params().Add(QStringLiteral("DriverID=SQLite"));
        FDatabase.Params().Add(QStringLiteral("Database=") + FFolder.filePath("log.db"));
        // The failure test looks for part of this value in the logged statements and expects not
        // to find it.
        FDatabase.Params().Add(QStringLiteral("Password=secreto-no-visible"));
        FDatabase.SetStatementLog([this](const QString &text) { FLog << text; });
        // Nothing has opened the connection yet; the first statement opens it on demand.
        FDatabase.ExecSQL(QStringLiteral(
            "CREATE TABLE GN_DLOGE (ACT_USUA VARCHAR(8) NOT NULL, ACT_HORA DATETIME NOT NULL, ACT_ESTA CHAR(1) NOT NULL,"
            " COD_EMPR SMALLINT NOT NULL, RMT_LOGP INTEGER NOT NULL, COD_USUA CHAR(8) NOT NULL, COD_PROG CHAR(8) NOT NULL,"
            " FEC_PROC DATETIME NOT NULL, RMT_ERRO INTEGER PRIMARY KEY AUTOINCREMENT, RMT_THRD INTEGER NOT NULL,"
            " TXT_ERRO TEXT)"));
        // Drops the CREATE TABLE entry, so FLog.first() in a test is that test's own first
        // statement.
        FLog.clear();
    }

    // Counts through the fixture's connection, so it also sees rows of a transaction still open
    // there. The condition is joined to the SQL as text and must be valid SQL by itself; the
    // default holds for every row. The count is a logged statement too, which matters to a test
    // that reads the end of FLog.
    int Rows(const QString &where = QStringLiteral("1 = 1"))
    {
        SQuery count(nullptr);
        count.SetConnection(&FDatabase);
        count.SQL().Add(QStringLiteral("SELECT COUNT(*) AS N FROM GN_DLOGE WHERE ") + where);
        count.Open();
        return count.FieldByName("N")->AsInteger();
    }

    // Expects a query that already has its connection and an INSERT naming these seven parameters.
    // The same query can be passed again: each call overwrites all the values before it executes.
    void Insert(SQuery &query, const QString &user, int session, const QString &text)
    {
        query.ParamByName("PST_ACT_USUA").SetAsString(user);
        query.ParamByName("PDT_ACT_HORA").SetAsDateTime(Now());
        query.ParamByName("PSM_COD_EMPR").SetAsSmallInt(1);
        query.ParamByName("PIN_RMT_LOGP").SetAsInteger(session);
        query.ParamByName("PST_COD_PROG").SetAsString(QStringLiteral("VReinpay"));
        query.ParamByName("PDT_FEC_PROC").SetAsDateTime(EncodeDate(2024, 3, 1));
        query.ParamByName("PST_TXT_ERRO").SetAsString(text);
        query.ExecSQL();
    }

    // Declared before the connection and so destroyed after it: the folder is removed only when
    // FDatabase is gone.
    QTemporaryDir FFolder;
    SDatabase FDatabase{nullptr};
    QStringList FLog;
};

// Ten columns get eight placeholders and two constants. RMT_ERRO is left out of the column list,
// so SQLite numbers the row itself.
const char *const InsertLines[] = {
    " INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ",
    "   COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) ",
    " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, 'A', :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_ACT_USUA, ",
    "         :PST_COD_PROG, :PDT_FEC_PROC, 0, :PST_TXT_ERRO) ",
};

TEST_F(QueryTest, NamedParametersAreBoundAsValues)
{
    SQuery insert(nullptr);
    insert.SetConnection(&FDatabase);
    for (const char *line : InsertLines)
        insert.SQL().Add(QString::fromUtf8(line));
    EXPECT_EQ(insert.Params().Count(), 7); // PST_ACT_USUA stands twice, counts once
    Insert(insert, QStringLiteral("ADMIN"), 7, QStringLiteral("uno"));
    EXPECT_EQ(insert.RowsAffected(), 1);
    // Both values contain a quote that would end a string literal if they were pasted into the
    // SQL. Bound as values they are stored as they stand, and the count of three below shows that
    // the table is still there.
    Insert(insert, QStringLiteral("O'Brien"), 7, QStringLiteral("x'); DROP TABLE GN_DLOGE; --"));
    Insert(insert, QStringLiteral("ADMIN"), 8, QStringLiteral("tres"));
    EXPECT_EQ(Rows(), 3);

    SQuery update(nullptr);
    update.SetConnection(&FDatabase);
    update.SQL().Add(QStringLiteral("UPDATE GN_DLOGE SET TXT_ERRO = TXT_ERRO || :PST_TXT_ERRO WHERE RMT_LOGP = :PIN_RMT_LOGP"));
    // The name is given in lower case although the SQL has it in upper case: the lookup ignores
    // case.
    update.ParamByName("pin_rmt_logp").SetAsInteger(7);
    update.ParamByName("PST_TXT_ERRO").SetAsString(QStringLiteral("+"));
    update.ExecSQL();
    // The rows "ADMIN" and "O'Brien" have session 7; the row with session 8 is left alone.
    EXPECT_EQ(update.RowsAffected(), 2);

    SQuery select(nullptr);
    select.SetName(QStringLiteral("QryInsGnDloge"));
    select.SetConnection(&FDatabase);
    // The braces enclose text meant for one kind of database. On this SQLite connection the whole
    // block must vanish, because SQLite does not accept WITH (NOLOCK).
    select.SQL().Add(QStringLiteral("SELECT * FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}"));
    select.SQL().Add(QStringLiteral("WHERE UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))"));
    // Both sides of the comparison are trimmed and put in upper case, so " o'brien " becomes
    // "O'BRIEN" and finds the row stored as "O'Brien".
    select.ParamByName("PST_COD_USUA").SetAsString(QStringLiteral(" o'brien "));
    select.Open();
    ASSERT_EQ(select.RecordCount(), 1);
    // The final plus sign was added by the UPDATE above; the rest is the inserted text unchanged.
    EXPECT_EQ(select.FieldByName("TXT_ERRO")->AsString(), QStringLiteral("x'); DROP TABLE GN_DLOGE; --+"));
    // Field types follow the types declared in CREATE TABLE: SMALLINT gives ftSmallint, CHAR(8) a
    // fixed-width text of size 8, TEXT a memo.
    EXPECT_EQ(select.FieldByName("COD_EMPR")->DataType(), ftSmallint);
    EXPECT_EQ(select.FieldByName("COD_USUA")->DataType(), ftFixedChar);
    EXPECT_EQ(select.FieldByName("COD_USUA")->Size(), 8);
    EXPECT_EQ(select.FieldByName("TXT_ERRO")->DataType(), ftMemo);
    EXPECT_EQ(select.FieldByName("FEC_PROC")->AsDateTime(), EncodeDate(2024, 3, 1));
    // The log holds the text after the conditional block is removed: the space before the block
    // stays, the lines are joined by a line feed with none at the end, and the parameter appears
    // by name, not by value.
    EXPECT_EQ(FLog.last(), QStringLiteral("SELECT * FROM GN_DLOGE \nWHERE UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))"));

    // Changing the lines keeps the values of the parameters that stay.
    select.Close();
    select.SQL().Add(QStringLiteral("AND RMT_LOGP = :PIN_RMT_LOGP"));
    EXPECT_EQ(select.Params().Count(), 2);
    EXPECT_EQ(select.ParamByName("PST_COD_USUA").AsString(), QStringLiteral(" o'brien "));
    // Asking for a name the SQL does not contain raises an error; it does not create a parameter.
    EXPECT_EQ(Message([&] { select.ParamByName("PST_NADA"); }), QStringLiteral("Parameter 'PST_NADA' not found"));
}

TEST_F(QueryTest, FailuresCarryTheDatabasesReasonAndNoSecret)
{
    SQuery query(nullptr);
    query.SetName(QStringLiteral("QryGnProgr"));
    // The missing connection is reported before the empty SQL, and the message starts with the
    // query's own name.
    EXPECT_EQ(Message([&] { query.Open(); }), QStringLiteral("QryGnProgr: Connection is not defined"));
    query.SetConnection(&FDatabase);
    query.SQL().Add(QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"));
    const QString missingTable = Message([&] { query.Open(); });
    EXPECT_TRUE(missingTable.contains(QStringLiteral("GN_PROGR"))) << missingTable.toStdString();
    EXPECT_FALSE(query.Active());

    SDatabase unreachable(nullptr);
    unreachable.SetName(QStringLiteral("DBGnLibre"));
    unreachable.Params().Add(QStringLiteral("DriverID=SQLite"));
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
    unreachable.Params().Add(QStringLiteral("Database=/no/existe/carpeta/db.sqlite"));
    unreachable.Params().Add(QStringLiteral("Password=secreto-no-visible"));
    const QString refused = Message([&] { unreachable.Open(); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("DBGnLibre: cannot connect"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("secreto")));
    EXPECT_FALSE(unreachable.Connected());

    SDatabase unknown(nullptr);
    unknown.SetDriverName(QStringLiteral("DB2"));
    EXPECT_THROW(unknown.Open(), EDatabaseError);
    // FLog receives only what FDatabase reports; the two local connections have no log attached.
    for (const QString &statement : FLog)
        EXPECT_FALSE(statement.contains(QStringLiteral("secreto")));
}

TEST_F(QueryTest, AfterConnectRunsOnceConnectedAndBeforeTheFirstStatement)
{
    // The fixture has already connected. Without this Close the hook would have no new connection
    // to run on.
    FDatabase.Close();
    QStringList order;
    // Replaces the fixture's log, so that statements and hook calls land in one list and their
    // relative order can be compared.
    FDatabase.SetStatementLog([&](const QString &text) { order << text; });
    FDatabase.SetAfterConnect([&](TADConnection *sender) {
        order << QStringLiteral("after connect ") + sender->Name();
        EXPECT_TRUE(sender->Connected());
        // The connection already counts as open here, so this statement runs on it directly and
        // does not start the hook a second time.
        sender->ExecSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    SQuery query(nullptr);
    query.SetConnection(&FDatabase);
    query.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE"));
    query.Open();
    EXPECT_EQ(order, (QStringList{QStringLiteral("after connect DBGnLibre"), QStringLiteral("PRAGMA foreign_keys = ON"),
                                  QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE")}));
    query.Close();
    query.Open(); // already connected: no second session set-up
    EXPECT_EQ(order.count(QStringLiteral("after connect DBGnLibre")), 1);

    // A failing set-up fails the operation that connected and leaves the connection
    // closed, so the next one sets the session up again.
    FDatabase.Close();
    // SQLite does not know this statement, so the hook raises each time the connection opens.
    FDatabase.SetAfterConnect([](TADConnection *sender) { sender->ExecSQL(QStringLiteral("SET NOCOUNT OFF")); });
    query.Close();
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_FALSE(FDatabase.Connected());
}

// The cache of new log rows: rows gather in memory and go to the table in batches; an
// auto-increment column is left to the database.
TEST_F(QueryTest, CachedUpdatesSendPendingRowsOnce)
{
    TADQuery cache(nullptr);
    cache.SetName(QStringLiteral("QryInsGnDlogeCache"));
    cache.SetConnection(&FDatabase);
    cache.SetCachedUpdates(true);
    cache.SQL().Add(QStringLiteral("SELECT ACT_USUA, ACT_HORA, ACT_ESTA,"));
    cache.SQL().Add(QStringLiteral("COD_EMPR, RMT_LOGP, COD_USUA,"));
    cache.SQL().Add(QStringLiteral("COD_PROG, FEC_PROC, RMT_ERRO,"));
    cache.SQL().Add(QStringLiteral("RMT_THRD, TXT_ERRO"));
    cache.SQL().Add(QStringLiteral("FROM GN_DLOGE"));
    // A condition that is never true brings the columns without any rows, so the cache holds only
    // what the test appends.
    cache.SQL().Add(QStringLiteral("WHERE 1 = 0"));
    cache.Open();
    ASSERT_TRUE(cache.IsEmpty());
    TField *number = cache.FieldByName("RMT_ERRO");
    // The lambda below never assigns this column. The later count of rows with RMT_ERRO above zero
    // shows that the database filled it in.
    number->SetAutoGenerateValue(arAutoInc);
    number->SetReadOnly(true);

    // Adds one pending row. An invalid user leaves COD_USUA unassigned, and the table declares
    // that column NOT NULL, so such a row is accepted by the cache and refused only when it is
    // sent.
    auto append = [&](int session, const QVariant &user) {
        cache.Append();
        cache.FieldByName("ACT_USUA")->SetAsString(QStringLiteral("ADMIN"));
        cache.FieldByName("ACT_HORA")->SetAsDateTime(Now());
        cache.FieldByName("ACT_ESTA")->SetAsString(QStringLiteral("A"));
        cache.FieldByName("COD_EMPR")->SetAsInteger(1);
        cache.FieldByName("RMT_LOGP")->SetAsInteger(session);
        if (user.isValid())
            cache.FieldByName("COD_USUA")->SetAsString(user.toString());
        cache.FieldByName("COD_PROG")->SetAsString(QStringLiteral("VReinpay"));
        cache.FieldByName("FEC_PROC")->SetAsDateTime(EncodeDate(2024, 3, 1));
        cache.FieldByName("RMT_THRD")->SetAsInteger(0);
        cache.FieldByName("TXT_ERRO")->SetAsString(QStringLiteral("línea %1").arg(session));
        cache.Post();
    };
    for (int i = 1; i <= 49; ++i)
        append(i, QStringLiteral("ADMIN"));
    EXPECT_EQ(cache.ChangeCount(), 49);
    // Posting touched only memory: 49 changes are pending and the table is still empty.
    EXPECT_EQ(Rows(), 0);
    append(50, QVariant()); // COD_USUA missing: the database refuses this row
    // The result is the number of rows refused, not the number sent: 49 go in and one fails.
    EXPECT_EQ(cache.ApplyUpdates(-1), 1);
    EXPECT_TRUE(cache.ApplyError().contains(QStringLiteral("COD_USUA"))) << cache.ApplyError().toStdString();
    EXPECT_EQ(Rows(), 49);
    // Rows already sent still count as changes until CommitUpdates, so this is 49 sent plus one
    // refused.
    EXPECT_EQ(cache.ChangeCount(), 50);
    append(51, QStringLiteral("ADMIN"));
    // Row 50 comes before row 51 and fails again, yet row 51 is written: with -1 an error does not
    // stop the batch.
    EXPECT_EQ(cache.ApplyUpdates(-1), 1); // the refused row again, the new one goes
    EXPECT_EQ(Rows(), 50);                // nothing sent twice
    EXPECT_EQ(Rows(QStringLiteral("RMT_ERRO > 0")), 50);
    // The cache cannot be switched off while it still holds changes.
    EXPECT_THROW(cache.SetCachedUpdates(false), EDatabaseError);
    // Empties the whole list of changes, from 51 to none, including the row that was refused. That
    // row is never written, since the next ApplyUpdates finds nothing to send.
    cache.CommitUpdates();
    EXPECT_EQ(cache.ChangeCount(), 0);
    EXPECT_EQ(cache.ApplyUpdates(-1), 0);
    EXPECT_TRUE(cache.ApplyError().isEmpty());
    EXPECT_EQ(Rows(), 50);
}

TEST_F(QueryTest, AWritingTransactionLocksFromItsStartAndEndsOnce)
{
    SQuery insert(nullptr);
    insert.SetConnection(&FDatabase);
    insert.SQL().Add(QStringLiteral("INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA,"
                                    " COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) VALUES (:PST_ACT_USUA, :PDT_ACT_HORA,"
                                    " 'A', :PSM_COD_EMPR, :PIN_RMT_LOGP, 'ADMIN', :PST_COD_PROG, :PDT_FEC_PROC, 0,"
                                    " :PST_TXT_ERRO)"));
    // A second connection on the same file sees only what was committed.
    SDatabase other(nullptr);
    // Only the parameters are taken over. No statement log is set on this connection, so its
    // counts do not appear in FLog.
    other.Params() = FDatabase.Params();
    const auto rowsSeenByOther = [&other] {
        // The query lives only for this call. In SQLite's default journal mode a read left open
        // here could hold up the commit on the first connection.
        SQuery count(nullptr);
        count.SetConnection(&other);
        count.SQL().Add(QStringLiteral("SELECT COUNT(*) AS N FROM GN_DLOGE"));
        count.Open();
        return count.FieldByName("N")->AsInteger();
    };

    FDatabase.StartTransaction();
    EXPECT_TRUE(FDatabase.InTransaction());
    // Transactions do not nest. The refused call leaves the running one intact, as the insert that
    // follows can still be rolled back.
    EXPECT_THROW(FDatabase.StartTransaction(), EDatabaseError);
    Insert(insert, QStringLiteral("ADMIN"), 1, QStringLiteral("deshecha"));
    EXPECT_EQ(rowsSeenByOther(), 0);
    FDatabase.Rollback();
    EXPECT_EQ(Rows(), 0);

    FDatabase.StartTransaction();
    Insert(insert, QStringLiteral("ADMIN"), 2, QStringLiteral("guardada"));
    FDatabase.Commit();
    EXPECT_FALSE(FDatabase.InTransaction());
    EXPECT_EQ(rowsSeenByOther(), 1);
    // With no transaction open both calls raise and send nothing, which is why the log below has
    // exactly one COMMIT and one ROLLBACK.
    EXPECT_THROW(FDatabase.Commit(), EDatabaseError);
    EXPECT_THROW(FDatabase.Rollback(), EDatabaseError);
    // IMMEDIATE takes SQLite's write lock at the start; a plain BEGIN would wait until the first
    // write and could find the database busy only then.
    EXPECT_EQ(FLog.first(), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(FLog.count(QStringLiteral("COMMIT")), 1);
    EXPECT_EQ(FLog.count(QStringLiteral("ROLLBACK")), 1);

    // Closing the connection ends a transaction that was left open.
    FDatabase.StartTransaction();
    FDatabase.Close();
    EXPECT_FALSE(FDatabase.InTransaction());
}

// Without the cache, posting writes through: an edit changes the row it came from.
TEST_F(QueryTest, PostingWritesThroughToTheTable)
{
    SQuery insert(nullptr);
    insert.SetConnection(&FDatabase);
    for (const char *line : InsertLines)
        insert.SQL().Add(QString::fromUtf8(line));
    Insert(insert, QStringLiteral("ADMIN"), 1, QStringLiteral("uno"));
    Insert(insert, QStringLiteral("ADMIN"), 2, QStringLiteral("dos"));

    SQuery rows(nullptr);
    rows.SetConnection(&FDatabase);
    rows.SQL().Add(QStringLiteral("SELECT RMT_ERRO, TXT_ERRO FROM GN_DLOGE ORDER BY RMT_ERRO"));
    rows.Open();
    // Marks RMT_ERRO as the key by which Post and Delete find the row in the table, so the SELECT
    // has to include it.
    rows.FieldByName("RMT_ERRO")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // The rows are ordered by number, so Last is "dos" and First is "uno": one is edited, the
    // other deleted.
    rows.Last();
    rows.Edit();
    rows.FieldByName("TXT_ERRO")->SetAsString(QStringLiteral("dos, corregido"));
    rows.Post();
    rows.First();
    rows.Delete();
    // One row left shows that Delete reached the table without a Post; the next check shows that
    // the edit changed the right row.
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Rows(QStringLiteral("TXT_ERRO = 'dos, corregido'")), 1);
}

} // namespace
