#include "platform/report/MemoryDataSet.h"
#include "platform/report/Report.h"

#include "bench/support/TextDocumentBaseline.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

// A long error list prepared to PDF by the report engine, against QTextDocument
// printing the same rich text (bold codes, every other line shaded) to PDF. The engine
// does more per line (a band, an expression, a highlight condition, page header and
// footer); the goal is to stay within 1.5 times the plain document.

namespace {

constexpr int LineCount = 10000;
// As many lines as the report prints on a page (its band of 6 mm under a header of
// 10 mm and above a footer of 4 mm on Letter paper).
constexpr int LinesPerPage = 41;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_report";
    static char *argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

QString Line(int i)
{
    return QStringLiteral("<b>E%1</b>  El contrato %2 del empleado no tiene salario asignado para el periodo")
        .arg(i % 900 + 100)
        .arg(i);
}

void BM_ReportToPdf(benchmark::State &state)
{
    EnsureApplication();
    TfrxMemoryDataSet rows(QStringLiteral("CdsRptErrores"), {QStringLiteral("TXT_ERRO")});
    for (int i = 1; i <= LineCount; ++i)
        rows.AppendRow({Line(i)});

    TfrxReport report;
    report.AddDataSet(&rows);
    TfrxBand &header = report.Page().AddBand(TfrxBandKind::PageHeader, QStringLiteral("PageHeader1"));
    header.SetHeight(10);
    TfrxMemoView &title = header.AddMemo(QStringLiteral("Memo1"));
    title.SetBounds(0, 0, 150, 5);
    title.SetText(QStringLiteral("Reporte de Inconsistencias"));
    title.SetFont(QStringLiteral("Arial"), 10, true);
    TfrxMemoView &page = header.AddMemo(QStringLiteral("Memo2"));
    page.SetBounds(170, 0, 26, 4);
    page.SetText(QStringLiteral("Página: [Page#]"));
    TfrxBand &band = report.Page().AddBand(TfrxBandKind::MasterData, QStringLiteral("MasterData1"));
    band.SetHeight(6);
    band.SetStretched(true);
    band.SetAllowSplit(true);
    band.SetDataSet(&rows);
    TfrxMemoView &memo = band.AddMemo(QStringLiteral("Memo3"));
    memo.SetBounds(0, 1, 195.9, 5);
    memo.SetText(QStringLiteral("[CdsRptErrores.\"TXT_ERRO\"]"));
    memo.SetAllowHTMLTags(true);
    memo.SetStretchMode(TfrxStretchMode::smActualHeight);
    memo.SetHighlight({QStringLiteral("(<LINE> MOD 2)<>0"), 15329769});
    TfrxBand &footer = report.Page().AddBand(TfrxBandKind::PageFooter, QStringLiteral("PageFooter1"));
    footer.SetHeight(4);
    TfrxMemoView &signature = footer.AddMemo(QStringLiteral("Memo4"));
    signature.SetBounds(110, 0, 50, 4);
    signature.SetText(QStringLiteral("Varnel by Marbeth"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state)
        report.PrepareToPdf(path);
    state.counters["pages"] = report.PreparedPageCount();
}

void BM_TextDocumentToPdf(benchmark::State &state)
{
    EnsureApplication();
    RunTextDocumentToPdf(state, LineCount, LinesPerPage, Line);
}

} // namespace

BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_TextDocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();
