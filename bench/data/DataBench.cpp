// Opening a remote client data set through its provider and XML data packet against
// reading the same rows with QSqlQuery, and a case-insensitive partial Locate on the
// opened data set against a plain scan of the same column. Every case reports the CPU
// time of all the process's threads beside the wall time, at 10k, 100k and 1M rows.

#include "bench/support/BenchDatabase.h"
#include "bench/support/ProcessMemory.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FoldedKeyColumn.h"
#include "platform/data/ProviderRegistry.h"
#include "platform/data/SClientDataSet.h"
#include "platform/data/SqlResultReader.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// BENCH_DATA_ROWS runs one smaller count alone, for runs under a profiler.
std::vector<int> RowCounts()
{
    const int rows = qEnvironmentVariableIntValue("BENCH_DATA_ROWS");
    if (rows > 0)
        return {rows};
    return {10000, 100000, 1000000};
}

const std::vector<int> Counts = RowCounts();
const QString Connection = QStringLiteral("bench.data");
const QString Provider = QStringLiteral("DtsPNmContr");

QSqlDatabase Database()
{
    return QSqlDatabase::database(Connection, false);
}

// The first `rows` rows of the table.
QString Select(int rows)
{
    return QStringLiteral("SELECT COD_EMPR, NRO_CONT, NOM_EMPL, SUE_BASI, FEC_INGR FROM NM_CONTR WHERE ROWID <= %1")
        .arg(rows);
}

QString EmployeeName(int i)
{
    return QStringLiteral("EMPLEADO %1 APELLIDO").arg(i);
}

// The partial key of the last of `rows` rows, in other letter case.
QString LastNameKey(int rows)
{
    return QStringLiteral("empleado %1 a").arg(rows - 1);
}

void CreateRows(const QString &file)
{
    CreateBenchTable(Connection, file,
                     QStringLiteral("CREATE TABLE NM_CONTR (COD_EMPR SMALLINT, NRO_CONT CHAR(12), NOM_EMPL VARCHAR(40),"
                                    " SUE_BASI NUMERIC(15,2), FEC_INGR DATETIME)"),
                     QStringLiteral("INSERT INTO NM_CONTR VALUES (?, ?, ?, ?, ?)"), Counts.back(), [](int i) {
                         return QVariantList{
                             1 + i % 3,
                             QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')),
                             EmployeeName(i),
                             1000000.0 + i * 0.5,
                             QStringLiteral("2015-03-%1T00:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                         };
                     });
}

// A client data set opened through the provider, as the module opens its queries.
struct RemoteDataSet
{
    explicit RemoteDataSet(int rows)
        : Server(Connection, TSqlProvider(Provider, Select(rows), 0))
    {
        Rows.SetRemoteServer(&Server);
        Rows.SetProviderName(Provider);
        Rows.Open();
    }

    TBenchConnection Server;
    SClientDataSet Rows{nullptr};
};

using Table = std::vector<std::vector<QVariant>>;

// The floor of an opening: the rows as QSqlQuery hands them out, each value kept.
std::unique_ptr<Table> ReadTable(int rows)
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.exec(Select(rows));
    auto table = std::make_unique<Table>();
    const int columns = query.record().count();
    while (query.next()) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row[size_t(i)] = query.value(i);
        table->push_back(std::move(row));
    }
    return table;
}

void OpenRemoteDataSet(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ReportMemoryOf(state, [rows] { return std::static_pointer_cast<void>(std::make_shared<RemoteDataSet>(rows)); });
    for (auto _ : state) {
        RemoteDataSet opened(rows);
        if (opened.Rows.RecordCount() != rows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(opened.Rows.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void ReadWithQSqlQuery(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ReportMemoryOf(state, [rows] { return std::shared_ptr<void>(ReadTable(rows)); });
    for (auto _ : state) {
        const std::unique_ptr<Table> table = ReadTable(rows);
        if (table->size() != size_t(rows))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table->data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The parts of the remote opening, to see where its time goes.
void ProviderAnswer(benchmark::State &state)
{
    const TSqlProvider provider(Provider, Select(int(state.range(0))), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetRecords(Database(), QString(), TParams()));
}

void ReadResultRows(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(Database());
        query.setForwardOnly(true);
        query.exec(Select(int(state.range(0))));
        benchmark::DoNotOptimize(TSqlResultReader::ReadAll(query).Records.size());
    }
}

void WritePacket(benchmark::State &state)
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    query.exec(Select(int(state.range(0))));
    const TDataPacketContent content = TSqlResultReader::ReadAll(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(TDataPacket::Write(content.FieldDefs, content.Records));
}

void ReadPacket(benchmark::State &state)
{
    const QString packet = TSqlProvider(Provider, Select(int(state.range(0))), 0).GetRecords(Database(), QString(), TParams());
    for (auto _ : state)
        benchmark::DoNotOptimize(TDataPacket::Read(packet).Records.size());
}

// Locate on the five columns opened through the provider, the key in the last row.
void LocateCaseInsensitivePartial(benchmark::State &state)
{
    const int rows = int(state.range(0));
    RemoteDataSet opened(rows);
    const Variant key(LastNameKey(rows));
    for (auto _ : state) {
        opened.Rows.First();
        const bool found = opened.Rows.Locate(QStringLiteral("NOM_EMPL"), key, loCaseInsensitive | loPartialKey);
        if (!found || opened.Rows.RecNo() != rows)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}

// The folded key column of the names, gathered from the opened rows.
void GatherFoldedColumn(benchmark::State &state)
{
    const int rows = int(state.range(0));
    RemoteDataSet opened(rows);
    const TField &names = *opened.Rows.FieldByName(QStringLiteral("NOM_EMPL"));
    for (auto _ : state) {
        const TFoldedKeyColumn column = opened.Rows.FoldedColumn(names);
        if (column.Count() != rows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(column.Count());
    }
}

// The floor of a Locate: the column's texts, scanned for the first that begins with the
// key, letter case aside.
void ScanColumn(benchmark::State &state)
{
    const int rows = int(state.range(0));
    std::vector<QString> column;
    column.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        column.push_back(EmployeeName(i));
    const QString key = LastNameKey(rows);
    for (auto _ : state) {
        int found = -1;
        for (size_t i = 0; i < column.size(); ++i) {
            if (column[i].startsWith(key, Qt::CaseInsensitive)) {
                found = int(i);
                break;
            }
        }
        if (found != rows - 1)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}

void Register()
{
    auto each = [](benchmark::internal::Benchmark *bench) {
        for (const int rows : Counts)
            bench->Arg(rows);
        bench->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    };
    each(benchmark::RegisterBenchmark("OpenRemoteDataSet", OpenRemoteDataSet));
    each(benchmark::RegisterBenchmark("ReadWithQSqlQuery", ReadWithQSqlQuery));
    each(benchmark::RegisterBenchmark("ProviderAnswer", ProviderAnswer));
    each(benchmark::RegisterBenchmark("ReadResultRows", ReadResultRows));
    each(benchmark::RegisterBenchmark("WritePacket", WritePacket));
    each(benchmark::RegisterBenchmark("ReadPacket", ReadPacket));
    each(benchmark::RegisterBenchmark("LocateCaseInsensitivePartial", LocateCaseInsensitivePartial));
    each(benchmark::RegisterBenchmark("ScanColumn", ScanColumn));
    each(benchmark::RegisterBenchmark("GatherFoldedColumn", GatherFoldedColumn));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    CreateRows(folder.filePath(QStringLiteral("bench.db")));
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QSqlDatabase::removeDatabase(Connection);
    return 0;
}
