// CReinpay: the module's boundary with the host. The host loads CReinpay.qmod, calls a
// load export once with its window and the user's session, may resize the process
// window and ask for the identity of the module's own application server, and calls
// the unload export once before it releases the library. CReinpay.map names the only
// exported functions, each declared MODULE_EXPORT; everything else of the module
// stays inside it.

#include "host/ModuleExport.h"
#include "platform/hostlib/HostSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
