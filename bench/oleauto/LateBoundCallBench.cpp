// A settlement request of 33 mixed elements sent to a server: late-bound through
// activation and dispatch, against an early-bound virtual call that copies the same
// values.

#include "DirectServer.h"

#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

Variant SettlementRequest()
{
    Variant request = Variant::VarArrayCreate(0, 32, Variant::varVariant);
    for (int i = 0; i <= 32; ++i) {
        switch (i % 5) {
        case 0: request.PutElement(i, Variant(QStringLiteral("valor de sesión %1").arg(i))); break;
        case 1: request.PutElement(i, Variant(i * 7)); break;
        case 2: request.PutElement(i, Variant(i % 2 == 0)); break;
        case 3: request.PutElement(i, Variant(i * 1.25)); break;
        default: request.PutElement(i, Variant::FromDate(EncodeDate(2024, 5, 3) + i)); break;
        }
    }
    return request;
}

// A registry that names the benchmark's server, set for the process.
struct BenchRegistry
{
    BenchRegistry()
    {
        QFile registry(folder.filePath("servers.reg"));
        ok = registry.open(QIODevice::WriteOnly);
        registry.write(QByteArray("Bench.Server;{12345678-9ABC-DEF0-1234-56789ABCDEF0};") + OLEAUTO_BENCH_SERVER + "\n");
        registry.close();
        // Dated as an installed registry is, not as one written a moment ago.
        ok = ok && registry.open(QIODevice::ReadWrite)
            && registry.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        registry.close();
        qputenv("REINPAY_REGISTRY", QFile::encodeName(registry.fileName()));
    }

    QTemporaryDir folder;
    bool ok = false;
};

int CallLateBound(const Variant &server, const Variant &name, const Variant &dataIn)
{
    Variant request = dataIn;
    Variant results = Variant::VarArrayOf({});
    Variant errorText{QString()};
    const Variant code = DispInvoke(server, QStringLiteral("ExecRemoteFunction"),
                                    {DispArg::ByVal(name), DispArg::ByRef(request),
                                     DispArg::ByRef(results), DispArg::ByRef(errorText)});
    benchmark::DoNotOptimize(results[1].AsString());
    return code.AsInteger();
}

int CallDirect(IDirectServer &server, const QString &name, const Variant &dataIn)
{
    // The copy a call by value would make of each element.
    Variant request = Variant::VarArrayOf(dataIn.Elements());
    QList<Variant> results;
    QString errorText;
    const int code = server.ExecRemoteFunction(name, request, results, errorText);
    benchmark::DoNotOptimize(results.at(1).AsString());
    return code;
}

void LateBound(benchmark::State &state)
{
    BenchRegistry registry;
    if (!registry.ok) {
        state.SkipWithError("cannot write the registry");
        return;
    }
    TComApartment apartment;
    const Variant server = CreateOleObject(QStringLiteral("Bench.Server"));
    const Variant dataIn = SettlementRequest();
    const Variant name(QStringLiteral("ProcesarReinpay"));
    for (auto _ : state)
        benchmark::DoNotOptimize(CallLateBound(server, name, dataIn));
}
BENCHMARK(LateBound)->UseRealTime()->MeasureProcessCPUTime();

// The object activated by its program identifier for every call, as the module does
// for each request.
void ActivationAndLateBound(benchmark::State &state)
{
    BenchRegistry registry;
    if (!registry.ok) {
        state.SkipWithError("cannot write the registry");
        return;
    }
    TComApartment apartment;
    const Variant dataIn = SettlementRequest();
    const Variant name(QStringLiteral("ProcesarReinpay"));
    for (auto _ : state) {
        const Variant server = CreateOleObject(QStringLiteral("Bench.Server"));
        benchmark::DoNotOptimize(CallLateBound(server, name, dataIn));
    }
}
BENCHMARK(ActivationAndLateBound)->UseRealTime()->MeasureProcessCPUTime();

// The byte forms a transport to another process would add to each call: the call
// out, the reply back.
void ByteFormsOfOneCall(benchmark::State &state)
{
    const QList<Variant> args{Variant(QStringLiteral("ProcesarReinpay")), SettlementRequest(),
                              Variant::VarArrayOf({}), Variant(QString())};
    for (auto _ : state) {
        QString method;
        QList<Variant> received;
        DeserializeCall(SerializeCall(QStringLiteral("ExecRemoteFunction"), args), method, received);
        Variant result;
        QList<Variant> back;
        DeserializeReply(SerializeReply(Variant(0), received), result, back);
        benchmark::DoNotOptimize(back.size());
    }
}
BENCHMARK(ByteFormsOfOneCall)->UseRealTime()->MeasureProcessCPUTime();

void Direct(benchmark::State &state)
{
    const std::unique_ptr<IDirectServer> server = CreateDirectServer();
    const Variant dataIn = SettlementRequest();
    const QString name = QStringLiteral("ProcesarReinpay");
    for (auto _ : state)
        benchmark::DoNotOptimize(CallDirect(*server, name, dataIn));
}
BENCHMARK(Direct)->UseRealTime()->MeasureProcessCPUTime();

// The floor of an activation and call: the server object made and called directly.
void CreateAndDirect(benchmark::State &state)
{
    const Variant dataIn = SettlementRequest();
    const QString name = QStringLiteral("ProcesarReinpay");
    for (auto _ : state) {
        const std::unique_ptr<IDirectServer> server = CreateDirectServer();
        benchmark::DoNotOptimize(CallDirect(*server, name, dataIn));
    }
}
BENCHMARK(CreateAndDirect)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
