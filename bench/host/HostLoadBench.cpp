// The host's load of CReinpay.qmod through VOpLoadDllW, from the call to the returned
// window handle, against its baseline: a bare Qt program making and showing one empty
// window of the process window's size. The login's key derivation on the settlement
// server, part of every load, is measured alone beside them. Time is measured in this process, a load and
// an unload per iteration (the unload outside the clock); peak memory is that of a
// fresh process of each kind, this program started again to do only the one thing.
// Every case reports the CPU time of all threads.

#include "bench/support/ProcessMemory.h"
#include "host/CReinpayExports.h"
#include "tests/support/SettlementServerFolder.h"

#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/ComObj.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace {

// The size of the process window as the load leaves it.
constexpr int Width = 682;
constexpr int Height = 461;

struct TModule
{
    TModule()
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/CReinpay.qmod");
        handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            std::fprintf(stderr, "%s\n", dlerror());
        load = reinterpret_cast<TVOpLoadDllW *>(dlsym(handle, "VOpLoadDllW"));
        unload = reinterpret_cast<TVOpUnLoadDll *>(dlsym(handle, "VOpUnLoadDll"));
    }
    void *handle = nullptr;
    TVOpLoadDllW *load = nullptr;
    TVOpUnLoadDll *unload = nullptr;
};

// The host's side: its settings folder and settlement user, its session, its dialogs.
struct THost
{
    THost()
    {
        Application->SetDialogService(std::make_unique<TScriptedDialogService>());
        Application->SetTag(1);
        gStCodiUsua = SettlementServerFolder::user();
        gStPassUsua = folder.password();
        gStTipoUsuario = QStringLiteral("A");
        gStCodiEmpr = QStringLiteral("1");
        gStDirIP = QStringLiteral("127.0.0.1");
        gStParPerIns = QStringLiteral("S");
        gInSessionID = 1;
    }
    ~THost() { Application->SetDialogService(nullptr); }

    HWND Load()
    {
        const auto text = [](const QString &value) { return reinterpret_cast<const char16_t *>(value.utf16()); };
        const QString user = SettlementServerFolder::user();
        return module.load(0x2a, u"DCOM", u"REINPAY", u"SRVNOMINA", text(user), text(folder.password()), u"1",
                           u"NOMINA \"AND COD_EMPR = 1\"", u"1.0.0;2026-12-27");
    }

    TComApartment apartment;
    SettlementServerFolder folder;
    TModule module;
};

HWND ShowEmptyWindow(std::unique_ptr<QWidget> &window)
{
    window = std::make_unique<QWidget>();
    window->resize(Width, Height);
    window->show();
    QCoreApplication::processEvents();
    return HWND(window->winId() != 0);
}

void LoadToHandle(benchmark::State &state)
{
    THost host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.Load());
        state.PauseTiming();
        host.module.unload();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadToHandle)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void EmptyWindowBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<QWidget> window;
        benchmark::DoNotOptimize(ShowEmptyWindow(window));
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(EmptyWindowBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// What the load cannot do without: the settlement server checks the login by deriving
// the key of the password (PBKDF2), which dominates the load's time.
void LoginKeyDerivationAlone(benchmark::State &state)
{
    const QByteArray salt(SettlementUsers::SaltBytes, '\x5a');
    for (auto _ : state)
        benchmark::DoNotOptimize(SettlementUsers::deriveKey(QStringLiteral("secret"), salt, SettlementUsers::Iterations));
}
BENCHMARK(LoginKeyDerivationAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The peak resident memory, in MB, of this program started again to do one thing.
double PeakOfFreshProcess(const char *what)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--only=") + QLatin1String(what)});
    child.waitForFinished(120000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

void PeakMemoryAfterLoad(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["peak_MB"] = PeakOfFreshProcess("load");
}
BENCHMARK(PeakMemoryAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void PeakMemoryEmptyWindowBaseline(benchmark::State &state)
{
    for (auto _ : state)
        state.counters["peak_MB"] = PeakOfFreshProcess("window");
}
BENCHMARK(PeakMemoryEmptyWindowBaseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The child: one load, or one empty window, then its peak in MB on standard output.
int RunOnly(const QByteArray &what)
{
    std::unique_ptr<QWidget> window;
    std::unique_ptr<THost> host;
    if (what == "load") {
        host = std::make_unique<THost>();
        host->Load();
    } else {
        ShowEmptyWindow(window);
    }
    std::printf("%.3f\n", double(ProcessMemory::Now().Peak) / (1024.0 * 1024.0));
    if (host)
        host->module.unload();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TApplication::Create();
    int result = 0;
    if (argc == 2 && QByteArray(argv[1]).startsWith("--only=")) {
        result = RunOnly(QByteArray(argv[1]).mid(7));
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    TApplication::Destroy();
    return result;
}
