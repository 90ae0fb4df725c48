/*
 * Drives TVNDBQbe, which extends the SQL of a data set with a condition built from search criteria
 * and reopens it, either directly or through its modal dialog. Each test binds a statement and a
 * tag to the button, applies criteria, then looks at the statement, the parameters and the rows.
 * The expected row counts come from a separate query with the same condition written by hand, so
 * the button is not measured against itself. The fixture's three objects depend on each other in a
 * chain: the button uses the data set, which uses the connection.
 */
#include "HostCompFixture.h"
#include "tests/support/EmployeeLookup.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VNDBQbe.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// The contracts registered for reinstatement, as the employee lookup lists them.
const QStringList Reintegros = employeeLookupLines();

// Joined with spaces so that the statement can be nested as a subquery in Rows. It must stay below
// Reintegros, since constants in one file are initialised from top to bottom.
const QString ReintegrosSql = Reintegros.join(' ');

class VNDBQbeTest : public HostCompTest
{
protected:
    void SetUp() override
    {
        HostCompTest::SetUp();
        Connection = std::make_unique<SDCOMConnection>(nullptr);
        Connection->SetServerNameProperty("VReinpay.VReinpayDmr");
        Cds = std::make_unique<SClientDataSet>(nullptr);
        Cds->SetName("CdsTmp");
        Cds->SetProviderName("DtsPTemporal");
        Cds->SetRemoteServer(Connection.get());
        Qbe = std::make_unique<TVNDBQbe>(nullptr);
    }
    void TearDown() override
    {
        // Released from the user to the used: button, data set, connection, and only then the base
        // fixture.
        Qbe.reset();
        Cds.reset();
        Connection.reset();
        HostCompTest::TearDown();
    }

    // Adds to whatever SQL the data set already holds, so a second call within one test needs the
    // statement cleared first. The tag tells the button how its condition must begin: 1 for a base
    // that already has a WHERE, 0 for one that has none.
    void Bind(const QStringList &lines, int tag)
    {
        for (const QString &line : lines)
            Cds->SQL().Add(line);
        Qbe->SetTag(tag);
        Qbe->SetDataset(Cds.get());
    }

    // The condition is glued to the end of the statement, so it has to bring its own leading space
    // and AND.
    int Rows(const QString &where) const
    {
        return Value("SELECT COUNT(*) FROM (" + ReintegrosSql + where + ")").toInt();
    }

    std::unique_ptr<SDCOMConnection> Connection;
    std::unique_ptr<SClientDataSet> Cds;
    std::unique_ptr<TVNDBQbe> Qbe;
};

TEST_F(VNDBQbeTest, VqueryOpensTheBaseWithTheConditionAppended)
{
    Bind(Reintegros, 1);
    const QString base = Qbe->SQLBase();
    // Each line of the base ends in a line break, the last one included, so a condition appended
    // to it starts on a new line.
    EXPECT_EQ(base, Reintegros.join("\r\n") + "\r\n");

    // A condition that is false for every row opens the data set with its columns known and no
    // rows.
    Qbe->Vquery(" AND 1=0");
    EXPECT_TRUE(Cds->Active());
    EXPECT_EQ(Cds->CommandText(), base + " AND 1=0");
    EXPECT_EQ(Cds->FieldCount(), 5);
    EXPECT_EQ(Cds->RecordCount(), 0);

    Qbe->Vquery("");
    EXPECT_EQ(Cds->CommandText(), base);
    EXPECT_EQ(Cds->RecordCount(), Rows(""));
    // Keeps the comparison above meaningful: two empty results would also have been equal.
    EXPECT_GT(Cds->RecordCount(), 1);
}

TEST_F(VNDBQbeTest, AServerErrorReachesTheCallerWithTheDataSetClosed)
{
    Bind(Reintegros, 1);
    Qbe->Vquery("");
    // The unknown column is refused by the server after a successful opening. The old rows must
    // not stay visible as if they answered the new condition, and the base has to survive for the
    // next Vquery.
    EXPECT_THROW(Qbe->Vquery(" AND NO_EXISTE = 1"), EDatabaseError);
    EXPECT_FALSE(Cds->Active());
    Qbe->Vquery("");
    EXPECT_EQ(Cds->RecordCount(), Rows(""));
}

// Every criterion travels as a parameter: whatever its text, the statement is the base
// and a condition of column names and parameter markers.
TEST_F(VNDBQbeTest, CriteriaAreBoundAsParametersAndNeverChangeTheStatement)
{
    // Taken from the table, so that the COD_EMPL case is sure to match at least one row.
    const qint64 firstEmployee = Value("SELECT MIN(COD_EMPL) FROM NM_SENRE WHERE COD_EMPR = 1").toLongLong();
    // Three of the texts hold quotes or SQL of their own. They are plain values that no name
    // matches, so the hand-written equivalent is a condition without rows. The "carlos" case shows
    // both options at work: upper case gives CARLOS and partial search adds the wildcard, hence
    // LIKE 'CARLOS%'.
    const struct
    {
        const char *field;
        QString text;
        QString where;  // the same choice written by hand, for the expected count
    } cases[] = {
        {"NRO_CONT", "000000000201", " AND C.NRO_CONT = '000000000201'"},
        {"COD_EMPL", QString::number(firstEmployee), " AND C.COD_EMPL = " + QString::number(firstEmployee)},
        {"NOM_EMPL", "carlos", " AND B.NOM_EMPL LIKE 'CARLOS%'"},
        {"APE_EMPL", "O'BRIEN", " AND 1=0"},
        {"NOM_EMPL", "X'; DROP TABLE NM_SENRE; --", " AND 1=0"},
        {"NOM_EMPL", "' OR '1'='1", " AND 1=0"},
        {"COD_INTE", "E00%", " AND B.COD_INTE LIKE 'E00%'"},
    };
    Bind(Reintegros, 1);
    Qbe->SetSQLUpperCase(true);
    Qbe->SetBusquedaParcial(true);
    Qbe->Vquery(" AND 1=0");
    // Anchored at both ends: a table letter, a column, = or LIKE and the marker leave no room for
    // typed text.
    const QRegularExpression shape(R"(^ AND \([A-Z]\.[A-Z_]+ (=|LIKE) :QBE_1\)$)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Qbe->AplicarCriterios({{c.field, c.text}});
        EXPECT_TRUE(shape.match(Qbe->Condicion()).hasMatch()) << Qbe->Condicion().toStdString();
        EXPECT_EQ(Cds->CommandText(), Qbe->SQLBase() + Qbe->Condicion());
        // The comparison ignores case because the upper case option may have changed the text on
        // its way.
        EXPECT_FALSE(Cds->CommandText().contains(c.text, Qt::CaseInsensitive));
        EXPECT_EQ(Cds->RecordCount(), Rows(c.where));
        // The criteria keep what was typed, not the form that was bound: "E00%" stays here
        // although its parameter becomes "E00%%".
        EXPECT_EQ(Qbe->Criterios().value(c.field), c.text);
    }
    // The text with DROP TABLE was only ever compared as a name, so the table still has its rows.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM NM_SENRE").toInt(), 7);
    // The last case leaves its parameter behind. Partial search added a wildcard to the one typed,
    // and two in a row match the same as one, so the count for 'E00%' still agreed.
    EXPECT_EQ(Cds->Params().ParamByName("QBE_1").AsString(), "E00%%");
}

TEST_F(VNDBQbeTest, ConditionBeginsWithWhereOrAndByTag)
{
    // The third case differs from the second only in its base, which excludes company 1. Asking
    // for company 1 then gives no rows, which shows that the base's own WHERE still applies beside
    // the criterion.
    const struct
    {
        QStringList lines;
        int tag;
        const char *prefix;
        int rows;
    } cases[] = {
        {{"SELECT COD_EMPR, NOM_EMPR", "  FROM GN_EMPRE"}, 0, " WHERE ", 1},
        {{"SELECT COD_EMPR, NOM_EMPR", "  FROM GN_EMPRE", " WHERE COD_EMPR > 0"}, 1, " AND ", 1},
        {{"SELECT COD_EMPR, NOM_EMPR", "  FROM GN_EMPRE", " WHERE COD_EMPR > 1"}, 1, " AND ", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        // Bind only appends lines, so the statement of the previous case has to go first.
        Cds->Close();
        Cds->SQL().Clear();
        Bind(c.lines, c.tag);
        // A criterion of blanks counts as not given: it adds no term to the condition and is not
        // kept among the criteria.
        Qbe->AplicarCriterios({{"COD_EMPR", "1"}, {"NOM_EMPR", "  "}});
        EXPECT_EQ(Qbe->Condicion(), QString(c.prefix) + "(COD_EMPR = :QBE_1)");
        EXPECT_EQ(Cds->RecordCount(), c.rows);
        EXPECT_FALSE(Qbe->Criterios().contains("NOM_EMPR"));
    }
}

TEST_F(VNDBQbeTest, DateCriteriaTakeTheWholeDayInTheGivenFormat)
{
    Bind({"SELECT S.NRO_CONT, S.FEC_DEJA", "  FROM NM_SENRE S", " WHERE S.COD_EMPR = 1"}, 1);
    Qbe->SetFormatoFecha("dd/MM/yyyy");
    Qbe->AplicarCriterios({{"FEC_DEJA", "15/08/2023"}});
    EXPECT_EQ(Cds->RecordCount(), 2);
    // The text is a real date but not in dd/MM/yyyy, so it is refused before the data set is
    // touched.
    EXPECT_THROW(Qbe->AplicarCriterios({{"FEC_DEJA", "2023-08-15"}}), Exception);
    // A refused value changes nothing: the earlier criteria and rows stay.
    EXPECT_EQ(Cds->RecordCount(), 2);
    EXPECT_EQ(Qbe->Criterios().value("FEC_DEJA"), "15/08/2023");
}

TEST_F(VNDBQbeTest, ClickAsksAgainAfterAValueThatDoesNotFitKeepingWhatWasTyped)
{
    Bind(Reintegros, 1);
    Qbe->Vquery(" AND 1=0");
    const qint64 employee = Value("SELECT MIN(COD_EMPL) FROM NM_SENRE WHERE COD_EMPR = 1").toLongLong();
    QString seenAgain;
    // The answers are queued before Click because Click does not return until its dialogs are
    // done. The first one accepts "12a" for a numeric column, which brings the message and a
    // second dialog; the second reads what the field still holds, then corrects it.
    Dialogs->QueueModal([](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), TVNDBQbe::NombreVentana());
        dialog.findChild<QLineEdit *>("COD_EMPL")->setText("12a");
        return int(mrOk);
    });
    Dialogs->QueueModal([&](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>("COD_EMPL");
        seenAgain = edit->text();
        edit->setText(QString::number(employee));
        return int(mrOk);
    });
    Qbe->Click();
    EXPECT_EQ(seenAgain, "12a");
    ASSERT_EQ(Shown().size(), 1);
    // The message names the column by its display label, not by its field name.
    EXPECT_EQ(Shown()[0], "El valor [12a] no es válido para el campo " + Cds->FieldByName("COD_EMPL")->DisplayLabel() + ".");
    EXPECT_EQ(Cds->RecordCount(), Rows(" AND C.COD_EMPL = " + QString::number(employee)));

    // Closing the window without accepting leaves rows and criteria alone.
    const int rows = Cds->RecordCount();
    // The field is emptied before cancelling, so a button that read the edits regardless of the
    // answer would lose the employee criterion and show more rows.
    Dialogs->QueueModal([](QDialog &dialog) {
        dialog.findChild<QLineEdit *>("COD_EMPL")->setText("");
        return int(mrCancel);
    });
    Qbe->Click();
    EXPECT_EQ(Cds->RecordCount(), rows);
    EXPECT_EQ(Qbe->Criterios().value("COD_EMPL"), QString::number(employee));
}

TEST_F(VNDBQbeTest, ClickOnAClosedDataSetLearnsItsColumnsFirst)
{
    Bind(Reintegros, 1);
    QStringList edits;
    // The edits are named after the columns, so their names show that the dialog was built from
    // the statement although nothing had opened the data set.
    Dialogs->QueueModal([&](QDialog &dialog) {
        for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            edits << edit->objectName();
        return int(mrOk);
    });
    Qbe->Click();
    EXPECT_EQ(edits, QStringList({"NRO_CONT", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "COD_INTE"}));
    // Accepted with no criteria: every row.
    EXPECT_EQ(Qbe->Condicion(), "");
    EXPECT_EQ(Cds->RecordCount(), Rows(""));
}

TEST_F(VNDBQbeTest, InicializarForgetsTheCriteria)
{
    Bind(Reintegros, 1);
    Qbe->AplicarCriterios({{"NOM_EMPL", "CARLOS ANDRES"}});
    ASSERT_FALSE(Qbe->Criterios().isEmpty());
    // With false the criteria and the condition are cleared; after the call with true the data set
    // also shows every row of the base, and the parameter of the old condition is gone.
    Qbe->Inicializar(false);
    EXPECT_TRUE(Qbe->Criterios().isEmpty());
    EXPECT_EQ(Qbe->Condicion(), "");
    Qbe->Inicializar(true);
    EXPECT_EQ(Cds->RecordCount(), Rows(""));
    EXPECT_EQ(Cds->Params().FindParam("QBE_1"), nullptr);
}

TEST_F(VNDBQbeTest, ADataSetGoingFirstUnbindsTheButton)
{
    Bind(Reintegros, 1);
    // The data set dies while the button still points at it. The button has to drop the pointer,
    // so that Vquery raises an error and does not touch freed memory. The reset in TearDown then
    // finds nothing to release.
    Cds.reset();
    EXPECT_EQ(Qbe->Dataset(), nullptr);
    EXPECT_THROW(Qbe->Vquery(""), Exception);
}

} // namespace
