/*
 * Drives the progress window of a batch process through its own calls and through mouse clicks,
 * and reads the outcome back from its labels, gauge and buttons. The runs follow one path:
 * Inicializar sets the total, NombreItemActual or EmpleadoActual names an item and moves the
 * counter, ItemActualTerminado or EmpleadoActualTerminado moves the gauge, and Finalizar ends the
 * run. ContinuarProceso tells the running process whether to go on, and turns false once a click
 * on the stop button has been handled. The fixture builds a new dialog per test, so counters,
 * errors and a stop request carry over between runs inside a test but not from test to test. The
 * two functions that format the times are checked last, without a dialog.
 */
#include "settlement/UINFOP50.h"

#include "tests/support/QStringPrinter.h"
#include "tests/platform/vcl/CutText.h"

#include "platform/hostlib/Gauge.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/SpeedButton.h"
#include "platform/vcl/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// QTest delivers the press and release before it returns, so the button's handler has run by the
// time the caller checks the result. The point lies 8 pixels in from the left edge, at half
// height.
void ClickOn(TControl *control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, control->Height() / 2));
}

// A press and release waiting in the queue, as a user's click waits while the process
// keeps the thread busy.
void QueueClickOn(TControl *control)
{
    const QPointF at(8, control->Height() / 2);
    // The events are built by hand, so the screen position has to be worked out from the widget's
    // own coordinates.
    const QPointF global = control->Widget()->mapToGlobal(at);
    // postEvent takes ownership of the heap-allocated event, so nothing here deletes it. Press and
    // release go to the same widget with equal priority and are therefore delivered in the order
    // posted.
    QCoreApplication::postEvent(control->Widget(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                   Qt::LeftButton, Qt::NoModifier));
    // The last button argument is the state after the event: the left button is still down for the
    // press and no longer held for the release.
    QCoreApplication::postEvent(control->Widget(), new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

class ProgressDialogTest : public ::testing::Test
{
protected:
    ProgressDialogTest() : dialog(CreateComponent<TFrmInfoP50>(Application)) {}
    // Application is handed over at creation, but the test deletes the dialog itself, so its
    // window and state end here and don't stay until the application object goes.
    ~ProgressDialogTest() override { delete dialog; }

    static QString text(const TLabel *label) { return label->Caption(); }
    TColor color() const { return dialog->GBarraDeAvance->ForeColor(); }

    TFrmInfoP50 *dialog;
};

TEST_F(ProgressDialogTest, LayoutAndLabelsThatShowTheirOwnNamesUntilWritten)
{
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Información del Proceso"));
    EXPECT_EQ(dialog->ClientWidth(), 507);
    EXPECT_EQ(dialog->ClientHeight(), 181);
    EXPECT_EQ(dialog->PSuperior->Height(), 89);
    EXPECT_EQ(dialog->GBTiempos->Height(), 60);
    EXPECT_EQ(dialog->PInferior->Height(), 31);
    // Has to run before Inicializar, which already overwrites several of these captions, the
    // counter and both times among them.
    for (const TLabel *label : {dialog->LNombreItemActual, dialog->LItemActual, dialog->LMensajeDelProceso,
                                dialog->LUltimoError, dialog->LNumeroDeErroresProducidos, dialog->LUltimoTiempo,
                                dialog->LTiempoTranscurrido})
        EXPECT_EQ(text(label), label->Name());
    EXPECT_EQ(text(dialog->LErrores), QStringLiteral("Número de errores producidos:"));
    EXPECT_EQ(dialog->GBTiempos->Caption(), QStringLiteral(" Estadísticas "));
    EXPECT_EQ(dialog->BDetenerProceso->Caption(), QStringLiteral("Detener Proceso"));
    EXPECT_EQ(dialog->GBarraDeAvance->ForeColor(), clLime);
    EXPECT_FALSE(dialog->Visible());

    // No caption is cut: each fits the width its label has.
    dialog->Inicializar(1234, true);
    // The explicit item number turns the counter into "1234 de 1234", a much wider text to measure
    // than the "0 de 1234" that Inicializar leaves.
    dialog->NombreItemActual(QStringLiteral("Empleado"), 1234);
    for (const TLabel *label : {dialog->LMensaje, dialog->LUltimo, dialog->LErrores, dialog->LUltimoT, dialog->LTmpTrn,
                                dialog->LItemActual, dialog->LUltimoTiempo, dialog->LTiempoTranscurrido}) {
        const QLabel *widget = qobject_cast<const QLabel *>(label->Widget());
        // Stops the test here on a widget of another kind, since the next line reads its font and
        // text through the pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(widget->text()), label->Width())
            << label->Name().toStdString();
    }
    // The size hint takes in the button's icon and padding as well as its caption, so this asks
    // for more room than the text width alone.
    for (const TSpeedButton *button : {dialog->SBVerDetalles, dialog->BDetenerProceso, dialog->BSalir})
        EXPECT_LE(button->Widget()->sizeHint().width(), button->Width()) << button->Name().toStdString();
}

// What a person sees while a process runs: every caption whole, none over its value,
// the statistics' caption above its panels.
TEST_F(ProgressDialogTest, PictureOfARunningProcessShowsEveryTextInSight)
{
    dialog->Inicializar(1234, true);
    dialog->EmpleadoActual(79845123, QStringLiteral("MARÍA FERNANDA GÓMEZ RESTREPO"), 1234);
    dialog->MensajeDelProceso(QStringLiteral("Calculando la liquidación del empleado"));
    dialog->UltimoError(QStringLiteral("El empleado no tiene contrato vigente"));
    dialog->ItemActualTerminado();
    const QImage picture = dialog->Window().grab().toImage();
    // The picture goes below the current directory when the variable isn't set, as in a run
    // started by hand.
    const QString folder = qEnvironmentVariable("REINPAY_BINARY_DIR", QDir::currentPath()) + "/screens";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + "/progress-dialog.png"));
    // These three return the offending texts, so comparing with an empty list lets a failure show
    // which ones they are.
    EXPECT_EQ(CutCaptions(dialog->Window()), QStringList());
    EXPECT_EQ(OverlappingTexts(dialog->Window()), QStringList());
    EXPECT_EQ(CoveredGroupCaptions(dialog->Window()), QStringList());
    dialog->Finalizar();
}

TEST_F(ProgressDialogTest, AProcessFromStartToEndTwiceInARow)
{
    // The second pass starts from what Finalizar left: exit enabled, stop disabled, the gauge at
    // its end colour and the final message showing. The checks after Inicializar prove that a
    // reset undoes all of it.
    for (int vez = 0; vez < 2; ++vez) {
        dialog->Inicializar(4, true);
        EXPECT_TRUE(dialog->Visible());
        EXPECT_TRUE(dialog->ContinuarProceso());
        EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("0 de 4"));
        EXPECT_EQ(text(dialog->LNumeroDeErroresProducidos), QStringLiteral("0"));
        // The starting text is padded to two digits, unlike the "0m:0s:0ms" that TextoUltimoTiempo
        // gives for a zero time.
        EXPECT_EQ(text(dialog->LUltimoTiempo), QStringLiteral("00m:00s:00ms"));
        EXPECT_EQ(text(dialog->LTiempoTranscurrido), QStringLiteral("0h:00m:00s"));
        EXPECT_EQ(text(dialog->LMensajeDelProceso), QString());
        EXPECT_FALSE(dialog->BSalir->Enabled());
        EXPECT_TRUE(dialog->BDetenerProceso->Enabled());
        // The gauge counts in items, not percent: its maximum is the total, so Progress() equals
        // the number of the item just finished.
        EXPECT_EQ(dialog->GBarraDeAvance->MaxValue(), 4);
        EXPECT_EQ(color(), TColor(RGB(0, 255, 0)));

        // Green through yellow to red over the items.
        const TColor colores[] = {TColor(RGB(127, 255, 0)), TColor(RGB(255, 255, 0)), TColor(RGB(255, 127, 0)),
                                  TColor(RGB(255, 0, 0))};
        for (int i = 1; i <= 4; ++i) {
            dialog->NombreItemActual(QStringLiteral("Item %1").arg(i));
            EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("%1 de 4").arg(i));
            dialog->MensajeDelProceso(QStringLiteral("Calculando %1").arg(i));
            EXPECT_EQ(text(dialog->LMensajeDelProceso), QStringLiteral("Calculando %1").arg(i));
            dialog->ItemActualTerminado();
            EXPECT_EQ(dialog->GBarraDeAvance->Progress(), i);
            // Red rises over the first half and green falls over the second. With 4 items, one
            // step is 127.5 and is cut to 127: item 1 gives (127, 255, 0), item 2 full yellow,
            // item 3 (255, 127, 0), item 4 pure red.
            EXPECT_EQ(color(), colores[i - 1]) << i;
            // The times come from a real clock, so only their shape can be checked.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+m:\\d+s:\\d+ms$"))
                            .match(text(dialog->LUltimoTiempo))
                            .hasMatch());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+h:\\d\\dm:\\d\\ds$"))
                            .match(text(dialog->LTiempoTranscurrido))
                            .hasMatch());
        }
        dialog->Finalizar();
        EXPECT_EQ(text(dialog->LMensajeDelProceso), QStringLiteral("PROCESO TERMINADO"));
        EXPECT_TRUE(dialog->BSalir->Enabled());
        EXPECT_FALSE(dialog->BDetenerProceso->Enabled());
        // A TColor keeps red in its low byte, so 0xFF0000 is blue, the colour of a finished run,
        // and not the red of the last item.
        EXPECT_EQ(color(), TColor(0xFF0000));

        // "&Salir" hides the dialog; it stays for the next process.
        ClickOn(dialog->BSalir);
        EXPECT_FALSE(dialog->Visible());
    }
}

TEST_F(ProgressDialogTest, AStopPressedWhileTheProcessRunsIsServedAtTheNextItem)
{
    dialog->Inicializar(3, true);
    dialog->NombreItemActual(QStringLiteral("uno"));
    QueueClickOn(dialog->BDetenerProceso);
    // The click is still waiting in the queue here, so the process may go on. The answer changes
    // only after this item is finished and the next one is named.
    EXPECT_TRUE(dialog->ContinuarProceso());
    dialog->ItemActualTerminado();
    dialog->NombreItemActual(QStringLiteral("dos"));
    EXPECT_FALSE(dialog->ContinuarProceso());
    EXPECT_EQ(text(dialog->LMensajeDelProceso), QStringLiteral("DETENIENDO EL PROCESO..."));

    // No later message shows, the end's included; the stop button waits for the end.
    dialog->MensajeDelProceso(QStringLiteral("otro"));
    EXPECT_TRUE(dialog->BDetenerProceso->Enabled());
    dialog->Finalizar();
    EXPECT_EQ(text(dialog->LMensajeDelProceso), QStringLiteral("DETENIENDO EL PROCESO..."));
    EXPECT_FALSE(dialog->BDetenerProceso->Enabled());

    // A new start without reset keeps the stop request, the errors and the buttons.
    dialog->UltimoError(QStringLiteral("falla"));
    dialog->Inicializar(2, false);
    EXPECT_FALSE(dialog->ContinuarProceso());
    EXPECT_EQ(text(dialog->LNumeroDeErroresProducidos), QStringLiteral("1"));
    EXPECT_TRUE(dialog->BSalir->Enabled());
    // The counter and the total start over even without a reset: "2 de 3" from the stopped run
    // becomes "0 de 2".
    EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("0 de 2"));
    // With reset the process may run again.
    dialog->Inicializar(2, true);
    EXPECT_TRUE(dialog->ContinuarProceso());
    dialog->MensajeDelProceso(QStringLiteral("de nuevo"));
    EXPECT_EQ(text(dialog->LMensajeDelProceso), QStringLiteral("de nuevo"));
}

TEST_F(ProgressDialogTest, ErrorsJoinTheCurrentItemAndAreCounted)
{
    dialog->Inicializar(5, true);
    dialog->EmpleadoActual(52, QStringLiteral("JUAN PEREZ"));
    EXPECT_EQ(text(dialog->LNombreItemActual), QStringLiteral("52   JUAN PEREZ"));
    // The steps build on each other, since the count is cumulative. An empty error clears the
    // label and leaves the count at 1, and the next real error brings it to 2.
    const struct
    {
        const char *error;
        const char *etiqueta;
        const char *cuenta;
    } pasos[] = {
        {"Sin contrato", "52   JUAN PEREZ: Sin contrato", "1"},
        {"", "", "1"},
        {"Otra", "52   JUAN PEREZ: Otra", "2"},
    };
    for (const auto &paso : pasos) {
        dialog->UltimoError(QString::fromUtf8(paso.error));
        EXPECT_EQ(text(dialog->LUltimoError), QString::fromUtf8(paso.etiqueta));
        EXPECT_EQ(text(dialog->LNumeroDeErroresProducidos), QString::fromLatin1(paso.cuenta));
    }
    // The code is a floating-point number shown without decimals, rounded and not cut: 1234567.6
    // reads 1234568.
    dialog->EmpleadoActual(1234567.6L, QStringLiteral("ANA"));
    EXPECT_EQ(text(dialog->LNombreItemActual), QStringLiteral("1234568   ANA"));
    // Naming an employee moves the counter, reporting an error doesn't: two employees and two
    // counted errors give 2.
    EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("2 de 5"));
}

TEST_F(ProgressDialogTest, NumberedItemsLeaveCounterAndGaugeToTheCaller)
{
    dialog->Inicializar(10, true);
    dialog->EmpleadoActual(7, QStringLiteral("LUIS"), 7);
    EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("7 de 10"));
    dialog->EmpleadoActualTerminado(7);
    EXPECT_EQ(dialog->GBarraDeAvance->Progress(), 7);
    // A given number replaces the counter outright, so it may also go backwards, here from 7 to 3,
    // and the gauge follows.
    dialog->NombreItemActual(QStringLiteral("tres"), 3);
    dialog->EmpleadoActualTerminado(3);
    EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("3 de 10"));
    EXPECT_EQ(dialog->GBarraDeAvance->Progress(), 3);
    // The plain forms count up by one from there.
    dialog->NombreItemActual(QStringLiteral("cuatro"));
    dialog->EmpleadoActualTerminado();
    EXPECT_EQ(text(dialog->LItemActual), QStringLiteral("4 de 10"));
    EXPECT_EQ(dialog->GBarraDeAvance->Progress(), 4);
}

TEST_F(ProgressDialogTest, WithoutItemsTheGaugeStaysGreen)
{
    // With a total of zero or less there is no share of the work to turn into a colour, so
    // finishing an item has to leave the starting green.
    for (int items : {0, -3}) {
        dialog->Inicializar(items, true);
        dialog->NombreItemActual(QStringLiteral("x"));
        dialog->ItemActualTerminado();
        EXPECT_EQ(color(), TColor(RGB(0, 255, 0))) << items;
    }
}

TEST_F(ProgressDialogTest, DetailsHideAndShowWithTheirHeights)
{
    dialog->Inicializar(1, true);
    const int forma = dialog->Height();
    const int tiempos = dialog->GBTiempos->Height();
    ClickOn(dialog->SBVerDetalles);
    EXPECT_FALSE(dialog->PSuperior->Visible());
    EXPECT_FALSE(dialog->PSuperior1->Visible());
    // The 115 are the 89 of the upper panel's height plus the 26 that the statistics box gives up.
    EXPECT_EQ(dialog->Height(), forma - 115);
    EXPECT_EQ(dialog->GBTiempos->Height(), tiempos - 26);
    // Showing() also depends on the parents being visible, so this proves the gauge isn't inside a
    // part that was hidden.
    EXPECT_TRUE(dialog->GBarraDeAvance->Showing());
    ClickOn(dialog->SBVerDetalles);
    EXPECT_TRUE(dialog->PSuperior->Visible());
    EXPECT_TRUE(dialog->PSuperior1->Visible());
    EXPECT_EQ(dialog->Height(), forma);
    EXPECT_EQ(dialog->GBTiempos->Height(), tiempos);
}

TEST(ProgressDialogTimes, TextsOfTheLastItemAndOfTheTotal)
{
    // Both texts come from the same time span. The item's text drops the hours and pads nothing,
    // so 1:02:03.004 reads "2m:3s:4ms"; the total drops the milliseconds and pads minutes and
    // seconds. A TDateTime counts in days, so 25.0 / 24 is one day and one hour, and the total
    // shows just "1h:00m:00s" because whole days are left out.
    const struct
    {
        TDateTime lapso;
        const char *ultimo;
        const char *total;
    } casos[] = {
        {EncodeTime(0, 2, 5, 30), "2m:5s:30ms", "0h:02m:05s"},
        {EncodeTime(1, 2, 3, 4), "2m:3s:4ms", "1h:02m:03s"},
        {EncodeTime(0, 5, 3, 0), "5m:3s:0ms", "0h:05m:03s"},
        {25.0 / 24, "0m:0s:0ms", "1h:00m:00s"},
        {0, "0m:0s:0ms", "0h:00m:00s"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TextoUltimoTiempo(c.lapso), QString::fromLatin1(c.ultimo));
        EXPECT_EQ(TextoTiempoTranscurrido(c.lapso), QString::fromLatin1(c.total));
    }
}

} // namespace
