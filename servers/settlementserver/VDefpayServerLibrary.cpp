#include "servers/settlementserver/VDefpayDmr.h"

#include "servers/common/ServerSettings.h"

// Activation's entry point: a new server object for a program identifier this library
// serves, null for any other.
extern "C" __attribute__((visibility("default"))) IDispatch *ReinpayCreateServerObject(const char16_t *progId)
{
    if (!progId)
        return nullptr;
    const QString name = QString::fromUtf16(progId);
    const QString identity = name.compare(VDefpayDmr::progId(), Qt::CaseInsensitive) == 0 ? VDefpayDmr::progId()
        : name.compare(VDefpayDmr::bridgeProgId(), Qt::CaseInsensitive) == 0             ? VDefpayDmr::bridgeProgId()
                                                                                          : QString();
    if (identity.isEmpty())
        return nullptr;
    try {
        return new VDefpayDmr(identity, ServerSettings::databaseFile(), ServerSettings::settlementDatabaseFile());
    } catch (...) {
        return nullptr;
    }
}
