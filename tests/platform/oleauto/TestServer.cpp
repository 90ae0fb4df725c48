// A small automation server for the tests: a shared library loaded by activation,
// with methods that show what reached it and change what it may change.

#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"

#include <QString>

namespace {

class TTestServer final : public IDispatch
{
public:
    explicit TTestServer(const QString &progId) : FProgId(progId) {}

    Variant Invoke(const QString &method, QList<Variant> &args) override
    {
        if (method == QLatin1String("ProgId"))
            return FProgId;
        if (method == QLatin1String("Echo")) {
            CheckArgCount(method, args, 1);
            return args.at(0);
        }
        if (method == QLatin1String("Overwrite")) {
            // Every argument changes, arrays in place, so the caller's side shows which
            // changes came back.
            for (qsizetype i = 0; i < args.size(); ++i) {
                if (args[i].IsArray() && args[i].VarArrayHighBound(1) >= args[i].VarArrayLowBound(1))
                    args[i].PutElement(args[i].VarArrayLowBound(1), Variant("changed"));
                else
                    args[i] = Variant(QStringLiteral("changed %1").arg(i));
            }
            return int(args.size());
        }
        if (method == QLatin1String("ProgramLogin")) {
            // login array, results, error text: answers with login[0] as the code and
            // login[1] as the error text.
            CheckArgCount(method, args, 3);
            args[1] = Variant::VarArrayOf({Variant("ok"), Variant(args.at(0).VarArrayHighBound(1) + 1)});
            args[2] = args.at(0).GetElement(1);
            return args.at(0).GetElement(0);
        }
        if (method == QLatin1String("Fail"))
            throw EConvertError(QStringLiteral("La conversión falló en el servidor"));
        MethodNotSupported(method);
    }

private:
    QString FProgId;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IDispatch *
ReinpayCreateServerObject(const char16_t *progId)
{
    const QString id = QString::fromUtf16(progId);
    if (id.startsWith(QLatin1String("Test.")))
        return new TTestServer(id);
    return nullptr;
}
