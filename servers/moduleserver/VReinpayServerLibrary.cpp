#include "servers/moduleserver/VReinpayDmr.h"

#include "servers/common/ServerSettings.h"

// Activation's entry point: a new server object for a program identifier this library
// serves, null for any other.
extern "C" __attribute__((visibility("default"))) IDispatch *ReinpayCreateServerObject(const char16_t *progId)
{
    if (!progId)
        return nullptr;
    const QString name = QString::fromUtf16(progId);
    if (name.compare(VReinpayDmr::progId(), Qt::CaseInsensitive) != 0
        && name.compare(VReinpayDmr::bridgeProgId(), Qt::CaseInsensitive) != 0)
        return nullptr;
    try {
        return new VReinpayDmr(ServerSettings::databaseFile());
    } catch (...) {
        return nullptr;
    }
}
