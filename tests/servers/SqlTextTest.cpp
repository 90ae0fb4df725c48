/*
 * Checks the two passes over SQL text: cutting a script into statements and turning named markers
 * into positional ones. Both have to step over quoted text and comments, where a semicolon or a
 * colon means nothing.
 */
#include "servers/common/SqlText.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlText, ScriptsSplitAtSemicolonsOutsideLiteralsAndComments)
{
    // A doubled quote stays inside its literal, so 'it''s; fine' is one statement. Pieces with
    // only blanks or comments are dropped: "SELECT 1;", a comment and another ";" give one
    // statement.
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
        {"SELECT 1;\n-- trailing comment\n;  ", {"SELECT 1"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlText::splitStatements(c.script), c.expected) << c.script;
}

TEST(SqlText, NamedMarkersBecomePositionalOnePerOccurrence)
{
    // The names list runs parallel to the markers, so :X used twice gives X twice, and a "?"
    // already present gets an empty name to hold its place. "::text" and ":1X" are not markers and
    // stay as they are.
    const struct
    {
        const char *statement;
        const char *text;
        QStringList parameters;
    } cases[] = {
        {" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR) AND (RMT_LOGP = :PIN_RMT_LOGP) ",
         " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = ?) AND (RMT_LOGP = ?) ",
         {"PSM_COD_EMPR", "PIN_RMT_LOGP"}},
        {"UPDATE T SET A = :X WHERE B = :X", "UPDATE T SET A = ? WHERE B = ?", {"X", "X"}},
        {"SELECT ':NO' FROM T WHERE A = :SI", "SELECT ':NO' FROM T WHERE A = ?", {"SI"}},
        {"SELECT A FROM T -- :NO\nWHERE B = ?", "SELECT A FROM T -- :NO\nWHERE B = ?", {""}},
        {"SELECT A::text, B FROM T WHERE C = :1X", "SELECT A::text, B FROM T WHERE C = :1X", {}},
        {"VALUES(:PSTACT_USUA,:PDTACT_HORA)", "VALUES(?,?)", {"PSTACT_USUA", "PDTACT_HORA"}},
    };
    for (const auto &c : cases) {
        const SqlText::Positional positional = SqlText::positional(c.statement);
        EXPECT_EQ(positional.text, c.text) << c.statement;
        EXPECT_EQ(positional.parameters, c.parameters) << c.statement;
    }
}

} // namespace
