#include "tests/support/WidgetTestSupport.h"
#include "tests/platform/vcl/CutText.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Form.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace {

class DBGridTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        Form = new TForm(Application);
        Data = new TClientDataSet(Form);
        Data->SetName("CdsTmp");
        Data->FieldDefs().Add("COD_EMPL", ftInteger);
        Data->FieldDefs().Add("NOM_EMPL", ftString, 40);
        Data->FieldDefs().Add("APE_EMPL", ftString, 40);
        Data->CreateDataSet();
        const struct {
            int code;
            const char *name;
            const char *surname;
        } rows[] = {{1024, "Ana", "Pérez"}, {2048, "Luis", "Gómez"}, {4096, "Marta", "Ríos"}};
        for (const auto &row : rows) {
            Data->Append();
            Data->FieldByName("COD_EMPL")->SetAsInteger(row.code);
            Data->FieldByName("NOM_EMPL")->SetAsString(row.name);
            Data->FieldByName("APE_EMPL")->SetAsString(row.surname);
            Data->Post();
        }
        Data->First();
        Source = new TDataSource(Form);
        Source->SetDataSet(Data);
        Grid = new TDBGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetDataSource(Source);
    }

    QTableView *View() const { return static_cast<QTableView *>(Grid->Widget()); }
    QString Title(int column) const
    {
        return View()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString Cell(int row, int column) const
    {
        return View()->model()->index(row, column).data().toString();
    }

    TForm *Form = nullptr;
    TClientDataSet *Data = nullptr;
    TDataSource *Source = nullptr;
    TDBGrid *Grid = nullptr;
};

TEST_F(DBGridTest, ColumnsShowTheFieldsUnderTheirLabels)
{
    ASSERT_EQ(Grid->Columns().Count(), 3);
    EXPECT_EQ(Grid->FieldCount(), 3);
    EXPECT_EQ(Grid->Columns()[1]->FieldName(), "NOM_EMPL");
    EXPECT_EQ(Grid->Fields(2), Data->FieldByName("APE_EMPL"));
    EXPECT_EQ(Title(0), "COD_EMPL");
    EXPECT_EQ(Cell(1, 1), "Luis");
    EXPECT_EQ(Cell(2, 0), "4096");
    EXPECT_EQ(View()->model()->rowCount(), 3);

    // Labels set after the opening show once the grid lays its columns out again.
    Data->FieldByName("COD_EMPL")->SetDisplayLabel("Identificación");
    Grid->SetWidth(Grid->Width() + 1);
    Grid->SetWidth(Grid->Width() - 1);
    EXPECT_EQ(Title(0), "Identificación");
    EXPECT_EQ(Data->RecNo(), 1); // reading the rows put the cursor back
}

// Reading the rows walks the cursor: a failure on the way is shown to the user, the
// rows read before it stay and the cursor goes back where it was.
TEST_F(DBGridTest, AFailureWhileReadingTheRowsIsShownAndTheCursorStays)
{
    Data->SetRecNo(3);
    bool failing = false;
    Data->SetAfterScroll([&](TDataSet *dataSet) {
        if (failing && dataSet->RecNo() == 2)
            throw EDatabaseError("Registro ilegible");
    });
    // Moves made while the controls are held still are told as one change when they
    // are let go, and the grid reads its rows again.
    Data->DisableControls();
    Data->Prior();
    Data->Next();
    failing = true;
    Data->EnableControls();
    EXPECT_EQ(Shown(), QStringList({"Registro ilegible"}));
    EXPECT_EQ(Data->RecNo(), 3);
    EXPECT_EQ(View()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "Ana");

    failing = false;
    Data->DisableControls();
    Data->Prior();
    Data->Next();
    Data->EnableControls();
    EXPECT_EQ(View()->model()->rowCount(), 3);
    EXPECT_EQ(Data->RecNo(), 3);
    EXPECT_EQ(View()->currentIndex().row(), 2);
}

// Columns without a width of their own hold their field's display width in digits;
// numbers stand on the right, and the indicator column comes and goes with its option.
TEST_F(DBGridTest, DefaultColumnsFitTheirFieldsAndNumbersStandOnTheRight)
{
    Data->FieldByName("COD_EMPL")->SetDisplayWidth(12);
    Grid->LayoutChanged();
    // Measured as the cells lay their texts out, in fractions of a pixel.
    const QFontMetricsF metrics(View()->font());
    EXPECT_GE(View()->columnWidth(0), metrics.horizontalAdvance("999999999999"));
    EXPECT_GE(View()->columnWidth(1), 40 * metrics.horizontalAdvance('0'));
    const auto alignment = [this](int column) {
        return Qt::Alignment(View()->model()->index(0, column).data(Qt::TextAlignmentRole).toInt())
               & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0), Qt::AlignRight);
    EXPECT_EQ(alignment(1), Qt::AlignLeft);

    EXPECT_TRUE(Grid->Options() & dgIndicator);
    ShowActive(&Form->Window());
    EXPECT_TRUE(View()->verticalHeader()->isVisible());
    Grid->SetOptions(Grid->Options() & ~(dgIndicator | dgTitles));
    EXPECT_FALSE(View()->verticalHeader()->isVisible());
    EXPECT_FALSE(View()->horizontalHeader()->isVisible());
}

// A number as long as its field's display width shows whole in the faces the forms
// ask for (each drawn in its Linux twin) and others, whether the grid carries the font
// or its form hands it down, also when the font comes after the columns were laid out.
TEST_F(DBGridTest, NumbersOfTheFullDisplayWidthShowWholeInEveryFont)
{
    TClientDataSet *numbers = new TClientDataSet(Form);
    numbers->FieldDefs().Add("NRO_CONT", ftLargeint);
    numbers->CreateDataSet();
    for (const qint64 number : {100000000101LL, 999999999999LL, 444444444444LL}) {
        numbers->Append();
        numbers->FieldByName("NRO_CONT")->SetAsLargeInt(number);
        numbers->Post();
    }
    numbers->FieldByName("NRO_CONT")->SetDisplayWidth(12);
    Source->SetDataSet(numbers);
    ShowActive(&Form->Window());
    const struct {
        const char *name;
        int size;
    } fonts[] = {{"MS Sans Serif", 8}, {"Arial", 8}, {"Tahoma", 9}, {"Courier New", 10}, {"Times New Roman", 11}, {"DejaVu Sans", 8}};
    for (const auto &font : fonts) {
        SCOPED_TRACE(font.name);
        for (TControl *carrier : {static_cast<TControl *>(Form), static_cast<TControl *>(Grid)}) {
            carrier->Font().SetName(QString::fromLatin1(font.name));
            carrier->Font().SetSize(font.size);
            QCoreApplication::processEvents();
            EXPECT_EQ(CutCells(*View()), QStringList()) << (carrier == Grid ? "grid's font" : "form's font");
        }
        Grid->LayoutChanged();
        EXPECT_EQ(CutCells(*View()), QStringList());
    }
}

TEST_F(DBGridTest, SelectedIndexMovesWithinTheColumnsOnly)
{
    const struct {
        int set;
        int selected;
    } steps[] = {{1, 1}, {2, 2}, {3, 2}, {-1, 2}, {0, 0}};
    for (const auto &step : steps) {
        Grid->SetSelectedIndex(step.set);
        EXPECT_EQ(Grid->SelectedIndex(), step.selected) << step.set;
    }
    Grid->SetSelectedIndex(1);
    EXPECT_EQ(View()->currentIndex().column(), 1);
    EXPECT_EQ(Grid->SelectedField(), Data->FieldByName("NOM_EMPL"));
}

TEST_F(DBGridTest, CurrentRowFollowsTheCursorAndMovesIt)
{
    Data->SetRecNo(3);
    EXPECT_EQ(View()->currentIndex().row(), 2);
    Data->Locate("NOM_EMPL", Variant(QStringLiteral("lu")), loCaseInsensitive | loPartialKey);
    EXPECT_EQ(View()->currentIndex().row(), 1);

    View()->setCurrentIndex(View()->model()->index(0, 2)); // the user picks a cell
    EXPECT_EQ(Data->RecNo(), 1);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
}

TEST_F(DBGridTest, DataSourceTellsEveryChangeWithTheChangedField)
{
    QList<TField *> changes;
    Source->SetOnDataChange([&](TComponent *sender, TField *field) {
        EXPECT_EQ(sender, Source);
        changes << field;
    });
    Data->Next();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], nullptr);

    Data->Edit();
    Data->FieldByName("NOM_EMPL")->SetAsString("Luisa");
    EXPECT_EQ(changes.last(), Data->FieldByName("NOM_EMPL"));
    Data->Post();
    EXPECT_EQ(Cell(1, 1), "Luisa");

    changes.clear();
    Data->Close();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(Grid->FieldCount(), 0);
    EXPECT_EQ(View()->model()->rowCount(), 0);
}

TEST_F(DBGridTest, ColumnsOfItsOwnMayNameMissingFields)
{
    for (const char *name : {"COD_EMPL", "NO_EXISTE", "APE_EMPL"}) {
        TColumn *column = Grid->Columns().Add();
        column->SetFieldName(name);
    }
    Grid->Columns().Items(2)->Title().Caption = "Apellidos";
    Grid->LayoutChanged();
    EXPECT_EQ(Grid->Columns().Count(), 3);
    EXPECT_EQ(Grid->FieldCount(), 2);
    EXPECT_EQ(Grid->Fields(1), nullptr);
    EXPECT_EQ(Title(2), "Apellidos");
    EXPECT_EQ(Cell(0, 2), "Pérez");
    EXPECT_EQ(Cell(0, 1), "");
}

TEST_F(DBGridTest, DoubleClickRunsTheHandlerAndAGoneDataSourceLeavesTheGridEmpty)
{
    int doubleClicks = 0;
    Grid->SetOnDblClick([&](TComponent *) { ++doubleClicks; });
    QWidget *viewport = View()->viewport();
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(doubleClicks, 1);

    delete Source;
    EXPECT_EQ(Grid->DataSource(), nullptr);
    EXPECT_EQ(View()->model()->rowCount(), 0);
}

} // namespace

#include "platform/vcl/DBNavigator.h"

namespace {

TEST_F(DBGridTest, NavigatorMovesTheCursorAndLocksWhatCannotMoveIt)
{
    auto *navigator = new TDBNavigator(Form);
    navigator->SetParent(Form);
    navigator->SetBounds(0, 210, 268, 28);
    navigator->SetDataSource(Source);
    const struct {
        std::function<void()> act;
        int recNo;
        bool back; // first and prior usable
        bool on;   // next and last usable
    } steps[] = {
        {[] {}, 1, false, true},
        {[&] { navigator->BtnClick(nbNext); }, 2, true, true},
        {[&] { navigator->BtnClick(nbLast); }, 3, true, false},
        {[&] { navigator->BtnClick(nbPrior); }, 2, true, true},
        {[&] { navigator->BtnClick(nbFirst); }, 1, false, true},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(Data->RecNo(), step.recNo);
        EXPECT_EQ(navigator->ButtonEnabled(nbFirst), step.back) << step.recNo;
        EXPECT_EQ(navigator->ButtonEnabled(nbPrior), step.back) << step.recNo;
        EXPECT_EQ(navigator->ButtonEnabled(nbNext), step.on) << step.recNo;
        EXPECT_EQ(navigator->ButtonEnabled(nbLast), step.on) << step.recNo;
    }
    EXPECT_EQ(View()->currentIndex().row(), 0); // the grid followed
    Data->Close();
    EXPECT_FALSE(navigator->ButtonEnabled(nbNext));
    navigator->BtnClick(nbNext); // a closed data set: nothing to move
}

} // namespace
