#include "host/CReinpay.h"

#include "ServerIdentities.h"

// The texts live as constants for the whole time the library is loaded, so the W
// exports can hand out their addresses.
const char16_t *const gStIdentidadGUID = ServerIdentities::ModuleServerGuid;
const char16_t *const gStIdentidadNombre = u"VReinpay.VReinpayDmr";
const char16_t *const gStIdentidadGUIDNet = ServerIdentities::ModuleBridgeGuid;
const char16_t *const gStIdentidadNombreNet = u"VReinpayBD.VReinpay";
const char16_t *const gStIdentidadPublicToken = ServerIdentities::ModulePublicKeyToken;
