/*
 * Picks what to activate from the stored names and GUIDs when a connection is opened; names win
 * over GUIDs, and only the GUID path passes the computer name on.
 */
#include "platform/oleauto/SDCOMConnection.h"

#include "platform/oleauto/ComObj.h"
#include "platform/rtl/SysUtils.h"

SDCOMConnection::SDCOMConnection(TComponent *owner)
    : TCustomRemoteServer(owner)
{
}

SDCOMConnection::~SDCOMConnection()
{
    Close();
}

Variant SDCOMConnection::DoConnect()
{
    if (!FServerNameOverride.isEmpty())
        return CreateOleObject(FServerNameOverride);
    if (!FServerName.isEmpty())
        return CreateOleObject(FServerName);
    const QString guid = FServerGUIDOverride.isEmpty() ? FServerGUID : FServerGUIDOverride;
    // With both names and both GUIDs empty, connecting fails here.
    if (guid.isEmpty())
        throw Exception(QStringLiteral("Missing server name or server GUID"));
    return CreateRemoteComObject(FComputerName, guid);
}
