#include "library/UGnLibre.h"

#include "platform/data/Param.h"
#include "platform/data/SClientDataSet.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/report/Report.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include "bench/support/TextDocumentBaseline.h"
#include "tests/support/DemoDatabaseFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

// The general library's error report of a 10,000-line error list, asked for as the
// error button asks for it (company row and log rows through the module server's
// stand-in, the whole layout, the preview answered by writing the pages to PDF),
// against QTextDocument printing the same rich text to PDF. Goal: at most 1.5 times.

namespace {

constexpr int LineCount = 10000;
constexpr qint16 Empresa = 1;
constexpr qint32 SesionSinFilas = 9999;

// As many lines as the error report prints on a page.
constexpr int LinesPerPage = 38;

QString Codigo(int i)
{
    return QStringLiteral("E%1").arg(i % 900 + 100);
}

QString Mensaje(int i)
{
    return QStringLiteral("El contrato %1 del empleado no tiene salario asignado para el periodo").arg(i);
}


void BM_GenerarRptErrorToPdf(benchmark::State &state)
{
    // A settings folder of the benchmark's own, where the module server keeps its database.
    const DemoDatabaseFolder carpeta;
    TComApartment apartment;
    SDCOMConnection connection(nullptr);
    connection.SetServerNameProperty(QStringLiteral("VReinpay.VReinpayDmr"));
    connection.Open();
    SClientDataSet company(nullptr);
    company.SetName(QStringLiteral("QryGnEmpre"));
    company.SetProviderName(QStringLiteral("DtsPGnEmpre"));
    company.SetRemoteServer(&connection);
    company.Params().CreateParam(ftSmallint, QStringLiteral("PSMCOD_EMPR"), ptInput).SetAsSmallInt(Empresa);
    company.Open();

    TDtmGnLibre lib(nullptr);
    lib.gStCodProg = QStringLiteral("VReinpay");
    lib.gStCodUsua = QStringLiteral("ADMIN");
    lib.gSmCodigoEmpresa = Empresa;
    lib.gStTituloRpt = QStringLiteral("Reporte de Inconsistencias Liquidador por Reintegro.");
    lib.InicLog();
    for (int i = 1; i <= LineCount; ++i)
        lib.GrabarLogCli(Variant(Codigo(i)), Mensaje(i));

    auto scripted = std::make_unique<TScriptedDialogService>();
    TScriptedDialogService *service = scripted.get();
    Application->SetDialogService(std::move(scripted));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        service->QueueModal([&](QDialog &) {
            lib.RptErrores->ExportToPdf(path);
            return int(QDialog::Rejected);
        });
        lib.GenerarRptError(SesionSinFilas, &company, false);
    }
    state.counters["pages"] = lib.RptErrores->PreparedPageCount();
    Application->SetDialogService(nullptr);
}

void BM_TextDocumentToPdf(benchmark::State &state)
{
    RunTextDocumentToPdf(state, LineCount, LinesPerPage, [](int i) {
        return QStringLiteral("<b>%1</b>  %2").arg(Codigo(i), Mensaje(i));
    });
}

} // namespace

BENCHMARK(BM_GenerarRptErrorToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TextDocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

// The application lives on main's stack, so that it is gone before the process's exit
// routines (QtSql's among them) run.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TApplication::Create();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TApplication::Destroy();
    return 0;
}
