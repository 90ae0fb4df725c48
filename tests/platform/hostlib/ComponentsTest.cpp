/*
 * The host's visual components are driven here through their own methods and through the Qt
 * widgets beneath them, and then checked for state, handler calls and painted output. Modal
 * choosers are answered by callbacks queued before the click that opens them, and messages are
 * read back from the scripted dialog service. The grid and navigator tests share a small in-memory
 * data set joined to them by a data source, so moving its cursor is what changes their state.
 */
#include "HostCompFixture.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/hostlib/Gauge.h"
#include "platform/hostlib/VInfoAyuda.h"
#include "platform/hostlib/VNavegador.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VarnelDBgrid.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/hostlib/VnFecha.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/Label.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace {

using ComponentsTest = HostCompTest;

TEST_F(ComponentsTest, GaugeKeepsProgressWithinItsRange)
{
    // The percentage is measured from the minimum, not from zero: 15 in 10..20 is 5 of 10, so 50.
    // One of three gives 33. The row with the largest int requires arithmetic wider than 32 bits,
    // since progress times 100 would overflow there.
    const struct
    {
        int min, max, progress;
        int expectedProgress, percent;
    } cases[] = {
        {0, 100, 50, 50, 50},
        {0, 100, 150, 100, 100},
        {0, 100, -5, 0, 0},
        {0, 3, 1, 1, 33},
        {0, 0, 7, 0, 0},          // an empty range: nothing done
        {10, 20, 15, 15, 50},
        {0, 2147483647, 2147483647, 2147483647, 100},
    };
    for (const auto &c : cases) {
        TGauge gauge(nullptr);
        // The range is set before the progress because the progress is clamped against the limits
        // in force; 150 with a maximum of 100 becomes 100.
        gauge.SetMaxValue(c.max);
        gauge.SetMinValue(c.min);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.Progress(), c.expectedProgress) << c.min << ".." << c.max << " " << c.progress;
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.min << ".." << c.max << " " << c.progress;
    }

    // A range changed under the progress takes it along.
    TGauge gauge(nullptr);
    gauge.SetProgress(80);
    gauge.SetMaxValue(10);
    EXPECT_EQ(gauge.Progress(), 10);
    // A minimum above the maximum pushes the maximum up with it: 30 against 10 makes the range
    // 30..30, and the progress of 10 rises to 30.
    gauge.SetMinValue(30);
    EXPECT_EQ(gauge.MaxValue(), 30);
    EXPECT_EQ(gauge.Progress(), 30);
    // The reverse also holds: a maximum below the minimum pulls the minimum down, so range and
    // progress all end at -5.
    gauge.SetMaxValue(-5);
    EXPECT_EQ(gauge.MinValue(), -5);
    EXPECT_EQ(gauge.Progress(), -5);
}

TEST_F(ComponentsTest, GaugePaintsItsBarInTheForeColourAsFarAsTheProgress)
{
    TGauge gauge(nullptr);
    gauge.SetBounds(0, 0, 200, 20);
    // Border and text are switched off so that the sampled pixels show only the bar and its
    // background.
    gauge.SetBordered(false);
    gauge.SetShowText(false);
    gauge.SetForeColor(clLime);
    gauge.SetBackColor(clWhite);
    gauge.SetMaxValue(4);
    gauge.SetProgress(1);
    QImage picture(200, 20, QImage::Format_RGB32);
    QPainter painter(&picture);
    gauge.Paint(painter);
    painter.end();
    // One part of four over 200 pixels fills 50, so x = 49 still has the fore colour and x = 51
    // already has the back colour.
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(49, 10), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(51, 10), QColor(255, 255, 255));
    EXPECT_EQ(picture.pixelColor(190, 10), QColor(255, 255, 255));
}

TEST_F(ComponentsTest, DatePickerHoldsUnknownUntilADateIsChosen)
{
    // The date format is a process-wide setting that decides how the picker reads and writes its
    // text. The last line of the test puts the defaults back so that later tests are not affected.
    FormatSettings.ShortDateFormat = "dd/MM/yyyy";
    TVnFecha picker(nullptr);
    EXPECT_EQ(picker.Fecha(), "Unknown");

    QStringList order;
    QDate openedOn;
    picker.SetOnClick([&](TComponent *) { order << "click:" + picker.Fecha(); });
    picker.SetFecha("15/03/2024");
    // The callback stands in for the user while the chooser is open, so it has to be queued before
    // Click. It notes the date the calendar opened on, picks another one and returns the dialog's
    // result.
    Dialogs->QueueModal([&](QDialog &dialog) {
        order << "chooser";
        auto *calendar = dialog.findChild<QCalendarWidget *>(TVnFecha::NombreCalendario());
        openedOn = calendar->selectedDate();
        calendar->setSelectedDate(QDate(2024, 4, 2));
        return int(mrOk);
    });
    picker.Click();
    EXPECT_EQ(openedOn, QDate(2024, 3, 15));
    // The click handler runs once, after the chooser closes, and already sees the new date.
    // Setting the date from code beforehand added no entry.
    EXPECT_EQ(order, QStringList({"chooser", "click:02/04/2024"}));
    EXPECT_EQ(Dialogs->Calls().back().Text, TVnFecha::NombreSelector());

    // Closed without accepting: no date, and the click handler still runs.
    Dialogs->QueueModal([](QDialog &) { return int(mrCancel); });
    // Cancelling does not keep the earlier date: 02/04/2024 is replaced by "Unknown".
    picker.Click();
    EXPECT_EQ(order.last(), "click:Unknown");

    // A text that is no date opens the chooser on today.
    picker.SetFecha("no es fecha");
    Dialogs->QueueModal([&](QDialog &dialog) {
        openedOn = dialog.findChild<QCalendarWidget *>()->selectedDate();
        return int(mrOk);
    });
    picker.Click();
    EXPECT_EQ(openedOn, QDateFromDateTime(Date()));
    EXPECT_EQ(picker.Fecha(), DateToStr(Date()));
    FormatSettings = TFormatSettings::Defaults();
}

TEST_F(ComponentsTest, CodeComboKeepsEntriesAndCodesTogether)
{
    TVnCmbCodigo combo(nullptr);
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.CodigoActual(), "");
    combo.Agregar("SALARIO", "10");
    combo.Agregar("AUXILIO DE TRANSPORTE", "20");
    combo.Agregar("BONIFICACION", "7");
    EXPECT_EQ(combo.ItemIndex(), -1);

    // Codes are compared as text, so "007" does not find "7". The steps run on one combo, and the
    // misses follow a hit on purpose: a failed search must clear the selection, not leave the
    // previous entry standing.
    const struct
    {
        QString code;
        int index;
        QString current;
    } cases[] = {{"20", 1, "20"}, {"7", 2, "7"}, {"007", -1, ""}, {"", -1, ""}, {"10", 0, "10"}};
    for (const auto &c : cases) {
        combo.SeleccionarCodigo(c.code);
        EXPECT_EQ(combo.ItemIndex(), c.index) << c.code.toStdString();
        EXPECT_EQ(combo.CodigoActual(), c.current) << c.code.toStdString();
    }

    // The user's choice runs the change handler; the code follows the entry.
    QString chosen;
    combo.SetOnChange([&](TComponent *) { chosen = combo.CodigoActual(); });
    auto *widget = static_cast<QComboBox *>(combo.Widget());
    // Qt emits activated only for a user's choice, not for an index set from code, so the test
    // sets the index and then emits the signal itself.
    widget->setCurrentIndex(2);
    emit widget->activated(2);
    EXPECT_EQ(chosen, "7");

    combo.Limpiar();
    EXPECT_EQ(combo.Items().Count(), 0);
    EXPECT_EQ(combo.Codigos().Count(), 0);
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(ComponentsTest, LookupButtonRunsItsClickHandlerOrWritesItsSql)
{
    TVPField lookup(nullptr);
    // Without a click handler, Click runs this assignment handler, which fills the SQL of the
    // button passed as sender.
    lookup.SetOnAssignSQL([&](TComponent *sender) {
        auto *button = static_cast<TVPField *>(sender);
        button->SQL().Clear();
        button->SQL().Add("select cod_tind, nom_tind");
        button->SQL().Add("from nm_tinde");
    });
    lookup.Click();
    EXPECT_EQ(lookup.SQL().Count(), 2);

    int clicks = 0;
    // The list is emptied first so that a count of zero after the next click proves the click
    // handler ran instead of the SQL handler, which is still assigned.
    lookup.SQL().Clear();
    lookup.SetOnClick([&](TComponent *) { ++clicks; });
    lookup.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lookup.SQL().Count(), 0);
}

TEST_F(ComponentsTest, HelpPopsUpOnTheLabelsWithTheirKeysAndPaths)
{
    TLabel code(nullptr);
    TLabel contract(nullptr);
    TLabel other(nullptr);
    TVInfoAyuda help(nullptr);
    const Variant paths = VarArrayOf({Variant("C:\\VARNEL\\VERSION\\Ayuda\\VBiEmple.chm"),
                                      Variant("C:\\VARNEL\\VERSION\\Ayuda\\VNmContr.chm")});
    // Each label receives the whole list of paths, not the one at its own position, which is why
    // the contract label has two.
    help.AsignarEventosMouseDown({&code, &contract}, paths);
    // The field keys are given to the code label alone. The third label has neither keys nor
    // paths, so its help text is empty.
    help.CrearLlavesInformacion("cod_empl", "COD_EMPL", &code);
    EXPECT_EQ(help.Rutas(&contract).size(), 2);
    EXPECT_EQ(help.TextoAyuda(&other), "");

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes straight to the label's widget, so the pop-up is reached through the
    // installed mouse handling and not by calling the help object.
    QCoreApplication::sendEvent(code.Widget(), &press);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], "Campo: cod_empl (COD_EMPL)\rAyuda:\rC:\\VARNEL\\VERSION\\Ayuda\\VBiEmple.chm\r"
                          "C:\\VARNEL\\VERSION\\Ayuda\\VNmContr.chm");

    // An answer without paths: the pop-up says so.
    help.AsignarEventosMouseDown({&code}, VarArrayOf({Variant("")}));
    EXPECT_TRUE(help.Rutas(&code).isEmpty());
    EXPECT_EQ(help.TextoAyuda(&code), "Campo: cod_empl (COD_EMPL)\rSin ayuda registrada.");
}

// Gives each test four records numbered 1 to 4 with the cursor on the first, and a data source
// attached to them.
class GridTest : public HostCompTest
{
protected:
    void SetUp() override
    {
        HostCompTest::SetUp();
        Data = std::make_unique<TClientDataSet>(nullptr);
        Data->FieldDefs().Add("COD_EMPL", ftInteger);
        Data->CreateDataSet();
        for (int i = 1; i <= 4; ++i) {
            Data->Append();
            Data->FieldByName("COD_EMPL")->SetAsInteger(i);
            Data->Post();
        }
        // Appending leaves the cursor on the last record, and the navigator test counts its moves
        // from record 1.
        Data->First();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Data.get());
    }
    void TearDown() override
    {
        // The source holds a plain pointer to the data set, so it is released first; both go
        // before the base fixture is torn down.
        Source.reset();
        Data.reset();
        HostCompTest::TearDown();
    }

    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TDataSource> Source;
};

TEST_F(GridTest, HostGridIsReadOnlyWithAlternatingRowColours)
{
    TVarnelDBgrid grid(nullptr);
    grid.SetColorFilaB(clSilver);
    grid.SetDataSource(Source.get());
    EXPECT_TRUE(grid.ReadOnly());
    // The grid's widget may contain the table view or be the table view itself, so the model is
    // fetched either way.
    const QAbstractItemModel *model = grid.Widget()->findChild<QTableView *>()
                                          ? grid.Widget()->findChild<QTableView *>()->model()
                                          : static_cast<QTableView *>(grid.Widget())->model();
    ASSERT_EQ(model->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        // Rows count from zero: 0 and 2 are white, 1 and 3 take the second colour, silver, which
        // is 192 in each channel.
        const QColor expected = row % 2 == 0 ? QColor(Qt::white) : QColor(192, 192, 192);
        EXPECT_EQ(model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>(), expected) << row;
        EXPECT_FALSE(model->flags(model->index(row, 0)) & Qt::ItemIsEditable) << row;
    }
}

TEST_F(GridTest, NavigatorMovesTheCursorAndEnablesOnlyTheMovesThatGoSomewhere)
{
    TVNavegador navigator(nullptr);
    navigator.SetDataSource(Source.get());
    // The steps build on each other: from record 1, next gives 2, last gives 4, prior gives 3 and
    // first gives 1. At either end, both buttons pointing that way are disabled, so at record 4
    // next and last are off together.
    const struct
    {
        TNavigateBtn button;
        int recNo;
        bool first, prior, next, last;
    } steps[] = {
        {nbNext, 2, true, true, true, true},
        {nbLast, 4, true, true, false, false},
        {nbPrior, 3, true, true, true, true},
        {nbFirst, 1, false, false, true, true},
    };
    EXPECT_FALSE(navigator.ButtonEnabled(nbPrior));
    for (const auto &s : steps) {
        navigator.BtnClick(s.button);
        EXPECT_EQ(Data->RecNo(), s.recNo) << int(s.button);
        EXPECT_EQ(navigator.ButtonEnabled(nbFirst), s.first) << int(s.button);
        EXPECT_EQ(navigator.ButtonEnabled(nbPrior), s.prior) << int(s.button);
        EXPECT_EQ(navigator.ButtonEnabled(nbNext), s.next) << int(s.button);
        EXPECT_EQ(navigator.ButtonEnabled(nbLast), s.last) << int(s.button);
    }
    // The grid's cursor moves are followed too; a closed data set disables everything.
    Data->Last();
    EXPECT_FALSE(navigator.ButtonEnabled(nbNext));
    Data->Close();
    for (TNavigateBtn button : {nbFirst, nbPrior, nbNext, nbLast})
        EXPECT_FALSE(navigator.ButtonEnabled(button));
}

} // namespace
