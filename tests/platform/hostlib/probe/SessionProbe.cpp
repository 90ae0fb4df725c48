// A hidden module like CReinpay.qmod that reaches the host library's session and the
// application object, so the test can tell whether both sides share one of each.

#include "host/ModuleExport.h"
#include "platform/hostlib/HostSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

MODULE_EXPORT void ProbeWriteSession(const char16_t *server, HWND handle)
{
    gStParSrv = QString::fromUtf16(server);
    gHandleTareas = handle;
}

MODULE_EXPORT int ProbeReadSessionID()
{
    return gInSessionID;
}

MODULE_EXPORT TApplication *ProbeApplication()
{
    return Application;
}

MODULE_EXPORT void ProbeRaise(const char16_t *message)
{
    throw EConvertError(QString::fromUtf16(message));
}
