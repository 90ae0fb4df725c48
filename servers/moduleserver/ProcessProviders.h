#pragma once

class TProviderRegistry;

// The providers of the reinstatement settlement's data sets: the contracts of an
// employee ("DtsPNmContr"), the settlement prototypes ("DtsPNmPrototipo", one of them
// by code "DtsPNmTprot"), the payroll concepts ("DtsPNmConce") and the base payroll
// prototypes ("DtsPNmPrototipos") of a company, and the progress row of a settlement
// session ("DtsPGnRgpro").
class ProcessProviders
{
public:
    static void addTo(TProviderRegistry &registry);
};
