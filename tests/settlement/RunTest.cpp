/*
 * Drives the settlement form as a user would, with mouse clicks and scripted answers to its boxes,
 * and checks the boxes shown, the state of the inputs and the calls that reached the servers. The
 * fixture shows the form with valid inputs; a test picks an employee, queues answers or faults,
 * and presses accept, which returns once the run is over. The run settles on a worker thread while
 * the form waits, so the call log is guarded by a mutex and timers or box hooks act in the middle
 * of a run. Answers, faults and hooks must be in place before the press that meets them. Two plain
 * tests at the end and in between need no run: the employee lookup and the conversion of texts
 * into digits.
 */
#include "ProcessModule.h"

#include "tests/platform/report/PdfProbe.h"
#include "tests/support/EmployeeLookup.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SettlementRequest.h"

#include "servers/common/ServerCallLog.h"
#include "servers/common/ServerFaults.h"

#include "settlement/UEstProc.h"
#include "settlement/UReinpayNumeros.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/Gauge.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/report/Report.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/TabSheet.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/Windows.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <mutex>
#include <optional>

namespace {

// These texts are compared for exact equality with what the form shows, so accents, spaces and the
// \r inside the notice count.
const QString Titulo = QStringLiteral("Liquidación por Reintegro");
const QString Pregunta = QStringLiteral("Desea Iniciar la Liquidación por Reintegro ?");
const QString PreguntaSimulacion = QStringLiteral("Existe un proceso de Simulación. ¿Desea Actualizarlo?");
const QString AvisoProgreso = QStringLiteral("Podrá consultar el estado del proceso en la pestaña \"Estadísticas del "
                                             "Proceso\".\rUna vez terminado el proceso se indicará la finalización "
                                             "del mismo.");
// The two module names select whose method receives a fault: the clock is made to fail on the
// first, the settlement on the second.
const QString Modulo = QStringLiteral("VReinpay.VReinpayDmr");
const QString Liquidador = QStringLiteral("VDefpay.VDefpayDmr");

// Employees of the demonstration rows of company 1.
const QString UnContrato = QStringLiteral("3012345678");     // one active contract, registered
const QString DosContratos = QStringLiteral("79456123");     // two active contracts, both registered
const QString Rechazado = QStringLiteral("1020304050");      // the second contract is rejected by the server
const QString Inactivo = QStringLiteral("5234567890");       // every contract inactive
const QString SinFechaDejacion = QStringLiteral("1098765432");
const QString SinRegistro = QStringLiteral("4400112233");    // an active contract not in the register

// The scripted service of the module, with a hook on the boxes: a test may act while
// a box is open, as a user reading it would let time pass.
class DialogosConEspera : public TScriptedDialogService
{
public:
    // The hook runs before the base class records and answers the box. A hook that throws
    // therefore leaves no trace of that box in Calls(), and one that sleeps delays the answer.
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        if (alAbrir)
            alAbrir(text);
        return TScriptedDialogService::MessageBox(text, caption, flags);
    }
    std::function<void(const QString &)> alAbrir;
};

// Every call the stand-ins answer, kept in order; the worker reports from its thread.
class RegistroLlamadas
{
public:
    // The observer captures this, so the object must stay at one address while registered, and the
    // destructor takes the observer away before the list and the mutex go.
    RegistroLlamadas()
    {
        ServerCallLog::setObserver([this](const ServerCallRecord &r) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_records.append(r);
        });
    }
    ~RegistroLlamadas() { ServerCallLog::setObserver({}); }

    // Returns a copy taken under the lock, so callers loop over it while the worker goes on
    // appending. The filters below go through this method and take no lock themselves; the mutex
    // is not recursive, and locking it around a call to this one would deadlock.
    QList<ServerCallRecord> todas() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    QList<ServerCallRecord> de(const QString &metodo) const
    {
        QList<ServerCallRecord> found;
        for (const ServerCallRecord &r : todas()) {
            if (r.method == metodo)
                found.append(r);
        }
        return found;
    }
    // The parameters of a remote function as the settlement server received them.
    std::optional<QList<Variant>> parametros(const QString &funcion) const
    {
        for (const ServerCallRecord &r : todas()) {
            // A remote function travels as ExecRemoteFunction with its name in argument 0 and a
            // variant array of parameters in argument 1. The size check comes first because at(1)
            // needs two arguments.
            if (r.method == QLatin1String("ExecRemoteFunction") && r.arguments.size() > 1
                && VarToStr(r.arguments.at(0)) == funcion) {
                QList<Variant> e;
                const Variant &a = r.arguments.at(1);
                // The bounds are read from the array itself, so a 0-based and a 1-based array both
                // give a list that starts at 0. Only the first matching call is returned, which is
                // why the log is emptied before each press.
                for (int i = a.VarArrayLowBound(1); i <= a.VarArrayHighBound(1); ++i)
                    e.append(a.GetElement(i));
                return e;
            }
        }
        // No value means the function was not called, which differs from a call with an empty
        // parameter array.
        return std::nullopt;
    }
    std::optional<QList<Variant>> solicitud() const { return parametros(QStringLiteral("ProcesarReinpay")); }
    // Looks for the settlement under its own method name, not inside ExecRemoteFunction as the
    // request does. It may be polled from the form's thread while the worker is still running.
    bool liquidacionTerminada() const { return !de(QStringLiteral("ProcesarReinpay")).isEmpty(); }
    void limpiar()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QList<ServerCallRecord> m_records;
};

class RunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module comes first, since the form used below belongs to it. Application takes
        // ownership of the dialog service; the raw pointer kept here only borrows it.
        module.create();
        auto service = std::make_unique<DialogosConEspera>();
        dialogos = service.get();
        Application->SetDialogService(std::move(service));
        Form().Window().show();
        // A valid date and prototype are the starting point of each test, so that choosing an
        // employee is enough to run. Tests of bad input overwrite them.
        Form().EdtFecProc->SetText(QStringLiteral("15/03/2024"));
        Form().EdtCodProt->SetText(QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The display lives as long as the process, its timer as long as the
        // application object; the next test makes both anew, as a new process would.
        delete gEstTimer;
        gEstTimer = nullptr;
    }

    TFrmReinpay &Form() const { return module.form(); }

    void Elegir(const QString &empleado, const QString &contrato = QString())
    {
        Form().EdtNroCont->SetText(contrato);
        Form().EdtCodEmpl->SetText(empleado);
    }

    // The accept button pressed with the mouse; the run ends before the press returns.
    void Aceptar()
    {
        // Both logs are emptied so that the checks after a press see that press alone. Answers
        // queued beforehand survive the clearing. With none queued, the start question is answered
        // so that the run goes ahead.
        dialogos->ClearCalls();
        llamadas.limpiar();
        QTest::mouseClick(Form().BitBtnAcepta->Widget(), Qt::LeftButton);
    }

    // Texts of the boxes in the order shown. Dialogs run modally are skipped, but other kinds of
    // message stay in, so this list can be longer than the one of flags.
    QStringList Mensajes() const
    {
        QStringList texts;
        for (const auto &call : dialogos->Calls()) {
            if (call.Kind != TScriptedDialogService::TCallKind::Modal)
                texts << call.Text;
        }
        return texts;
    }
    QList<int> Banderas() const
    {
        QList<int> flags;
        for (const auto &call : dialogos->Calls()) {
            if (call.Kind == TScriptedDialogService::TCallKind::MessageBox)
                flags << call.Flags;
        }
        return flags;
    }

    // Counts the error lines held in the client data set, as opposed to the rows the server writes
    // in its log table.
    int LineasEnMemoria() const { return DtmGnLibre->CdsRptErrores->RecordCount(); }

    // The form is ready for the next run: nothing of the wait stays locked.
    void EsperarEntradasLibres() const
    {
        EXPECT_TRUE(Form().BitBtnAcepta->Enabled());
        EXPECT_TRUE(Form().TabSheet1->Enabled());
        EXPECT_TRUE(Form().TabSheet2->Enabled());
        EXPECT_TRUE(Form().VPFCodEmpl->Enabled());
        EXPECT_TRUE(Form().PnlFecLiquida->Enabled());
        EXPECT_TRUE(Form().cmbEmpresa->Enabled());
        EXPECT_FALSE(Form().TbsGrdProgreso->TabVisible());
        EXPECT_FALSE(Form().CorridaEnCurso());
    }

    // Members are destroyed in reverse order: the call log unregisters its observer before the
    // module goes down.
    ProcessModule module;
    DialogosConEspera *dialogos = nullptr;
    RegistroLlamadas llamadas;
};

// Builds the closing box's text. The part before the time is 26 characters long, a length one test
// relies on to cut it off.
QString Resultado(const QString &tiempo, bool exito)
{
    return QStringLiteral("Tiempo Total Liquidación :") + tiempo + QLatin1Char('\r')
           + (exito ? QStringLiteral("Proceso Terminado Exitosamente.")
                    : QStringLiteral("Proceso Terminado con Errores. Ver Detalle."));
}

TEST_F(RunTest, SuccessfulRunEndsWithTheServersTimeAndTheInformationIcon)
{
    Elegir(UnContrato, QStringLiteral("000000000101"));
    Aceptar();

    // Three boxes in a fixed order: the start question, the progress notice and the result. The
    // time is expected to be exactly zero seconds here because nothing slows the server.
    EXPECT_EQ(Mensajes(), QStringList({Pregunta, AvisoProgreso, Resultado(QStringLiteral("0D:0H:0M:0S"), true)}));
    EXPECT_EQ(Banderas(), QList<int>({MB_YESNO | MB_ICONQUESTION, MB_OK | MB_ICONINFORMATION,
                                      MB_OK | MB_ICONINFORMATION}));
    for (const auto &call : dialogos->Calls())
        EXPECT_EQ(call.Caption, Titulo);
    EXPECT_FALSE(Form().BitBtnError->Enabled());
    EXPECT_EQ(LineasEnMemoria(), 0);
    EsperarEntradasLibres();
    EXPECT_FALSE(Form().gBoSimula);
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());

    // The calls of a run, in their order: the log clean-up (detail rows, then the
    // headers), the contracts, the leaving date, the server clock, the settlement.
    QStringList orden;
    // Other calls of the run are left out of the comparison, so only the relative order of these
    // five methods is fixed. The clean-up accounts for the two EjecutarSQL at the front.
    for (const ServerCallRecord &r : llamadas.todas()) {
        if (r.method == "EjecutarSQL" || r.method == "BuscarFechaServidor" || r.method == "ProcesarReinpay"
            || r.method == "DtsPNmContr" || r.method == "DtsPTemporal")
            orden << r.method;
    }
    EXPECT_EQ(orden, QStringList({"EjecutarSQL", "EjecutarSQL", "DtsPNmContr", "DtsPTemporal", "BuscarFechaServidor",
                                  "ProcesarReinpay"}));

    // The leaving date is read with the contract number as a parameter.
    const auto temporal = llamadas.de(QStringLiteral("DtsPTemporal"));
    // Stops the test here when the count differs, since front() on an empty list is undefined.
    ASSERT_EQ(temporal.size(), 1);
    EXPECT_TRUE(temporal.front().commandText.contains("NRO_CONT = :PNRO_CONT"));
    EXPECT_TRUE(temporal.front().commandText.contains("COD_EMPL = 3012345678"));
    ASSERT_EQ(temporal.front().params.size(), 1);
    EXPECT_EQ(VarToStr(temporal.front().params.front().value), "000000000101");
}

TEST_F(RunTest, ResultCodeAndErrorTextDecideMessageErrorListAndErrorButton)
{
    // A run succeeds only with code 0 and no text. Code 3 alone fails and enables the button but
    // adds no line; a text fails the run even with code 0 and adds one line quoting it.
    const struct
    {
        const char *name;
        ServerFault fault;
        bool exito;
        int lineas;
        bool botonError;
    } casos[] = {
        {"code 3 without text", ServerFault{3, QString(), {}, 0, false, std::nullopt}, false, 0, true},
        {"code 0 with a text", ServerFault{0, QStringLiteral("Contrato bloqueado"), {}, 0, false, std::nullopt}, false,
         1, true},
        {"code 0 without text", ServerFault{0, QString(), {}, 0, false, std::nullopt}, true, 0, false},
    };
    Elegir(UnContrato);
    for (const auto &c : casos) {
        ServerFaults::set(Liquidador, QStringLiteral("ProcesarReinpay"), c.fault);
        // The button starts in the opposite state of the one expected, so the check passes only if
        // the run itself set it.
        Form().BitBtnError->SetEnabled(!c.botonError);
        Aceptar();
        const QStringList mensajes = Mensajes();
        ASSERT_EQ(mensajes.size(), 3) << c.name;
        // The seconds are left open, as a run may cross a second. With an empty time, mid(26)
        // drops the heading and leaves "\r" plus the closing sentence, which the real message must
        // end with.
        EXPECT_TRUE(mensajes.at(2).startsWith("Tiempo Total Liquidación :0D:0H:0M:")) << c.name;
        EXPECT_TRUE(mensajes.at(2).endsWith(Resultado(QString(), c.exito).mid(26))) << c.name;
        // value(2) gives 0 when there is no third box, so a missing box shows up as a failed
        // comparison instead of an out-of-range access.
        EXPECT_EQ(Banderas().value(2), MB_OK | (c.exito ? MB_ICONINFORMATION : MB_ICONERROR)) << c.name;
        EXPECT_EQ(LineasEnMemoria(), c.lineas) << c.name;
        EXPECT_EQ(Form().BitBtnError->Enabled(), c.botonError) << c.name;
        if (c.lineas) {
            EXPECT_EQ(DtmGnLibre->CdsRptErrores->FieldByName("TXT_ERRO")->AsString(),
                      "Error en la ejecución de la Liquidación: Contrato bloqueado");
        }
        EsperarEntradasLibres();
    }
}

TEST_F(RunTest, SimulationIsAskedAtTheNextRunAndNoLeavesItPending)
{
    // A simulated run of an employee whose second contract the server rejects.
    Form().ChckBxSimula->SetChecked(true);
    Elegir(Rechazado);
    Aceptar();
    // The flag outlives the run even though it ended with errors; it is what makes the next press
    // ask about the simulation.
    EXPECT_TRUE(Form().gBoSimula);
    EXPECT_TRUE(Mensajes().value(2).endsWith("\rProceso Terminado con Errores. Ver Detalle."));
    // Counts the log rows of this company and user. They must exist after the first run, or
    // finding zero after the second press would prove nothing.
    const QString filas = QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE COD_EMPR = 1 AND RMT_LOGP = 1 AND "
                                         "TRIM(COD_USUA) = 'USR01'");
    ASSERT_GT(module.folder().scalar(filas).toInt(), 0);
    // Leaves one line in memory so that the later count of zero shows the clearing took place.
    DtmGnLibre->GrabarLogQ2Cli(QStringLiteral("línea de la corrida anterior"));

    // The next press asks about the simulation, then the run's question; No ends it.
    dialogos->QueueAnswer(IDNO);
    dialogos->QueueAnswer(IDNO);
    Aceptar();
    // The simulation question comes before the start question. Both logs end up empty and the flag
    // stays set although the second No kept the settlement from being called: the clean-up happens
    // ahead of that answer.
    EXPECT_EQ(Mensajes(), QStringList({PreguntaSimulacion, Pregunta}));
    EXPECT_EQ(Banderas(), QList<int>({MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION}));
    EXPECT_TRUE(Form().gBoSimula);
    EXPECT_EQ(LineasEnMemoria(), 0);
    EXPECT_EQ(module.folder().scalar(filas).toInt(), 0);
    EXPECT_FALSE(llamadas.liquidacionTerminada());

    // The exchange carried the answer and the contract as it stood before the run.
    const auto borrar = llamadas.parametros(QStringLiteral("BorrarSimulacionReinpay"));
    ASSERT_TRUE(borrar);
    const QList<Variant> &e = *borrar;
    // The size is asserted before the fixed positions up to 12 are read.
    ASSERT_EQ(e.size(), 13);
    EXPECT_TRUE(e[0].AsBoolean()); // No: keep the simulation
    EXPECT_EQ(e[5].AsDouble(), 1020304050.0);
    EXPECT_EQ(VarToStr(e[6]), "000000000701");
    EXPECT_EQ(e[7].AsDouble(), 3650000.0);
    EXPECT_EQ(e[9].AsDouble(), 150000.0);
    // The type is checked apart from the value, since a date can also travel as a plain number.
    EXPECT_EQ(e[12].VarType(), Variant::varDate);
    EXPECT_EQ(e[12].AsDate(), EncodeDate(2023, 3, 1));

    // Still a simulation on record: the question comes again.
    dialogos->QueueAnswer(IDYES);
    dialogos->QueueAnswer(IDNO);
    Aceptar();
    EXPECT_EQ(Mensajes(), QStringList({PreguntaSimulacion, Pregunta}));
    const auto otra = llamadas.parametros(QStringLiteral("BorrarSimulacionReinpay"));
    ASSERT_TRUE(otra);
    // The flag is the reverse of the answer: No sends true and Yes sends false. The second queued
    // answer, No, again ends the press before a settlement.
    EXPECT_FALSE(otra->value(0).AsBoolean());
}

TEST_F(RunTest, FailingServerClockEndsTheRunWithTheInputsFree)
{
    // Two ways for the clock to fail: it raises an exception, or it answers a text that cannot
    // become a number. Each must end the run through the same error box.
    ServerFault falla;
    falla.exceptionMessage = QStringLiteral("Reloj no disponible");
    ServerFault texto;
    texto.resultValue = Variant(QStringLiteral("ayer a las diez"));
    const struct
    {
        const char *name;
        ServerFault fault;
        const char *mensaje; // what follows "Error al ejecutar el proceso"
    } casos[] = {
        {"the clock raises", falla, "Reloj no disponible"},
        {"the clock answers a text", texto, "Could not convert variant of type (OleStr) into type (Double)"},
    };
    Form().ChckBxSimula->SetChecked(true);
    Elegir(UnContrato);
    for (const auto &c : casos) {
        ServerFaults::set(Modulo, QStringLiteral("BuscarFechaServidor"), c.fault);
        // The previous case left the flag set; without this reset a simulation question would come
        // first and the expected list of boxes would not match.
        Form().gBoSimula = false; // no simulation question before this run
        Aceptar();
        // The error's text follows the fixed prefix with no space or separator. The progress
        // notice is absent, so the failure struck before it was shown.
        EXPECT_EQ(Mensajes(), QStringList({Pregunta, QStringLiteral("Error al ejecutar el proceso")
                                                         + QString::fromLatin1(c.mensaje)}))
            << c.name;
        EsperarEntradasLibres();
        // Validation had set the simulation; the end of the run never came.
        EXPECT_TRUE(Form().gBoSimula) << c.name;

        // The given-up worker still finishes its settlement on its own.
        QElapsedTimer reloj;
        reloj.start();
        // Waits for the abandoned worker, for 20 seconds at most, so that its late calls do not
        // spill into the next case, whose press empties the log.
        while (!llamadas.liquidacionTerminada() && reloj.elapsed() < 20000)
            QThread::msleep(20);
        EXPECT_TRUE(llamadas.liquidacionTerminada()) << c.name;
        QThread::msleep(300); // its session closes and the thread goes
    }
}

TEST_F(RunTest, WorkerFinishedWhileTheNoticeIsOpenEndsTheWaitAtOnce)
{
    // Started when the hook on the notice returns and read when the result box opens, so it
    // measures only the wait in between.
    QElapsedTimer cerrado;
    // Stays at -1 if no result box ever opens, which the assertion after the run catches before
    // the upper limit is tested.
    qint64 hastaResultado = -1;
    dialogos->alAbrir = [&](const QString &texto) {
        if (texto == AvisoProgreso) {
            QElapsedTimer reloj;
            reloj.start();
            // Sleeping inside the hook keeps the notice open until the worker has settled, so the
            // form starts its wait with nothing left to wait for.
            while (!llamadas.liquidacionTerminada() && reloj.elapsed() < 20000)
                QThread::msleep(10);
            QThread::msleep(800); // the worker closes its session and ends
            cerrado.start();
        } else if (texto.startsWith("Tiempo Total")) {
            hastaResultado = cerrado.elapsed();
        }
    };
    Elegir(UnContrato);
    Aceptar();
    ASSERT_GE(hastaResultado, 0);
    // No one-second pause came between the notice and the result.
    EXPECT_LT(hastaResultado, 900);
    EXPECT_EQ(Mensajes().value(2), Resultado(QStringLiteral("0D:0H:0M:0S"), true));
}

TEST_F(RunTest, UpdateDuringTheRunPaintsTheServersProgress)
{
    // Slows the server enough for the Update press to land while the first of the two contracts is
    // being settled.
    ServerFaults::setPaceMs(3500);
    // Filled from the timer's callback and checked after the run. The -1 and false defaults match
    // none of the expected values, so a callback that did not run makes the test fail.
    struct
    {
        QString empleado, contador, tiempo;
        int progreso = -1, maximo = -1;
        TColor color = -1;
        bool sondeo = false;
    } visto;
    dialogos->alAbrir = [&](const QString &texto) {
        if (texto != AvisoProgreso)
            return;
        // While the notice is still open the form already shows the total of two contracts, no
        // progress and the progress tab in front.
        EXPECT_EQ(Form().LblItemActual->Caption(), "0 de 2");
        EXPECT_EQ(Form().LblEllapsed->Caption(), "0D:0H:0M:0S");
        EXPECT_EQ(Form().PageControl1->ActivePage(), Form().TbsGrdProgreso);
        // Armed from the hook but fired later, by the event loop that turns while the form waits
        // for the worker. The captures by reference stay valid because the press does not return
        // before the run ends.
        QTimer::singleShot(1200, [&] {
            // The press comes once the server is on the first contract, however long
            // its login took.
            QElapsedTimer reloj;
            reloj.start();
            // Polls the progress row directly in the database until it reaches item 1, giving up
            // after 20 seconds. This loop blocks the form's thread, so the labels read afterwards
            // come from the click that follows.
            while (module.folder().scalar("SELECT NRO_REGI FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = 1").toInt() < 1
                   && reloj.elapsed() < 20000)
                QThread::msleep(20);
            QTest::mouseClick(Form().BitBtnActualizar->Widget(), Qt::LeftButton);
            visto.empleado = Form().LblNomEmpl->Caption();
            visto.contador = Form().LblItemActual->Caption();
            visto.tiempo = Form().LblEllapsed->Caption();
            visto.progreso = Form().GgePorProc->Progress();
            visto.maximo = Form().GgePorProc->MaxValue();
            visto.color = Form().GgePorProc->ForeColor();
            // The polling timer is on once Update has been pressed, and must be off again when the
            // run is over.
            visto.sondeo = gEstTimer->FTimer->Enabled();
        });
    };
    Elegir(DosContratos);
    Aceptar();

    EXPECT_EQ(visto.empleado, "79456123 CARLOS ANDRES PEREZ LOPEZ");
    EXPECT_EQ(visto.contador, "1 de 2");
    EXPECT_TRUE(visto.tiempo.startsWith("0D:0H:0M:")) << visto.tiempo.toStdString();
    EXPECT_EQ(visto.progreso, 1);
    EXPECT_EQ(visto.maximo, 2);
    EXPECT_EQ(visto.color, TColor(RGB(255, 255, 0))); // half way: yellow
    EXPECT_TRUE(visto.sondeo);
    EXPECT_FALSE(gEstTimer->FTimer->Enabled());
    // The closing sentence is 31 characters long, so the elapsed time, which varies in a slowed
    // run, stays out of the comparison.
    EXPECT_EQ(Mensajes().value(2).right(31), "Proceso Terminado Exitosamente.");
}

TEST_F(RunTest, NothingClosesTheFormOrChangesTheCompanyWhileTheRunWaits)
{
    ServerFaults::setPaceMs(2500);
    const QString enProceso = QStringLiteral("La Liquidación por Reintegro está en proceso. Espere a que termine "
                                             "para cerrar la ventana.");
    // Shows that the callback really ran; without it the checks inside could be skipped unnoticed.
    bool probado = false;
    dialogos->alAbrir = [&](const QString &texto) {
        if (texto != AvisoProgreso)
            return;
        QTimer::singleShot(100, [&] {
            TFrmReinpay &f = Form();
            EXPECT_FALSE(f.cmbEmpresa->Enabled());
            EXPECT_FALSE(f.BitBtnAcepta->Enabled());
            // Marks where the log stands, so that only the boxes raised by the attempts below are
            // compared.
            const int antes = int(dialogos->Calls().size());
            QTest::keyClick(f.Window().focusWidget() ? f.Window().focusWidget() : &f.Window(), Qt::Key_Escape);
            QTest::mouseClick(f.BitBtnCancela->Widget(), Qt::LeftButton);
            f.Window().close();
            // Calls the handler directly, past the disabled button. It must start nothing and show
            // no box while a run is under way.
            f.BitBtnAceptaClick(f.BitBtnAcepta);
            // The unload closes the form by code: the close fails to its caller, so
            // nothing is freed under the run.
            try {
                f.Close();
                ADD_FAILURE() << "the form closed during the run";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), enProceso);
            }
            QStringList despues;
            for (std::size_t i = std::size_t(antes); i < dialogos->Calls().size(); ++i)
                despues << dialogos->Calls()[i].Text;
            // Three boxes for the Escape key, the cancel button and the window's own close. The
            // close by code answers with an exception carrying the same text, so a fourth box
            // would be an error.
            EXPECT_EQ(despues, QStringList({enProceso, enProceso, enProceso}));
            EXPECT_TRUE(f.Window().isVisible());
            EXPECT_TRUE(f.DComVDefpay->Connected());
            probado = true;
        });
    };
    Elegir(UnContrato);
    Aceptar();
    EXPECT_TRUE(probado);
    EXPECT_TRUE(Mensajes().last().endsWith("\rProceso Terminado Exitosamente."));
    EsperarEntradasLibres();

    // After the run the window closes as before.
    QTest::mouseClick(Form().BitBtnCancela->Widget(), Qt::LeftButton);
    // The connection that had to survive the attempts during the run is dropped by this close,
    // which shows that the guard ended with the run.
    EXPECT_FALSE(Form().DComVDefpay->Connected());
}

TEST_F(RunTest, ErrorReportShowsTheRunsLineBeforeTheServersRows)
{
    // The fault gives a text but sets no result code; the text is enough to enable the error
    // button.
    ServerFaults::set(Liquidador, QStringLiteral("ProcesarReinpay"),
                      ServerFault{std::nullopt, QStringLiteral("Revise los contratos del empleado"), {}, 0, false,
                                  std::nullopt});
    Elegir(Rechazado);
    Aceptar();
    ASSERT_TRUE(Form().BitBtnError->Enabled());

    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath(QStringLiteral("errores.pdf"));
    // The report opens a modal dialog that would block the click, so its handler is queued
    // beforehand. It exports the report while the dialog is open and then closes it as rejected.
    dialogos->QueueModal([&](QDialog &) {
        DtmGnLibre->RptErrores->ExportToPdf(pdf);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(Form().BitBtnError->Widget(), Qt::LeftButton);

    // These fields of the shared data module are filled by the error button and tell the report
    // which program, user, company and title to print.
    EXPECT_EQ(DtmGnLibre->gStCodProg, "VReinpay");
    EXPECT_EQ(DtmGnLibre->gStCodUsua, "USR01");
    EXPECT_EQ(DtmGnLibre->gSmCodigoEmpresa, 1);
    EXPECT_EQ(DtmGnLibre->gStTituloRpt, "Reporte de Inconsistencias Liquidador por Reintegro.");
    // Pages are joined and runs of white space, form feeds included, become one space, so a phrase
    // broken over two lines is still found.
    const QString texto = PdfProbe::PageTexts(pdf).join(QLatin1Char('\f')).simplified();
    const qsizetype linea = texto.indexOf("Revise los contratos del empleado");
    const qsizetype servidor = texto.indexOf("no está en el registro de reintegros");
    EXPECT_GE(linea, 0) << texto.toStdString();
    // With the first position known to be 0 or more, a greater one also proves that the server's
    // row was found at all.
    EXPECT_GT(servidor, linea) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Reporte de Inconsistencias Liquidador por Reintegro.")) << texto.toStdString();
}

TEST_F(RunTest, ValidationStopsAtTheFirstRuleThatFails)
{
    // Several rows break more than one rule to fix the order: a bad date wins over an unknown
    // prototype and a missing employee, and an empty prototype wins over a missing employee. 65537
    // is 65536 + 1, so its low 16 bits give prototype 1, which exists, and the check moves on to
    // the employee.
    const struct
    {
        const char *name;
        const char *fecha;
        const char *prototipo;
        QString empleado;
        const char *mensaje;
    } casos[] = {
        {"no employee, bad date", "31/02/2024", "99", QString(), "Error en la Fecha de Liquidación"},
        {"empty date", "", "", UnContrato, "Error en la Fecha de Liquidación"},
        {"empty prototype", "15/03/2024", "", QString(), "Error En El Código de Prototipo."},
        {"prototype not a number", "15/03/2024", "1x", UnContrato, "Error En El Código de Prototipo."},
        {"unknown prototype", "15/03/2024", "99", UnContrato, "Prototipo Inexistente."},
        {"no employee", "15/03/2024", "1", QString(), "No Hay Empleados Seleccionados"},
        {"prototype by its low 16 bits, no employee", "15/03/2024", "65537", QString(),
         "No Hay Empleados Seleccionados"},
        {"employee code that is no number", "15/03/2024", "1", QStringLiteral("30123 OR 1=1"),
         "No Hay Empleados Seleccionados"},
        {"all contracts inactive", "15/03/2024", "1", Inactivo, "No Hay Empleados Seleccionados"},
        {"no leaving date", "15/03/2024", "1", SinFechaDejacion,
         "No hay fecha de dejación en el programa de parámetros."},
    };
    for (const auto &c : casos) {
        Form().EdtFecProc->SetText(QString::fromUtf8(c.fecha));
        Form().EdtCodProt->SetText(QString::fromUtf8(c.prototipo));
        Elegir(c.empleado);
        Aceptar();
        // The start question comes before validation, so exactly two boxes are seen: the question
        // and the first rule broken.
        EXPECT_EQ(Mensajes(), QStringList({Pregunta, QString::fromUtf8(c.mensaje)})) << c.name;
        EXPECT_FALSE(llamadas.liquidacionTerminada()) << c.name;
        EXPECT_FALSE(Form().gBoSimula) << c.name;
        EsperarEntradasLibres();
    }

    // An active contract missing from the register: its leaving date cannot be read.
    Elegir(SinRegistro);
    Aceptar();
    ASSERT_EQ(Mensajes().size(), 2);
    // The message must name both the contract and the employee, so the user can find the missing
    // register entry.
    EXPECT_TRUE(Mensajes().at(1).contains("000000000501")) << Mensajes().at(1).toStdString();
    EXPECT_TRUE(Mensajes().at(1).contains("4400112233"));
}

TEST_F(RunTest, OptionalTextsThatDoNotConvertEndTheRunQuotingThem)
{
    const struct
    {
        // A pointer to a member lets the table name an edit without a form at hand; it is applied
        // to the form inside the loop, and the edit is emptied afterwards so each case has a
        // single bad text.
        TEdit *TFrmReinpay::*edit;
        const char *texto;
    } casos[] = {
        {&TFrmReinpay::EdtFecLey, "30/13/2024"},
        {&TFrmReinpay::EdtCodConc, "10a"},
        {&TFrmReinpay::Edit1, "7x"},
    };
    Elegir(UnContrato);
    for (const auto &c : casos) {
        (Form().*c.edit)->SetText(QString::fromUtf8(c.texto));
        Aceptar();
        ASSERT_EQ(Mensajes().size(), 2) << c.texto << Mensajes().join("|").toStdString();
        EXPECT_TRUE(Mensajes().at(1).contains(QString::fromUtf8(c.texto))) << Mensajes().at(1).toStdString();
        EXPECT_FALSE(llamadas.liquidacionTerminada()) << c.texto;
        (Form().*c.edit)->SetText(QString());
    }
}

// The element's type and value as the settlement server received them.
struct Elemento
{
    quint16 tipo;
    Variant valor;
};

// The sizes must agree before any index is used. ASSERT_EQ leaves only this function, so the
// calling test carries on. Types are compared apart from texts because an integer 10 and a double
// 10 print alike.
void CompararSolicitud(const QList<Variant> &recibida, const QList<Elemento> &esperada)
{
    ASSERT_EQ(recibida.size(), esperada.size());
    for (int i = 0; i < esperada.size(); ++i) {
        EXPECT_EQ(recibida[i].VarType(), esperada[i].tipo) << "element " << i;
        EXPECT_EQ(VarToStr(recibida[i]), VarToStr(esperada[i].valor)) << "element " << i;
    }
}

TEST_F(RunTest, RequestCarriesEveryElementWithItsType)
{
    using V = Variant;
    const QString consulta = contractQuery(1, 3012345678);
    // The design-time statement is read before the first run. The first request must carry it as
    // its last element, while the second carries the contract query of the run before it.
    const QString disenio = Form().gSqlQryNmContNvo;
    ASSERT_FALSE(disenio.isEmpty());
    // These eight values are the same in both requests and fill positions 5 to 12, right after the
    // five leading elements.
    const auto comunes = [](QList<Elemento> &e) {
        e << Elemento{V::varInteger, V(1)} << Elemento{V::varOleStr, V("REINPAY")} << Elemento{V::varOleStr, V("USR01")}
          << Elemento{V::varOleStr, V(ServerCallLog::maskedText())} << Elemento{V::varOleStr, V("A")}
          << Elemento{V::varOleStr, V("SRVNOMINA")} << Elemento{V::varOleStr, V("DCOM")}
          << Elemento{V::varOleStr, V("10.0.0.7")};
    };

    // Every option set, one settlement option left out.
    TFrmReinpay &f = Form();
    f.RdoGrpLey78->SetItemIndex(0);
    f.EdtFecLey->SetText(QStringLiteral("01/02/2024"));
    f.Edit1->SetText(QStringLiteral("10"));
    f.EdtCodConc->SetText(QStringLiteral("105"));
    f.Chktres->SetChecked(false);
    f.ChckBxSimula->SetChecked(true);
    f.RdoGrpVaca->SetItemIndex(1);
    f.ChkDescarta31->SetChecked(false);
    f.ChkDia30Hab->SetChecked(true);
    f.CBAnterior->SetChecked(true);
    Elegir(UnContrato);
    Aceptar();
    const std::optional<QList<Variant>> primera = llamadas.solicitud();
    ASSERT_TRUE(primera);
    // The second element is a date sent as a plain Double, unlike the fourth and the one next to
    // the end, which keep the date type.
    QList<Elemento> e{{V::varOleStr, V(consulta)},
                      {V::varDouble, V(EncodeDate(2023, 7, 1))},
                      {V::varInteger, V(0)},
                      {V::varDate, V::FromDate(EncodeDate(2024, 2, 1))},
                      {V::varInteger, V(10)}};
    comunes(e);
    // Nine option flags in positions 13 to 21. The one with index 2 is false because Chktres was
    // cleared above.
    for (int i = 0; i < 9; ++i)
        e << Elemento{V::varBoolean, V(i != 2)};
    // The 10 typed in Edit1 appears twice in a request: in position 4 and again in position 30,
    // behind the 105 from EdtCodConc.
    e << Elemento{V::varBoolean, V(true)} << Elemento{V::varInteger, V(1)} << Elemento{V::varInteger, V(1)}
      << Elemento{V::varBoolean, V(false)} << Elemento{V::varBoolean, V(true)} << Elemento{V::varBoolean, V(true)}
      << Elemento{V::varInteger, V(1)} << Elemento{V::varInteger, V(105)} << Elemento{V::varInteger, V(10)}
      << Elemento{V::varDate, V::FromDate(EncodeDate(2024, 3, 15))} << Elemento{V::varOleStr, V(disenio)};
    CompararSolicitud(*primera, e);

    // A company change keeps the statement of that run for the next request; every
    // optional edit empty.
    dialogos->QueueAnswer(IDYES); // the simulation question of the change
    f.SeleccionarEmpresa(QStringLiteral("1"), f.cmbEmpresa);
    f.EdtCodProt->SetText(QStringLiteral("1"));
    f.EdtFecLey->SetText(QString());
    f.Edit1->SetText(QString());
    f.EdtCodConc->SetText(QString());
    f.RdoGrpLey78->SetItemIndex(1);
    // Turns every option box back on, so the nine flags of the second request are all true.
    for (TCheckBox *opcion : f.CasillasOpciones())
        opcion->SetChecked(true);
    f.ChckBxSimula->SetChecked(false);
    f.RdoGrpVaca->SetItemIndex(0);
    f.ChkDescarta31->SetChecked(true);
    f.ChkDia30Hab->SetChecked(false);
    f.CBAnterior->SetChecked(false);
    gStDirIP.clear();
    dialogos->QueueAnswer(IDYES); // the simulation question of the run
    Elegir(UnContrato);
    Aceptar();
    const std::optional<QList<Variant>> segunda = llamadas.solicitud();
    ASSERT_TRUE(segunda);
    // Empty optional edits still send their elements: the date becomes the zero date and the
    // numbers become 0, so later positions do not shift.
    QList<Elemento> s{{V::varOleStr, V(consulta)},
                      {V::varDouble, V(EncodeDate(2023, 7, 1))},
                      {V::varInteger, V(1)},
                      {V::varDate, V::FromDate(0.0)},
                      {V::varInteger, V(0)}};
    comunes(s);
    // The five leading elements plus seven of the common ones put the address at position 12; it
    // is empty here because gStDirIP was cleared before the run.
    s[12] = Elemento{V::varOleStr, V(QString())};
    for (int i = 0; i < 9; ++i)
        s << Elemento{V::varBoolean, V(true)};
    s << Elemento{V::varBoolean, V(false)} << Elemento{V::varInteger, V(1)} << Elemento{V::varInteger, V(0)}
      << Elemento{V::varBoolean, V(true)} << Elemento{V::varBoolean, V(false)} << Elemento{V::varBoolean, V(false)}
      << Elemento{V::varInteger, V(1)} << Elemento{V::varInteger, V(0)} << Elemento{V::varInteger, V(0)}
      << Elemento{V::varDate, V::FromDate(EncodeDate(2024, 3, 15))} << Elemento{V::varOleStr, V(consulta)};
    CompararSolicitud(*segunda, s);
}

TEST_F(RunTest, EmployeeLookupFillsTheFiveEditsAndACancelEmptiesThem)
{
    TFrmReinpay &f = Form();
    // The lookup opens two dialogs in turn, and handlers are used in the order queued: the
    // criteria first, then the list of matches.
    dialogos->QueueModal([](QDialog &criterios) {
        if (auto *nombre = criterios.findChild<QLineEdit *>("NOM_EMPL"))
            nombre->setText("sandra");
        return int(mrOk);
    });
    dialogos->QueueModal([](QDialog &dialog) {
        EXPECT_EQ(Captura->CdsTmp->RecordCount(), 1);
        Captura->BitBtnAceptar->Click();
        // The handler's return value is the dialog's outcome. If the accept click set no result,
        // it counts as a cancel, and the checks on the edits fail.
        return dialog.result() == 0 ? int(mrCancel) : dialog.result();
    });
    QTest::mouseClick(f.VPFCodEmpl->Widget(), Qt::LeftButton);
    EXPECT_EQ(f.VPFCodEmpl->SQL().Items(), employeeLookupLines());
    const QStringList elegido{f.EdtNroCont->Text(), f.EdtCodEmpl->Text(), f.EdtNmbEmpl->Text(), f.EdtApeEmpl->Text(),
                              f.EdtCodInte->Text()};
    EXPECT_EQ(elegido, QStringList({"000000000701", "1020304050", "SANDRA MILENA", "OSPINA CARDENAS", "E006"}));

    dialogos->QueueModal([](QDialog &) { return int(mrOk); });     // the criteria
    dialogos->QueueModal([](QDialog &) { return int(mrCancel); }); // the list
    QTest::mouseClick(f.VPFCodEmpl->Widget(), Qt::LeftButton);
    // Cancelling the list wipes the earlier choice instead of keeping it.
    for (TEdit *edit : {f.EdtNroCont, f.EdtCodEmpl, f.EdtNmbEmpl, f.EdtApeEmpl, f.EdtCodInte})
        EXPECT_EQ(edit->Text(), "");
}

TEST_F(RunTest, FailureWhileTheInputsAreLockedFreesThemOnlyOnceTheWorkerHasEnded)
{
    // Keeps the worker busy when the notice throws, so that unlocking too early would be noticed.
    ServerFaults::setPaceMs(1500);
    dialogos->alAbrir = [](const QString &texto) {
        if (texto == AvisoProgreso)
            throw Exception(QStringLiteral("Ventana no disponible"));
    };
    Elegir(UnContrato);
    Aceptar();
    // The notice is missing from the list because the hook threw before the box was recorded.
    EXPECT_EQ(Mensajes(), QStringList({Pregunta, "Error al ejecutar el procesoVentana no disponible"}));
    // The worker had finished before anything was unlocked: no second run could start
    // over it.
    EXPECT_TRUE(llamadas.liquidacionTerminada());
    EsperarEntradasLibres();
    EXPECT_FALSE(Form().gBoSimula);
}

TEST(NumeroEnSentencia, TextsBecomePlainDigitsOrNothing)
{
    // Spaces and leading zeros go and exponents are written out. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so whole digits must not pass through one; 1e25 does, and shows
    // the double's exact value. The whole text has to be a number within a double's range, so
    // trailing words and 1e999 give nothing.
    const struct
    {
        const char *texto;
        std::optional<QString> digitos;
    } casos[] = {
        {"3012345678", QStringLiteral("3012345678")},
        {" 0079456123 ", QStringLiteral("79456123")},
        {"9007199254740993", QStringLiteral("9007199254740993")},
        {"3.012345678E9", QStringLiteral("3012345678")},
        {"1e25", QStringLiteral("10000000000000000905969664")},
        {"12.5", QStringLiteral("12.5")},
        {"-7", QStringLiteral("-7")},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1 OR 1=1", std::nullopt},
        {"1e999", std::nullopt},
        {"1;DROP TABLE NM_CONTR", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DigitosDeNumero(QString::fromLatin1(c.texto)), c.digitos) << c.texto;
    // The counterpart that takes a double gives plain digits too, without an exponent or a
    // trailing decimal point.
    EXPECT_EQ(DigitosDecimales(1020304050.0), "1020304050");
    EXPECT_EQ(DigitosDecimales(-0.25), "-0.25");
}

} // namespace
