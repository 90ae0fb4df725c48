#pragma once

#include "platform/oleauto/CustomRemoteServer.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>

// The host package's DCOM connection: the remote-server properties of a DCOM
// connection (computer, class GUID, program id) plus the package's own overrides of
// GUID and name and the public key token of a .NET bridge.
//
// Connecting activates, in this order of preference: the server-name override, the
// ServerName, the server-GUID override, the ServerGUID. The computer name is kept
// but the stand-in servers are activated in this process.
class PLATFORM_API SDCOMConnection : public TCustomRemoteServer
{
public:
    explicit SDCOMConnection(TComponent *owner);
    ~SDCOMConnection() override;

    const QString &ComputerName() const { return FComputerName; }
    void SetComputerName(const QString &value) { FComputerName = value; }

    // The connection's own properties. Their setters carry "Property" because the
    // package's override setters below own the plain names.
    const QString &ServerGUID() const { return FServerGUID; }
    void SetServerGUIDProperty(const QString &value) { FServerGUID = value; }
    const QString &ServerName() const { return FServerName; }
    void SetServerNameProperty(const QString &value) { FServerName = value; }

    // The package's overrides, used in place of the properties when not empty.
    void SetServerGUID(const QString &value) { FServerGUIDOverride = value; }
    const QString &ServerGUIDOverride() const { return FServerGUIDOverride; }
    void SetServerName(const QString &value) { FServerNameOverride = value; }
    const QString &ServerNameOverride() const { return FServerNameOverride; }

    const QString &PublicKeyToken() const { return FPublicKeyToken; }
    void SetPublicKeyToken(const QString &value) { FPublicKeyToken = value; }

protected:
    Variant DoConnect() override;

private:
    QString FComputerName;
    QString FServerGUID;
    QString FServerName;
    QString FServerGUIDOverride;
    QString FServerNameOverride;
    QString FPublicKeyToken;
};
