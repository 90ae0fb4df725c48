/*
 * Runs ReadRequest behind a virtual call, filling the caller's results and error text in place,
 * without packing them into Variants.
 */
#include "DirectServer.h"

#include "SettlementWork.h"

namespace {

class TDirectServer final : public IDirectServer
{
public:
    int ExecRemoteFunction(const QString &, Variant &request, QList<Variant> &results,
                           QString &errorText) override
    {
        return ReadRequest(request, results, errorText) > 0 ? 0 : 1;
    }
};

} // namespace

std::unique_ptr<IDirectServer> CreateDirectServer()
{
    return std::make_unique<TDirectServer>();
}
