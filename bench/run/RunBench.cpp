// One whole settlement run of the process form, from the press of the accept button to
// the result message, against the in-process stand-in servers answering at once,
// beside its baseline: the worker's remote call alone (its own session, the settlement
// call with the same request, the session closed). The run waits for its worker in
// steps of one second, as specified; the counters split a run into that wait and the
// form's own work around it. Every case reports the CPU time of all threads.

#include "tests/settlement/ProcessModule.h"
#include "tests/support/SettlementRequest.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/BitBtn.h"
#include "platform/vcl/Edit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString Aviso = QStringLiteral("Podrá consultar");
const QString Resultado = QStringLiteral("Tiempo Total");
const QString Empleado = QStringLiteral("3012345678");

// The boxes of the run answered at once; the moments the notice and the result open
// are kept, so a run splits into its wait and the rest.
class DialogosMedidos : public TScriptedDialogService
{
public:
    int MessageBox(const QString &text, const QString &caption, int flags) override
    {
        if (text.startsWith(Aviso))
            aviso = reloj.nsecsElapsed();
        else if (text.startsWith(Resultado))
            resultado = reloj.nsecsElapsed();
        return TScriptedDialogService::MessageBox(text, caption, flags);
    }
    QElapsedTimer reloj;
    qint64 aviso = 0;
    qint64 resultado = 0;
};

struct Modulo
{
    Modulo()
    {
        module.create();
        auto service = std::make_unique<DialogosMedidos>();
        dialogos = service.get();
        Application->SetDialogService(std::move(service));
        TFrmReinpay &f = module.form();
        f.EdtFecProc->SetText(QStringLiteral("15/03/2024"));
        f.EdtCodProt->SetText(QStringLiteral("1"));
        f.EdtCodEmpl->SetText(Empleado);
    }

    ProcessModule module;
    DialogosMedidos *dialogos = nullptr;
};

Modulo *gModulo = nullptr;

void WholeRun(benchmark::State &state)
{
    TFrmReinpay &f = gModulo->module.form();
    DialogosMedidos &d = *gModulo->dialogos;
    double espera = 0;
    double propio = 0;
    for (auto _ : state) {
        d.ClearCalls();
        d.reloj.start();
        f.BitBtnAceptaClick(f.BitBtnAcepta);
        const qint64 total = d.reloj.nsecsElapsed();
        if (d.Calls().size() != 3 || !d.Calls().back().Text.endsWith(QLatin1String("Exitosamente."))) {
            state.SkipWithError("the run did not end in success");
            break;
        }
        espera += double(d.resultado - d.aviso) / 1e6;
        propio += double(total - (d.resultado - d.aviso)) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["wait_ms"] = espera / n;
    state.counters["own_ms"] = propio / n;
}
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->MeasureProcessCPUTime();

void WorkerRemoteCallAlone(benchmark::State &state)
{
    const Variant solicitud = settlementRequest(1, Empleado.toLongLong(), gStPassUsua, gInSessionID);
    for (auto _ : state) {
        std::unique_ptr<TThLiquidador> hilo(TThread::Create<TThLiquidador>(true));
        hilo->SetDataIn(solicitud);
        hilo->Start();
        hilo->WaitFor();
        if (hilo->Resultado() != 0 || !hilo->MenError().isEmpty()) {
            state.SkipWithError(qPrintable(hilo->MenError()));
            break;
        }
    }
}
BENCHMARK(WorkerRemoteCallAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Modulo modulo;
        gModulo = &modulo;
        benchmark::RunSpecifiedBenchmarks();
        gModulo = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
