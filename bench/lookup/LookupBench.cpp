// The lookup dialog over 100,000 employee rows opened through the provider: opening it
// with every row listed, and keystrokes of the incremental search (one more letter, the
// first after another column was chosen, one with the window repainted) against a plain
// scan of the same column folded once. Every case reports the CPU time of all threads.

#include "bench/support/BenchDatabase.h"

#include "library/DLLUFORM.h"

#include "platform/data/ProviderRegistry.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/VPField.h"
#include "platform/hostlib/VnCmbCodigo.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int RowCount = 100000;
const QString Connection = QStringLiteral("bench.lookup");
// Near the end of the list, so that a search walks almost every row.
const QString Target = QStringLiteral("empleado 99998 ");

QString EmployeeName(int i)
{
    return QStringLiteral("EMPLEADO %1 APELLIDO").arg(i);
}

void CreateEmployees(const QString &file)
{
    CreateBenchTable(Connection, file,
                     QStringLiteral("CREATE TABLE BI_EMPLE (COD_EMPR SMALLINT, COD_EMPL NUMERIC(15,0),"
                                    " NOM_EMPL VARCHAR(40), APE_EMPL VARCHAR(40), COD_INTE VARCHAR(15))"),
                     QStringLiteral("INSERT INTO BI_EMPLE VALUES (1, ?, ?, ?, ?)"), RowCount, [](int i) {
                         return QVariantList{
                             3000000000.0 + i,
                             EmployeeName(i),
                             QStringLiteral("APELLIDO %1").arg(i),
                             QStringLiteral("E%1").arg(i),
                         };
                     });
}

// One lookup button over every employee, the rows listed at once.
struct Lookup
{
    Lookup()
    {
        TApplication::Create();
        auto service = std::make_unique<TScriptedDialogService>();
        Dialogs = service.get();
        Application->SetDialogService(std::move(service));
        Application->CreateForm(Captura);
        Button = new TVPField(Application);
        Button->SetRemoteServer(&Server);
        Button->SQL().Add(QStringLiteral("SELECT COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE"));
        Button->SQL().Add(QStringLiteral("FROM BI_EMPLE"));
        Button->SQL().Add(QStringLiteral("WHERE COD_EMPR = 1"));
        Button->Variables().Add(QStringLiteral("COD_EMPL"));
        Button->SetTag(0);
    }
    ~Lookup()
    {
        TApplication::Destroy();
        Captura = nullptr;
    }

    // Runs the lookup; the step works on the window, which then closes.
    bool Run(const std::function<void(TCaptura &, QDialog &)> &step)
    {
        Dialogs->QueueModal([&step](QDialog &dialog) {
            step(*Captura, dialog);
            return int(mrCancel);
        });
        return EjecutarCapturaLupa(Button);
    }

    // The module server's free-statement provider, in process.
    TBenchConnection Server{Connection, TSqlProvider(QStringLiteral("DtsPTemporal"), QString(), poAllowCommandText)};
    TScriptedDialogService *Dialogs = nullptr;
    TVPField *Button = nullptr;
};

void OpenLookup(benchmark::State &state)
{
    Lookup lookup;
    for (auto _ : state) {
        int rows = 0;
        lookup.Run([&rows](TCaptura &captura, QDialog &) { rows = captura.CdsTmp->RecordCount(); });
        if (rows != RowCount)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(OpenLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One key into the search edit, typed as the keyboard sends it: a letter, then its
// removal, each a search of its own near the end of the list. With `repaint` the window
// is shown and its events are processed after each key, as a person sees the row move.
void Keystrokes(benchmark::State &state, bool repaint)
{
    Lookup lookup;
    lookup.Run([&state, repaint](TCaptura &captura, QDialog &dialog) {
        if (repaint) {
            dialog.show();
            QCoreApplication::processEvents();
        }
        captura.CmbCampos->SeleccionarCodigo(QStringLiteral("NOM_EMPL"));
        captura.edtBusqueda->SetText(Target);
        QWidget *edit = captura.edtBusqueda->Widget();
        bool typed = false;
        for (auto _ : state) {
            QKeyEvent key = typed ? QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"))
                                  : QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(edit, &key);
            if (repaint)
                QCoreApplication::processEvents();
            typed = !typed;
            if (captura.CdsTmp->RecNo() != RowCount - 1)
                state.SkipWithError("the search did not reach the row");
        }
        dialog.hide();
    });
}

void SearchKeystroke(benchmark::State &state)
{
    Keystrokes(state, false);
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void SearchKeystrokeRepainted(benchmark::State &state)
{
    Keystrokes(state, true);
}
BENCHMARK(SearchKeystrokeRepainted)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The first key after another column was chosen (the choice itself untimed): a letter
// no row begins with, so that the search walks every row of the column.
void FirstKeystrokeOnAColumn(benchmark::State &state)
{
    Lookup lookup;
    lookup.Run([&state](TCaptura &captura, QDialog &) {
        QWidget *edit = captura.edtBusqueda->Widget();
        bool surnames = false;
        for (auto _ : state) {
            state.PauseTiming();
            captura.CmbCampos->SeleccionarCodigo(surnames ? QStringLiteral("APE_EMPL") : QStringLiteral("NOM_EMPL"));
            captura.CmbCamposClick(captura.CmbCampos);
            state.ResumeTiming();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(edit, &key);
            surnames = !surnames;
        }
    });
}
BENCHMARK(FirstKeystrokeOnAColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Choosing another column, which gathers its texts for the search.
void ChooseAColumn(benchmark::State &state)
{
    Lookup lookup;
    lookup.Run([&state](TCaptura &captura, QDialog &) {
        bool surnames = false;
        for (auto _ : state) {
            captura.CmbCampos->SeleccionarCodigo(surnames ? QStringLiteral("APE_EMPL") : QStringLiteral("NOM_EMPL"));
            captura.CmbCamposClick(captura.CmbCampos);
            surnames = !surnames;
        }
    });
}
BENCHMARK(ChooseAColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The floor: the same column as texts folded once, scanned for the first that begins
// with the typed text, folded as it is typed.
void ScanColumn(benchmark::State &state)
{
    std::vector<QString> column;
    column.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i)
        column.push_back(EmployeeName(i).toCaseFolded());
    bool typed = false;
    for (auto _ : state) {
        const QString text = (typed ? Target : Target + QLatin1Char('a')).toCaseFolded();
        typed = !typed;
        int found = -1;
        for (size_t i = 0; i < column.size(); ++i) {
            if (column[i].startsWith(text)) {
                found = int(i);
                break;
            }
        }
        if (found != RowCount - 2)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ScanColumn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    CreateEmployees(folder.filePath(QStringLiteral("bench.db")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
