#pragma once

#include "platform/data/ADQuery.h"
#include "platform/rtl/PlatformExport.h"

// The host package's query: the data-access query with the host's settings kept with
// it (the company, the debug mode and the SQL log switch).
class PLATFORM_API SQuery : public TADQuery
{
public:
    explicit SQuery(TComponent *owner) : TADQuery(owner) {}

    int Company() const { return FCompany; }
    void SetCompany(int company) { FCompany = company; }
    bool DebugMode() const { return FDebugMode; }
    void SetDebugMode(bool value) { FDebugMode = value; }
    bool SLogSQL() const { return FSLogSQL; }
    void SetSLogSQL(bool value) { FSLogSQL = value; }

private:
    int FCompany = 0;
    bool FDebugMode = false;
    bool FSLogSQL = false;
};
