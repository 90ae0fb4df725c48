// Opening a remote client data set through its provider and XML data packet against
// reading the same rows with QSqlQuery, and a case-insensitive partial Locate against
// a plain scan of the column.

#include "bench/support/BenchDatabase.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/ProviderRegistry.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SqlResultReader.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// BENCH_DATA_ROWS sets a smaller count, for runs under a profiler.
int RowsToRead()
{
    const int rows = qEnvironmentVariableIntValue("BENCH_DATA_ROWS");
    return rows > 0 ? rows : 100000;
}

const int RowCount = RowsToRead();
const QString Connection = QStringLiteral("bench.data");
const QString Select = QStringLiteral("SELECT COD_EMPR, NRO_CONT, NOM_EMPL, SUE_BASI, FEC_INGR FROM NM_CONTR");

QSqlDatabase Database()
{
    return QSqlDatabase::database(Connection, false);
}

void CreateRows(const QString &file)
{
    CreateBenchTable(Connection, file,
                     QStringLiteral("CREATE TABLE NM_CONTR (COD_EMPR SMALLINT, NRO_CONT CHAR(12), NOM_EMPL VARCHAR(40),"
                                    " SUE_BASI NUMERIC(15,2), FEC_INGR DATETIME)"),
                     QStringLiteral("INSERT INTO NM_CONTR VALUES (?, ?, ?, ?, ?)"), RowCount, [](int i) {
                         return QVariantList{
                             1 + i % 3,
                             QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')),
                             QStringLiteral("EMPLEADO %1 APELLIDO").arg(i),
                             1000000.0 + i * 0.5,
                             QStringLiteral("2015-03-%1T00:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                         };
                     });
}

void OpenRemoteDataSet(benchmark::State &state)
{
    TBenchConnection connection(Connection, TSqlProvider(QStringLiteral("DtsPNmContr"), Select, 0));
    for (auto _ : state) {
        SClientDataSet qry(nullptr);
        qry.SetRemoteServer(&connection);
        qry.SetProviderName(QStringLiteral("DtsPNmContr"));
        qry.Open();
        if (qry.RecordCount() != RowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(qry.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(OpenRemoteDataSet)->Unit(benchmark::kMillisecond);

void ReadWithQSqlQuery(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(Database());
        query.setForwardOnly(true);
        query.exec(Select);
        std::vector<std::vector<QVariant>> rows;
        while (query.next()) {
            std::vector<QVariant> row(5);
            for (int i = 0; i < 5; ++i)
                row[size_t(i)] = query.value(i);
            rows.push_back(std::move(row));
        }
        if (rows.size() != size_t(RowCount))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(ReadWithQSqlQuery)->Unit(benchmark::kMillisecond);

// The parts of the remote opening, to see where its time goes.
void ProviderAnswer(benchmark::State &state)
{
    const TSqlProvider provider(QStringLiteral("DtsPNmContr"), Select, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetRecords(Database(), QString(), TParams()));
}
BENCHMARK(ProviderAnswer)->Unit(benchmark::kMillisecond);

void ReadResultRows(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(Database());
        query.setForwardOnly(true);
        query.exec(Select);
        benchmark::DoNotOptimize(TSqlResultReader::ReadAll(query).Records.size());
    }
}
BENCHMARK(ReadResultRows)->Unit(benchmark::kMillisecond);

void ReadPacket(benchmark::State &state)
{
    const QString packet = TSqlProvider(QStringLiteral("DtsPNmContr"), Select, 0).GetRecords(Database(), QString(), TParams());
    for (auto _ : state)
        benchmark::DoNotOptimize(TDataPacket::Read(packet).Records.size());
}
BENCHMARK(ReadPacket)->Unit(benchmark::kMillisecond);

const QString LastName = QStringLiteral("empleado 99999 a");

void LocateCaseInsensitivePartial(benchmark::State &state)
{
    TClientDataSet cds(nullptr);
    cds.FieldDefs().Add(QStringLiteral("NOM_EMPL"), ftString, 40);
    cds.CreateDataSet();
    cds.DisableControls();
    for (int i = 0; i < RowCount; ++i) {
        cds.Append();
        cds.FieldByName(QStringLiteral("NOM_EMPL"))->SetAsString(QStringLiteral("EMPLEADO %1 APELLIDO").arg(i));
        cds.Post();
    }
    for (auto _ : state) {
        const bool found = cds.Locate(QStringLiteral("NOM_EMPL"), Variant(LastName), loCaseInsensitive | loPartialKey);
        if (!found)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(LocateCaseInsensitivePartial)->Unit(benchmark::kMillisecond);

void ScanColumn(benchmark::State &state)
{
    std::vector<QString> column;
    for (int i = 0; i < RowCount; ++i)
        column.push_back(QStringLiteral("EMPLEADO %1 APELLIDO").arg(i));
    for (auto _ : state) {
        int found = -1;
        for (size_t i = 0; i < column.size(); ++i) {
            if (column[i].startsWith(LastName, Qt::CaseInsensitive)) {
                found = int(i);
                break;
            }
        }
        if (found < 0)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ScanColumn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    CreateRows(folder.filePath(QStringLiteral("bench.db")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
