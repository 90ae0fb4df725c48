/*
 * These tests pin down how SQL text is rewritten before a driver gets it: dialect fragments are
 * kept or dropped, named parameters become question marks with a list of names, and scripts are
 * cut into statements. Each test walks a table of inputs and exact outputs, so spaces and line
 * breaks count as much as words. One test goes through a connection object instead, where the
 * driver name in its parameters picks the dialect that the fragment expansion then uses.
 */
#include "platform/data/ADConnection.h"
#include "platform/data/SqlText.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// One source text with the exact result for three dialects. SQLite has no column here, so its own
// fragment is checked after the loop.
struct DialectCase
{
    const char *sql;
    const char *mssql;
    const char *oracle;
    const char *other;
};

// The library's statements as each dialect receives them.
TEST(SqlText, ConditionalFragmentsFollowTheDialect)
{
    // Removing a fragment takes only the text from its opening to its closing marker, so blanks
    // around it stay. In the nested row, MSSQL keeps the outer part and drops the inner one,
    // leaving two spaces in "A B  D E". Oracle drops the outer part and the ORA text inside it
    // goes too, giving "A  E". Markers match in either letter case, while quoted markers and other
    // brace forms such as {fn NOW()} pass unchanged.
    const DialectCase cases[] = {
        {"FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}", "FROM GN_DLOGE WITH (NOLOCK)", "FROM GN_DLOGE ", "FROM GN_DLOGE "},
        {"TXT_ERRO = {IF MSSQL}CAST(TXT_ERRO AS NVARCHAR(MAX)) +CHAR(13)+CHAR(10) + {fi}\n"
         "           {IF ORA}TXT_ERRO || CHR(13)||CHR(10) || {fi} :PST_TXT_ERRO",
         "TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) +CHAR(13)+CHAR(10) + \n            :PST_TXT_ERRO",
         "TXT_ERRO = \n           TXT_ERRO || CHR(13)||CHR(10) ||  :PST_TXT_ERRO",
         "TXT_ERRO = \n            :PST_TXT_ERRO"},
        {"A {if mssql}B {IF ORA}C{FI} D{fi} E", "A B  D E", "A  E", "A  E"},
        {"SELECT '{IF ORA}' FROM X", "SELECT '{IF ORA}' FROM X", "SELECT '{IF ORA}' FROM X", "SELECT '{IF ORA}' FROM X"},
        {"{IF SQLite}1{fi}{IF MySQL}2{fi}", "", "", ""},
        {"SELECT {fn NOW()}", "SELECT {fn NOW()}", "SELECT {fn NOW()}", "SELECT {fn NOW()}"},
    };
    for (const DialectCase &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(ExpandConditionalFragments(sql, TSqlKind::MSSQL), QString::fromUtf8(c.mssql));
        EXPECT_EQ(ExpandConditionalFragments(sql, TSqlKind::Oracle), QString::fromUtf8(c.oracle));
        EXPECT_EQ(ExpandConditionalFragments(sql, TSqlKind::Other), QString::fromUtf8(c.other));
    }
    // The same fragment vanished for the three dialects in the table, so this shows that it is
    // kept when its own dialect asks.
    EXPECT_EQ(ExpandConditionalFragments(QStringLiteral("{IF SQLite}1{fi}"), TSqlKind::SQLite), QStringLiteral("1"));
    // Unbalanced markers raise an error in both directions, an opening without an end and an end
    // without an opening, even when the dialect matches.
    EXPECT_THROW(ExpandConditionalFragments(QStringLiteral("A {IF MSSQL}B"), TSqlKind::MSSQL), EDatabaseError);
    EXPECT_THROW(ExpandConditionalFragments(QStringLiteral("A {fi}"), TSqlKind::MSSQL), EDatabaseError);
}

TEST(SqlText, TheConnectionPreparesForItsDriver)
{
    // The driver name is matched as a whole and without regard to case: "mssql" is MSSQL, but
    // "MSSQL2" falls to Other and so loses the MSSQL hint.
    struct Case
    {
        const char *driver;
        TSqlKind kind;
        const char *text;
    } cases[] = {
        {"MSSQL", TSqlKind::MSSQL, "FROM GN_DLOGE WITH (NOLOCK)"},
        {"mssql", TSqlKind::MSSQL, "FROM GN_DLOGE WITH (NOLOCK)"},
        {"ORA", TSqlKind::Oracle, "FROM GN_DLOGE "},
        {"MSSQL2", TSqlKind::Other, "FROM GN_DLOGE "},
        {"SQLite", TSqlKind::SQLite, "FROM GN_DLOGE "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        TADConnection connection(nullptr);
        // The parameter alone decides the dialect; the test does not open the connection before
        // asking for the kind or the prepared text.
        connection.Params().Add(QStringLiteral("DriverID=") + QString::fromUtf8(c.driver));
        // The name comes back as it was written, in lower case too, although the dialect lookup
        // ignores case.
        EXPECT_EQ(connection.DriverName(), QString::fromUtf8(c.driver));
        EXPECT_EQ(connection.Kind(), c.kind);
        EXPECT_EQ(connection.PreparedText(QStringLiteral("FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}")),
                  QString::fromUtf8(c.text));
    }
}

// The names stand in the order of their markers, and a name used twice is listed twice, because
// each position needs its own value.
struct PlaceholderCase
{
    const char *sql;
    const char *text;
    QStringList names;
};

TEST(SqlText, NamedParametersBecomePositionalMarkers)
{
    // A colon starts a parameter only outside quotes, brackets and comments, and only before a
    // valid name: "::", ":=" and ":1X" stay as they are, while "#" and "$" may occur within a
    // name. A doubled closing quote or bracket does not end its section, and an unclosed one runs
    // to the end of the text. A question mark already present is kept but adds no name, so "SELECT
    // ? , :Z" has two markers and one name.
    const PlaceholderCase cases[] = {
        {"WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP", "WHERE COD_EMPR = ? AND RMT_LOGP = ?",
         {"PSM_COD_EMPR", "PIN_RMT_LOGP"}},
        {"UPPER(RTRIM(LTRIM(:PST_COD_USUA)))", "UPPER(RTRIM(LTRIM(?)))", {"PST_COD_USUA"}},
        {"where cod_empr =:pcodempr", "where cod_empr =?", {"pcodempr"}},
        {"SELECT ':NO', \":TAMPOCO\" FROM T WHERE A = :A OR B = :A", "SELECT ':NO', \":TAMPOCO\" FROM T WHERE A = ? OR B = ?",
         {"A", "A"}},
        {"SELECT x::int, y := 1 -- :COMENTARIO\n/* :OTRO */ FROM T", "SELECT x::int, y := 1 -- :COMENTARIO\n/* :OTRO */ FROM T", {}},
        {"SELECT 'it''s :X' WHERE Y = :Y", "SELECT 'it''s :X' WHERE Y = ?", {"Y"}},
        {"WHERE C = :COD#1 AND D = :V$2", "WHERE C = ? AND D = ?", {"COD#1", "V$2"}},
        {"SELECT ? , :Z", "SELECT ? , ?", {"Z"}},
        {"SELECT A::text, B FROM T WHERE C = :1X", "SELECT A::text, B FROM T WHERE C = :1X", {}},
        {"SELECT [a:b], [a]]:b] FROM T WHERE C = :C", "SELECT [a:b], [a]]:b] FROM T WHERE C = ?", {"C"}},
        {"SELECT \"a\"\":b\" FROM T", "SELECT \"a\"\":b\" FROM T", {}},
        {"SELECT A FROM T -- :NO\nWHERE B = ? AND C = :SI", "SELECT A FROM T -- :NO\nWHERE B = ? AND C = ?", {"SI"}},
        {"SELECT ':abierto", "SELECT ':abierto", {}},
        {"SELECT 1 /* :abierto", "SELECT 1 /* :abierto", {}},
        {" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR) ", " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = ?) ",
         {"PSM_COD_EMPR"}},
        {"UPDATE T SET A = :X WHERE B = :X", "UPDATE T SET A = ? WHERE B = ?", {"X", "X"}},
        {"VALUES(:PSTACT_USUA,:PDTACT_HORA)", "VALUES(?,?)", {"PSTACT_USUA", "PDTACT_HORA"}},
        {"", "", {}},
    };
    for (const PlaceholderCase &c : cases) {
        SCOPED_TRACE(c.sql);
        const TSqlPlaceholders result = ParsePlaceholders(QString::fromUtf8(c.sql));
        EXPECT_EQ(result.Text, QString::fromUtf8(c.text));
        EXPECT_EQ(result.Names, c.names);
    }
}

TEST(SqlText, ScriptsSplitAtSemicolonsOutsideLiteralsNamesAndComments)
{
    // Pieces lose their surrounding blanks, and a piece with nothing but a comment is dropped,
    // which is why the trailing comment row yields only "SELECT 1". A comment in front of a
    // statement stays with it. An unclosed quote swallows every later semicolon, so that script
    // remains a single statement.
    const struct
    {
        const char *script;
        QStringList expected;
    } cases[] = {
        {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"INSERT INTO T VALUES ('a;b'); SELECT 2", {"INSERT INTO T VALUES ('a;b')", "SELECT 2"}},
        {"SELECT 'it''s; fine'", {"SELECT 'it''s; fine'"}},
        {"-- comment; still comment\nSELECT 1", {"-- comment; still comment\nSELECT 1"}},
        {"/* a; b */ SELECT \"x;y\" FROM T", {"/* a; b */ SELECT \"x;y\" FROM T"}},
        {"SELECT [a;b], [c]];d] FROM T; SELECT 2", {"SELECT [a;b], [c]];d] FROM T", "SELECT 2"}},
        {"SELECT 1;\n-- trailing comment\n;  ", {"SELECT 1"}},
        {"SELECT 'sin cerrar; DROP TABLE T", {"SELECT 'sin cerrar; DROP TABLE T"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitSqlStatements(QString::fromUtf8(c.script)), c.expected) << c.script;
}

} // namespace
