// One settlement run as the user sees it: from the first question to the result
// message, the progress read on request, and the error report of the last run.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"
#include "settlement/UEstProc.h"

#include "library/UGnLibre.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/Gauge.h"
#include "platform/hostlib/HostSession.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/TabSheet.h"
#include "platform/vcl/Windows.h"

#include <memory>
#include <vector>

namespace {

const QString TituloProceso = QStringLiteral("Liquidación por Reintegro");
const QString ProgramaProceso = QStringLiteral("VReinpay");
const QString PrefijoErrorProceso = QStringLiteral("Error al ejecutar el proceso");
const QString TiempoTotal = QStringLiteral("Tiempo Total Liquidación :");

// The wait for the worker looks at it once a second, handling the window messages in
// between, so the window stays alive while the thread sleeps.
constexpr unsigned EsperaTrabajador = 1000;
// The unload's wait for given-up workers has no window to keep alive: it looks often.
constexpr unsigned EsperaAbandonado = 20;

// Workers given up by failed runs, still settling on the server or ended; an ended one
// goes when the next is given up, the rest when the module is unloaded.
std::vector<std::unique_ptr<TThLiquidador>> &TrabajadoresAbandonados()
{
    static std::vector<std::unique_ptr<TThLiquidador>> trabajadores;
    return trabajadores;
}

void GuardarAbandonado(std::unique_ptr<TThLiquidador> hilo)
{
    auto &trabajadores = TrabajadoresAbandonados();
    std::erase_if(trabajadores, [](const std::unique_ptr<TThLiquidador> &t) { return t->Finished(); });
    trabajadores.push_back(std::move(hilo));
}

// The worker of one run, started at once with its own copy of the request. It is
// released exactly once: by the run, once the result has been taken, or, when the run
// ends on an error, handed over with its termination request to the module's list of
// given-up workers.
class TTrabajadorDeCorrida
{
public:
    explicit TTrabajadorDeCorrida(const Variant &solicitud)
        : FHilo(TThread::Create<TThLiquidador>(true))
    {
        FHilo->SetPriority(tpHigher);
        FHilo->SetDataIn(solicitud);
        FHilo->Start();
    }
    ~TTrabajadorDeCorrida() { Abandonar(); }

    TTrabajadorDeCorrida(const TTrabajadorDeCorrida &) = delete;
    TTrabajadorDeCorrida &operator=(const TTrabajadorDeCorrida &) = delete;

    const TThLiquidador &Hilo() const { return *FHilo; }

    void Liberar() { FHilo.reset(); }

    void Abandonar()
    {
        if (!FHilo)
            return;
        if (!FHilo->Started()) {
            FHilo.reset();
            return;
        }
        FHilo->Terminate();
        GuardarAbandonado(std::move(FHilo));
    }

private:
    std::unique_ptr<TThLiquidador> FHilo;
};

// Marks the form as running a settlement for as long as the run's handler lasts.
class TMarcaCorrida
{
public:
    explicit TMarcaCorrida(bool &enCurso) : FEnCurso(enCurso) { FEnCurso = true; }
    ~TMarcaCorrida() { FEnCurso = false; }
    TMarcaCorrida(const TMarcaCorrida &) = delete;
    TMarcaCorrida &operator=(const TMarcaCorrida &) = delete;

private:
    bool &FEnCurso;
};

struct TResultadoCorrida
{
    QString menError;
    int resultado = 0;
    QString tiempo;
};

} // namespace

void TFrmReinpay::BitBtnAceptaClick(TComponent *sender)
{
    Q_UNUSED(sender);
    // A press that reaches the form while its run waits starts nothing.
    if (FBoCorridaEnCurso)
        return;
    const TMarcaCorrida enCurso(FBoCorridaEnCurso);

    // 1. to 3. The lists of the last run go, after the simulation question.
    DtmGnLibre->InicLog();
    VerificarSimulacion();
    DtmGnLibre->LimpiarLogErrores(DCOMCnction, qint16(Application->Tag()), gInSessionID, gStCodiUsua,
                                  ProgramaProceso);

    // 4. and 5. The employee's contracts, then the user's go-ahead.
    AbrirQryEmpleado();
    if (Application->MessageBox(QStringLiteral("Desea Iniciar la Liquidación por Reintegro ?"), TituloProceso,
                                MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;

    // 6. to 8. Checked entries, the day the employee rejoins and the request for the server.
    ValidarDatos();
    const SClientDataSet &contratos = *DtmReinpay->QryNmContr;
    gDtFecInicReinc = FechaIniciReincorporacion(contratos.FieldByName(QStringLiteral("nro_cont"))->AsString(),
                                                contratos.FieldByName(QStringLiteral("cod_empl"))->AsFloat())
                      + 1.0;
    const Variant solicitud = ArmarDataIn();

    // 9. From here the settlement runs on the server.
    TTrabajadorDeCorrida trabajador(solicitud);
    try {
        EsperarLiquidacion(trabajador.Hilo());
    } catch (const std::exception &error) {
        // The controls never stay locked over a worker that has been given up.
        if (FBoEntradasBloqueadas) {
            EsperarTrabajador(trabajador.Hilo());
            DesbloquearEntradas();
        }
        trabajador.Abandonar();
        throw Exception(PrefijoErrorProceso + ExceptionMessage(error));
    }

    // 19. and 20. The worker goes, and the simulation choice is kept.
    trabajador.Liberar();
    gBoSimula = ChckBxSimula->Checked();
}

// Steps 10 to 18: from the start time to the result message.
void TFrmReinpay::EsperarLiquidacion(const TThLiquidador &trabajador)
{
    // 10. and 11. The server's start time, and the progress display reset.
    gDtHorInic = DispInvoke(DCOMCnction->AppServer(), QStringLiteral("BuscarFechaServidor"), {}).AsDouble();
    IniciarEstadoProceso(GgePorProc, DtmReinpay->QryNmContr->RecordCount(), LblNomEmpl, LblEllapsed,
                         LblItemActual, nullptr, false);

    // 12. The progress tab comes forward; the buttons and inputs lock.
    TbsGrdProgreso->SetTabVisible(true);
    BitBtnError->SetEnabled(false);
    BitBtnAcepta->SetEnabled(false);
    BloquearEntradas();
    Application->ProcessMessages();
    PageControl1->SetActivePage(TbsGrdProgreso);

    // 13. The worker goes on while the user reads this.
    Application->MessageBox(QStringLiteral("Podrá consultar el estado del proceso en la pestaña \"Estadísticas del "
                                           "Proceso\".")
                                + QLatin1Char('\r')
                                + QStringLiteral("Una vez terminado el proceso se indicará la finalización del mismo."),
                            TituloProceso, MB_OK | MB_ICONINFORMATION);

    // 14. and 15. Wait for the worker, then free the inputs.
    EsperarTrabajador(trabajador);
    DesbloquearEntradas();

    // 16. What the worker reports back.
    const TResultadoCorrida fin{trabajador.MenError(), trabajador.Resultado(), trabajador.TimeLapsed()};

    // 17. and 18. An error is logged and the outcome shown; the error list is offered after a failure.
    if (fin.resultado != 0 || !fin.menError.isEmpty()) {
        if (!fin.menError.isEmpty())
            DtmGnLibre->GrabarLogQ2Cli(fin.menError);
        Application->MessageBox(TiempoTotal + fin.tiempo + QLatin1Char('\r')
                                    + QStringLiteral("Proceso Terminado con Errores. Ver Detalle."),
                                TituloProceso, MB_OK | MB_ICONERROR);
    } else {
        Application->MessageBox(TiempoTotal + fin.tiempo + QLatin1Char('\r')
                                    + QStringLiteral("Proceso Terminado Exitosamente."),
                                TituloProceso, MB_OK | MB_ICONINFORMATION);
    }
    BitBtnError->SetEnabled(fin.resultado != 0);
    Application->ProcessMessages();
}

void LiberarTrabajadoresAbandonados()
{
    auto &trabajadores = TrabajadoresAbandonados();
    for (const std::unique_ptr<TThLiquidador> &trabajador : trabajadores) {
        while (!trabajador->Finished()) {
            Sleep(EsperaAbandonado);
            Application->ProcessMessages();
        }
    }
    trabajadores.clear();
}

void TFrmReinpay::EsperarTrabajador(const TThLiquidador &trabajador)
{
    while (!trabajador.Finished()) {
        Sleep(EsperaTrabajador);
        Application->ProcessMessages();
    }
}

// While the worker runs nothing may start a second run or pull the company from under
// this one: the inputs and the company combo are locked.
void TFrmReinpay::BloquearEntradas()
{
    HabilitarOpciones(false);
    FBoEmpresaHabilitada = cmbEmpresa->Enabled();
    cmbEmpresa->SetEnabled(false);
    FBoEntradasBloqueadas = true;
}

// Step 15. The progress tab hides and the inputs come back as they were.
void TFrmReinpay::DesbloquearEntradas()
{
    DetenerEstadoProceso();
    TbsGrdProgreso->SetTabVisible(false);
    BitBtnAcepta->SetEnabled(true);
    HabilitarOpciones(true);
    cmbEmpresa->SetEnabled(FBoEmpresaHabilitada);
    FBoEntradasBloqueadas = false;
    Application->ProcessMessages();
}

void TFrmReinpay::BitBtnActualizarClick(TComponent *sender)
{
    Q_UNUSED(sender);
    ActualizarEstadoProceso(DCOMCnction, qint16(Application->Tag()), gInSessionID, GgePorProc, LblNomEmpl,
                            LblEllapsed, LblItemActual, gDtHorInic, nullptr);
}

void TFrmReinpay::BitBtnErrorClick(TComponent *sender)
{
    Q_UNUSED(sender);
    DtmGnLibre->gStCodProg = gStNombProg;
    DtmGnLibre->gStCodUsua = gStCodiUsua;
    DtmGnLibre->gSmCodigoEmpresa = qint16(Application->Tag());
    DtmGnLibre->gStTituloRpt = QStringLiteral("Reporte de Inconsistencias Liquidador por Reintegro.");
    DtmGnLibre->GenerarRptError(gInSessionID, DtmReinpay->QryGnEmpre, false);
}

bool TFrmReinpay::CorridaEnCurso() const
{
    return FBoCorridaEnCurso;
}
