#pragma once

class TProviderRegistry;

// The providers the general library's data sets ask for: the client's own statement
// ("DtsPTemporal"), the error-log rows of a session ("DtsPGnDloge") and the company row
// of the report header ("DtsPGnEmpre").
class GeneralProviders
{
public:
    static void addTo(TProviderRegistry &registry);
};
