# Identities of the suite's application servers, as this build is deployed: the class
# GUIDs of both servers and of their .NET bridges, and the public key tokens of the
# bridges' assemblies. Each is one setting here (cmake -DNAME=value); the stand-in
# servers register themselves under these GUIDs and the code reads them from one
# generated header, ServerIdentities.h, so the two can never disagree.

set(REINPAY_MODULE_SERVER_GUID "{6F1C2B7E-3A45-4D8B-9E21-5C7A0B13D4F2}" CACHE STRING
    "Class GUID of the module's own server VReinpay.VReinpayDmr")
set(REINPAY_MODULE_BRIDGE_GUID "{A3D95E10-7B2C-4F61-8C04-2E9B6F71C5A8}" CACHE STRING
    "Class GUID of its .NET bridge VReinpayBD.VReinpay")
set(REINPAY_MODULE_PUBLIC_KEY_TOKEN "5d2e8a17c4b093f6" CACHE STRING
    "Public key token of the assembly of VReinpayBD.VReinpay")
set(REINPAY_SETTLEMENT_SERVER_GUID "{F6287101-DC18-4CAA-8B98-8090170698CC}" CACHE STRING
    "Class GUID of the settlement server VDefpay.VDefpayDmr")
set(REINPAY_SETTLEMENT_BRIDGE_GUID "{CA54B28C-6928-41DB-A32B-21711F7D3E97}" CACHE STRING
    "Class GUID of its .NET bridge VDefpayBD.VDefpay")
set(REINPAY_SETTLEMENT_PUBLIC_KEY_TOKEN "4ce4bee3a9bfc209" CACHE STRING
    "Public key token of the assembly of VDefpayBD.VDefpay")

# A GUID in registry form is 38 characters: braces around 8-4-4-4-12 hexadecimal
# digits. A token is 16 lower-case hexadecimal digits.
set(hex "[0-9A-Fa-f]")
set(guid_form "^{${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}-${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}}$")
foreach(setting REINPAY_MODULE_SERVER_GUID REINPAY_MODULE_BRIDGE_GUID
                REINPAY_SETTLEMENT_SERVER_GUID REINPAY_SETTLEMENT_BRIDGE_GUID)
  if(NOT "${${setting}}" MATCHES "${guid_form}")
    message(FATAL_ERROR "${setting} is not a class GUID in registry form: ${${setting}}")
  endif()
endforeach()
foreach(setting REINPAY_MODULE_PUBLIC_KEY_TOKEN REINPAY_SETTLEMENT_PUBLIC_KEY_TOKEN)
  if(NOT "${${setting}}" MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
    message(FATAL_ERROR "${setting} is not 16 lower-case hexadecimal digits: ${${setting}}")
  endif()
endforeach()

configure_file("${CMAKE_CURRENT_LIST_DIR}/ServerIdentities.h.in"
               "${PROJECT_BINARY_DIR}/generated/ServerIdentities.h" @ONLY)
add_library(server_identities INTERFACE)
target_include_directories(server_identities INTERFACE "${PROJECT_BINARY_DIR}/generated")
