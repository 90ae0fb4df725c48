/*
 * Pins down how TStringList turns text into items and back: comma text in both directions, line
 * text, index checks and lookup. Expected lists come from ListOf or plain string lists and are
 * compared whole, so order, duplicates and empty items all count.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads the literals as UTF-8, so accented items can be written directly in a test.
TStringList ListOf(std::initializer_list<const char *> items)
{
    TStringList list;
    for (const char *item : items)
        list.Add(QString::fromUtf8(item));
    return list;
}

} // namespace

TEST(StringListTest, CommaTextSplitsAtCommasAndBlanksOutsideQuotes)
{
    struct Case
    {
        const char *text;
        QStringList items;
    };
    // A comma always separates, so "a," ends in an empty item, while blanks around a comma are
    // absorbed. A closing quote ends its item even with no separator after it: "ab"cd gives ab and
    // cd. A missing closing quote is tolerated.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a  ,  b  ", {"a", "b"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"unclosed", {"unclosed"}},
        {"", {}},
        {"   ", {}},
        {"\"\",\"\"", {"", ""}},
        {"\"VNOMINA\", \"VREINPAY\", \"VDEFPAY\", \"VNOMINA\"", {"VNOMINA", "VREINPAY", "VDEFPAY", "VNOMINA"}},
        {"C:\\Varnel\\Bin\\A.exe,\"C:\\Program Files\\B.exe\"", {"C:\\Varnel\\Bin\\A.exe", "C:\\Program Files\\B.exe"}},
    };
    for (const Case &c : cases) {
        TStringList list;
        // Shows that the setter replaces the old items instead of adding to them, even when the
        // text is empty.
        list.Add(QStringLiteral("stale"));
        list.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(list.Items(), c.items) << c.text;
    }
}

TEST(StringListTest, CommaTextQuotesWhatWouldNotReadBack)
{
    const TStringList list = ListOf({"a", "b c", "d,e", "q\"q", "", "f"});
    EXPECT_EQ(list.CommaText(), QStringLiteral("a,\"b c\",\"d,e\",\"q\"\"q\",,f"));
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back, list);

    // A lone empty item needs quotes, because bare empty text reads back as no items. Between
    // commas, as in the list above, it can stay bare.
    const TStringList single = ListOf({""});
    EXPECT_EQ(single.CommaText(), QStringLiteral("\"\""));
    back.SetCommaText(single.CommaText());
    EXPECT_EQ(back, single);
    EXPECT_EQ(TStringList().CommaText(), QString());
}

TEST(StringListTest, IndexChecksNameTheIndex)
{
    TStringList list = ListOf({"a", "b", "c"});
    struct Case
    {
        std::function<void()> call;
        int index;
    };
    // With three items, reading, changing and deleting accept 0 to 2, but Insert also accepts 3,
    // the end, so its first refused index is 4.
    const Case cases[] = {
        {[&] { list.Delete(3); }, 3},
        {[&] { list.Strings(-1); }, -1},
        {[&] { list[3]; }, 3},
        {[&] { list.SetStrings(5, QString()); }, 5},
        {[&] { list.Insert(4, QString()); }, 4},
    };
    for (const Case &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.index;
        } catch (const EListError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(c.index));
        }
    }
    EXPECT_EQ(list, ListOf({"a", "b", "c"})) << "a refused change leaves the list as it was";

    // The list grows to a,b,c,d, then z,a,b,c,d; deleting index 1 takes out a.
    list.Insert(3, QStringLiteral("d"));
    list.Insert(0, QStringLiteral("z"));
    list.Delete(1);
    EXPECT_EQ(list, ListOf({"z", "b", "c", "d"}));
}

TEST(StringListTest, TextLinesAndLookup)
{
    TStringList list;
    // CR LF, LF and a lone CR each end a line, and an ending after the last line adds no empty
    // item.
    list.SetText(QStringLiteral("a\r\nb\nc\r"));
    EXPECT_EQ(list, ListOf({"a", "b", "c"}));
    list.SetText(QStringLiteral("a\n\nb"));
    EXPECT_EQ(list, ListOf({"a", "", "b"}));
    EXPECT_EQ(list.Text(), QStringLiteral("a\n\nb\n"));
    list.SetText(QString());
    EXPECT_EQ(list.Count(), 0);

    const TStringList names = ListOf({"Alfa", "beta", "BETA"});
    // Lookup ignores case and stops at the first match, so it finds beta at 1 and not the exact
    // spelling at 2.
    EXPECT_EQ(names.IndexOf(QStringLiteral("BETA")), 1);
    EXPECT_EQ(names.IndexOf(QStringLiteral("gamma")), -1);

    TStringList copy = names;
    copy.SetStrings(0, QStringLiteral("x"));
    EXPECT_EQ(names[0], QStringLiteral("Alfa")) << "copies are independent";
}
