// An application server for the tests of the remote data sets: a shared library
// loaded by activation whose object answers the provider call over a SQLite database
// named by REINPAY_DATA_TEST_DB, with one provider that runs the client's command text
// and one with a fixed statement.

#include "platform/data/ProviderRegistry.h"
#include "platform/data/SqlProvider.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <QSqlDatabase>
#include <QString>
#include <atomic>

namespace {

class TProviderTestServer final : public IDispatch
{
public:
    TProviderTestServer()
    {
        static std::atomic<int> counter{0};
        FConnectionName = QStringLiteral("data.test.server.%1").arg(++counter);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
        database.setDatabaseName(qEnvironmentVariable("REINPAY_DATA_TEST_DB"));
        if (!database.open())
            throw Exception(QStringLiteral("cannot open the test database"));
        FProviders.Add(TSqlProvider(QStringLiteral("DtsPTemporal"), QString(), poAllowCommandText));
        FProviders.Add(TSqlProvider(QStringLiteral("DtsPFijo"),
                                    QStringLiteral("SELECT COD_EMPR, NOM_EMPR FROM EMPRESAS WHERE COD_EMPR = :PSMCOD_EMPR"),
                                    0));
    }

    ~TProviderTestServer() override
    {
        QSqlDatabase::database(FConnectionName, false).close();
        QSqlDatabase::removeDatabase(FConnectionName);
    }

    Variant Invoke(const QString &method, QList<Variant> &args) override
    {
        if (TProviderRegistry::Handles(method))
            return FProviders.Invoke(method, args, QSqlDatabase::database(FConnectionName, false));
        if (method == QLatin1String("Identidad"))
            return Variant(qEnvironmentVariable("REINPAY_DATA_TEST_DB"));
        MethodNotSupported(method);
    }

private:
    QString FConnectionName;
    TProviderRegistry FProviders;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IDispatch *
ReinpayCreateServerObject(const char16_t *progId)
{
    if (QString::fromUtf16(progId) == QLatin1String("DataTest.Server"))
        return new TProviderTestServer();
    return nullptr;
}
