#pragma once

#include "platform/data/ADConnection.h"
#include "platform/rtl/PlatformExport.h"

// The host package's database connection: the data-access connection with the host's
// transaction settings, kept with it.
class PLATFORM_API SDatabase : public TADConnection
{
public:
    explicit SDatabase(TComponent *owner) : TADConnection(owner) {}

    bool STransac() const { return FSTransac; }
    void SetSTransac(bool value) { FSTransac = value; }
    int SIsolationLevel() const { return FSIsolationLevel; }
    void SetSIsolationLevel(int level) { FSIsolationLevel = level; }

private:
    bool FSTransac = false;
    int FSIsolationLevel = 0;
};
