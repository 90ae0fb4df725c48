// A module built exactly like CReinpay.qmod: one function of its export list, one
// that asks for default visibility without being listed, and one from a hidden static
// library. Only the first may be seen from outside.

#include "host/ModuleExport.h"

int ProbeLibraryValue();

MODULE_EXPORT int ProbeExport()
{
    return ProbeLibraryValue() + 1;
}

extern "C" __attribute__((visibility("default"))) int ProbeInternal()
{
    return 2;
}
