/*
 * Answers a late-bound ExecRemoteFunction call by running the shared ReadRequest, so dispatch is
 * the only extra cost over the direct server.
 */
#include "SettlementWork.h"

#include "platform/oleauto/Dispatch.h"

namespace {

class TBenchServer final : public IDispatch
{
public:
    Variant Invoke(const QString &method, QList<Variant> &args) override
    {
        if (method != QLatin1String("ExecRemoteFunction"))
            MethodNotSupported(method);
        CheckArgCount(method, args, 4);
        QList<Variant> results;
        QString errorText;
        const int checksum = ReadRequest(args.at(1), results, errorText);
        // CallLateBound passes slots 2 and 3 by reference, so the reply travels back through them.
        args[2] = Variant::VarArrayOf(results);
        args[3] = Variant(errorText);
        return Variant(checksum > 0 ? 0 : 1);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IDispatch *
ReinpayCreateServerObject(const char16_t *)
{
    return new TBenchServer;
}
