/*
 * Pins down how a parameter line is cut into items and a condition. ProcesarParametros delivers
 * its result in two places, the global list gSlParams and the string passed to it, and the helper
 * gathers both into one value that can be compared with a table of cases.
 */
#include "host/CReinpay.h"

#include "platform/hostlib/HostSession.h"
#include "platform/rtl/Classes.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Split
{
    QStringList items;
    QString condition;
};

Split Tokenize(const QString &line)
{
    // The call rewrites its argument into the condition, so it gets a copy and the caller's line
    // stays whole.
    QString text = line;
    ProcesarParametros(text);
    return {gSlParams ? gSlParams->Items() : QStringList(), text};
}

TEST(TokenizerTest, SplitsWordsAndQuotedGroupsAndTakesOutTheFirstCondition)
{
    // In "and1 X "And cod = 2" ANDES", the first item starting with AND in either case becomes the
    // condition and the later ones are dropped, leaving X. An unclosed quote yields an empty item
    // and then single words.
    const struct
    {
        const char *line;
        QStringList items;
        const char *condition;
    } cases[] = {
        {"UNO", {"UNO"}, ""},
        {"UNO   DOS", {"UNO", "DOS"}, ""},
        {"  UNO", {"", "UNO"}, ""},
        {"UNO \"  dos  tres \" CUATRO", {"UNO", "dos  tres", "CUATRO"}, ""},
        {"UNO \"\" DOS", {"UNO", "", "DOS"}, ""},
        {"UNO \"DOS TRES", {"UNO", "", "DOS", "TRES"}, ""},
        {"UN\tO \tDOS\t", {"UN\tO", "DOS"}, ""},
        {"UNO UNO", {"UNO", "UNO"}, ""},
        {"\"UNO\"DOS", {"UNO", "DOS"}, ""},
        {"NOMINA \"AND COD_EMPL = 5\"", {"NOMINA"}, "AND COD_EMPL = 5"},
        {"and1 X \"And cod = 2\" ANDES", {"X"}, "and1"},
        {"X ANDES", {"X"}, "ANDES"},
        {"X AN D", {"X", "AN", "D"}, ""},
        {"\"and x\" Y", {"Y"}, "and x"},
        {"X ÁND", {"X", "ÁND"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const Split split = Tokenize(QString::fromUtf8(c.line));
        EXPECT_EQ(split.items, c.items);
        EXPECT_EQ(split.condition, QString::fromUtf8(c.condition));
    }
}

TEST(TokenizerTest, EachCallMakesANewListAndALongLineIsSplitWhole)
{
    Tokenize(QStringLiteral("A B"));
    Tokenize(QStringLiteral("C"));
    // Only C remains, so items do not pile up across calls.
    EXPECT_EQ(gSlParams->Items(), QStringList({"C"}));

    QStringList words;
    for (int i = 0; i < 100000; ++i)
        words << QStringLiteral("P%1").arg(i);
    const Split split = Tokenize(words.join(u' ') + QStringLiteral(" \"AND FIN = 1\""));
    EXPECT_EQ(split.items, words);
    EXPECT_EQ(split.condition, "AND FIN = 1");
}

} // namespace
