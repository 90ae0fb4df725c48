/*
 * Tests the library's list of error lines. InicLog creates the list empty, GrabarLogQ2Cli and
 * GrabarLogCli append a cleaned message, the latter behind a code in bold, and CopiarErrores
 * appends the rows of an XML packet unchanged but for the length limit. The two Grabar calls raise
 * gBoIndErro, CopiarErrores leaves it alone and InicLog lowers it. The fixture calls InicLog first
 * because appending to a list not yet created is an error. The tests then read the list back in
 * order and compare it line by line.
 */
#include "library/UGnLibre.h"

#include "tests/support/QStringPrinter.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ErroresTest : public ::testing::Test
{
protected:
    ErroresTest() { lib.InicLog(); }

    // Walks the list from the first row and leaves its cursor at the end. The const covers the
    // fixture only, since the data set behind the pointer does move.
    QStringList lines() const
    {
        QStringList result;
        lib.CdsRptErrores->First();
        while (!lib.CdsRptErrores->Eof()) {
            result.append(lib.CdsRptErroresTXT_ERRO->AsString());
            lib.CdsRptErrores->Next();
        }
        return result;
    }

    // A packet as the suite's servers send error rows: one memo column TEX_EROR.
    static QString packet(const QList<Variant> &texts, const QString &fieldName = QStringLiteral("TEX_EROR"))
    {
        TClientDataSet source(nullptr);
        source.FieldDefs().Add(fieldName, ftMemo);
        source.CreateDataSet();
        for (const Variant &text : texts) {
            source.Append();
            // Takes a Variant so that a row can hold null. The column name is a parameter so that
            // a packet lacking TEX_EROR can be built too.
            source.FieldByName(fieldName)->SetValue(text);
            source.Post();
        }
        return source.XMLData();
    }

    TDtmGnLibre lib{nullptr};
};

TEST_F(ErroresTest, DriverPrefixesAreRemovedInOrderIgnoringCase)
{
    // The nested rows pin the order of removal. In 'd[Firedac]bo.tabla' the text 'dbo.' appears
    // only once [FireDAC] is gone, and it stays, so 'dbo.' is removed earlier. In the Native
    // Client row [ODBC] goes first and joins '1' and '1.0' to '11.0', which the later removal then
    // matches.
    const struct
    {
        const char *message;
        const char *line;
    } cases[] = {
        {"[Microsoft][ODBC][SQL Server]Invalid object name 'dbo.GN_X'.", "Invalid object name 'GN_X'."},
        {"[mIcRoSoFt][odbc][sql SERVER]Texto del servidor", "Texto del servidor"},
        {"[Microsoft][SQL Server Native Client 11.0][SQL Server]Violation", "Violation"},
        {"[FireDAC][Phys][ODBC][SQL Server Native Client 10.0]x", "x"},
        {"[SQL Server Native Client 12.0]DBO.tabla y dbo.otra", "tabla y otra"},
        // Each removal works on what the one before left.
        {"[SQL Ser[Phys]ver]Mensaje", "Mensaje"},
        {"[SQL Server Native Client 1[ODBC]1.0]Mensaje", "Mensaje"},
        {"d[Firedac]bo.tabla", "dbo.tabla"},
        {"[Ph[Firedac]ys]resto", "[Phys]resto"},
        // Blanks inside stay; only the ends are trimmed.
        {"  [ODBC]  a  b \t\r\n", "a  b"},
        {"[ODBC] [Microsoft] [SQL Server] ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        lib.GrabarLogQ2Cli(QString::fromUtf8(c.message));
    const QStringList stored = lines();
    // Stops here on a wrong count, so that the loop cannot index past the stored lines.
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], QString::fromUtf8(cases[i].line)) << cases[i].message;
}

TEST_F(ErroresTest, CodedLinesCarryTheCodeTextInBold)
{
    // A code that reads as a number is rounded to an integer, halves away from zero: 12.5 gives 13
    // and -3.5 gives -4, while '007' loses its zeros. Other text stays as it is, and null or empty
    // leaves the bold tags empty.
    const struct
    {
        Variant code;
        const char *line;
    } cases[] = {
        {Variant(15), "<b>15</b>  mensaje"},
        {Variant("007"), "<b>7</b>  mensaje"},
        {Variant("12.4"), "<b>12</b>  mensaje"},
        {Variant(12.4), "<b>12</b>  mensaje"},
        {Variant(12.5), "<b>13</b>  mensaje"},
        {Variant(-3.5), "<b>-4</b>  mensaje"},
        {Variant("A-12"), "<b>A-12</b>  mensaje"},
        {Variant::Null(), "<b></b>  mensaje"},
        {Variant(""), "<b></b>  mensaje"},
    };
    for (const auto &c : cases)
        lib.GrabarLogCli(c.code, QStringLiteral("  [SQL Server]mensaje \r\n"));
    const QStringList stored = lines();
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    for (int i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], QString::fromUtf8(cases[i].line)) << cases[i].line;
}

TEST_F(ErroresTest, LinesAreCutAfterTheir1024thCharacter)
{
    const QString longMessage = QString(2000, QLatin1Char('x'));
    lib.GrabarLogQ2Cli(longMessage);
    lib.GrabarLogCli(Variant(1), longMessage);
    lib.GrabarLogQ2Cli(QString(1024, QLatin1Char('y')));
    const QStringList stored = lines();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], longMessage.left(1024));
    // The limit covers the whole line. The code part '<b>1</b>  ' takes 10 characters, which
    // leaves 1014 for the message.
    EXPECT_EQ(stored[1], QStringLiteral("<b>1</b>  ") + longMessage.left(1024 - 10));
    EXPECT_EQ(stored[2].size(), 1024);
}

TEST_F(ErroresTest, AMessageOfAnyLengthOrCharactersIsStored)
{
    // One character, but two UTF-16 units in a QString, so a cut by length can fall in its middle.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString messages[] = {
        QString(100000, QLatin1Char('z')),
        QString(1023, QLatin1Char('a')) + emoji + QStringLiteral("b"),
        QString::fromUtf8("ñandú \x01\x02 \"'<b>;--") + QChar(0) + QStringLiteral("fin"),
        emoji + QString(3000, QChar(0x00E9)),
        QString(1, QChar(0xD800)),
    };
    for (const QString &message : messages) {
        lib.GrabarLogQ2Cli(message);
        lib.GrabarLogCli(Variant(message), message);
    }
    // Numbers that fit no integer, a value that is no number and an array: each must still produce
    // a line instead of an exception.
    for (const Variant &code : {Variant(1e300), Variant(HUGE_VAL), Variant(std::nan("")), VarArrayOf({Variant(1)})})
        lib.GrabarLogCli(code, QStringLiteral("x"));
    const QStringList stored = lines();
    ASSERT_EQ(stored.size(), 2 * int(std::size(messages)) + 4);
    for (const QString &line : stored)
        EXPECT_LE(line.size(), 1024);
    // A character outside the basic plane is kept whole or left out.
    EXPECT_EQ(stored[2], QString(1023, QLatin1Char('a')));
}

TEST_F(ErroresTest, InicLogEmptiesTheListAndResetsTheLoggedFlag)
{
    EXPECT_FALSE(lib.gBoIndErro);
    lib.GrabarLogQ2Cli(QStringLiteral("uno"));
    EXPECT_TRUE(lib.gBoIndErro);
    // Lowered by hand so that the check below proves that GrabarLogCli raises the flag by itself.
    lib.gBoIndErro = false;
    lib.GrabarLogCli(Variant(2), QStringLiteral("dos"));
    EXPECT_TRUE(lib.gBoIndErro);

    lib.InicLog();
    // The second call meets a list that is already open and has to succeed as well.
    lib.InicLog();
    EXPECT_FALSE(lib.gBoIndErro);
    EXPECT_TRUE(lib.CdsRptErrores->Active());
    EXPECT_EQ(lib.CdsRptErrores->RecordCount(), 0);
}

// Uses no fixture, because the fixture's constructor would create the list.
TEST(ErroresSinInicLog, AppendingToAListNeverCreatedIsADataAccessError)
{
    TDtmGnLibre lib(nullptr);
    EXPECT_THROW(lib.GrabarLogQ2Cli(QStringLiteral("x")), EDatabaseError);
    EXPECT_THROW(lib.GrabarLogCli(Variant(1), QStringLiteral("x")), EDatabaseError);
    EXPECT_FALSE(lib.CdsRptErrores->Active());
}

TEST_F(ErroresTest, CopiarErroresAppendsThePacketRowsAsTheyCame)
{
    lib.GrabarLogQ2Cli(QStringLiteral("antes"));
    // Lowered so that the check after the copy shows that CopiarErrores does not raise it.
    lib.gBoIndErro = false;
    const QString longText = QString(1500, QLatin1Char('L'));
    lib.CopiarErrores(packet({Variant("  [ODBC]primera  "), Variant(longText), Variant::Null()}));

    EXPECT_EQ(lines(), QStringList({"antes", "  [ODBC]primera  ", longText.left(1024), ""}));
    EXPECT_FALSE(lib.gBoIndErro);

    // A second packet holds its own rows alone.
    lib.CopiarErrores(packet({Variant("otra")}));
    // Four lines plus one. Rows left over from the first packet would be appended again and give
    // eight.
    EXPECT_EQ(lines().size(), 5);
    EXPECT_EQ(lines().last(), "otra");
    lib.CopiarErrores(packet({}));
    EXPECT_EQ(lines().size(), 5);
}

TEST_F(ErroresTest, CopiarErroresWithABadPacketFailsAndKeepsTheLines)
{
    lib.GrabarLogQ2Cli(QStringLiteral("antes"));
    // Loads a good packet first: a bad one that follows must not append these rows a second time.
    lib.CopiarErrores(packet({Variant("copiada")}));
    const QString bad[] = {
        QStringLiteral("no es XML"),
        QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"),
        packet({Variant("sin campo")}, QStringLiteral("OTRO")),
        QString(),
    };
    for (const QString &xml : bad) {
        EXPECT_THROW(lib.CopiarErrores(xml), EDatabaseError) << xml.toStdString();
        EXPECT_EQ(lines(), QStringList({"antes", "copiada"}));
    }
}

} // namespace
