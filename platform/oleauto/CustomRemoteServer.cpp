/*
 * Lets a non-empty FAppServer stand for the open state, so no separate flag can disagree with it.
 */
#include "platform/oleauto/CustomRemoteServer.h"

#include "platform/rtl/SysUtils.h"

TCustomRemoteServer::TCustomRemoteServer(TComponent *owner)
    : TComponent(owner)
{
}

TCustomRemoteServer::~TCustomRemoteServer() = default;

void TCustomRemoteServer::SetConnected(bool value)
{
    if (value == Connected())
        return;
    if (value) {
        // Only a successful activation leaves the connection open.
        FAppServer = DoConnect();
        return;
    }
    // Emptied first, so Connected() is already false and the server value released from this field
    // when DoDisconnect runs.
    FAppServer = Variant();
    DoDisconnect();
}

Variant TCustomRemoteServer::AppServer() const
{
    if (!Connected())
        throw Exception(QStringLiteral("Connection '%1' is not open").arg(Name()));
    return FAppServer;
}
