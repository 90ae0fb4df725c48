#pragma once

#include "platform/oleauto/Variant.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

// A connection to an application server: open or closed, and while open the
// server's dispatch value on which late-bound calls are made. Data sets bound to a
// remote server and the library's server calls take any connection of this kind.
class PLATFORM_API TCustomRemoteServer : public TComponent
{
public:
    explicit TCustomRemoteServer(TComponent *owner);
    ~TCustomRemoteServer() override;

    bool Connected() const { return !FAppServer.IsEmpty(); }
    // Setting true connects (DoConnect), false disconnects; the same state again does
    // nothing.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    // Closing a closed connection does nothing.
    void Close() { SetConnected(false); }

    // The server's dispatch value; raises Exception when the connection is closed.
    Variant AppServer() const;

protected:
    // Activates the server and returns its dispatch value.
    virtual Variant DoConnect() = 0;
    virtual void DoDisconnect() {}

private:
    Variant FAppServer;
};
