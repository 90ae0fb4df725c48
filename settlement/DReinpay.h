#pragma once

#include "platform/report/PdfExport.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/DataModule.h"

#include <QString>

class SClientDataSet;
class TBlobField;
class TDataSource;
class TDateTimeField;
class TFloatField;
class TSmallintField;
class TStringField;

// The process form's data sets on the module's own application server: the contracts
// of the chosen employee, the company row, the settlement prototypes, the payroll
// concepts, the base prototypes and one free query. Every data set is bound to the
// process form's connection "FrmReinpay.DCOMCnction", which exists only once that form
// is created; the binding then happens before the form's start-up runs. All data sets
// start closed.
class TDtmReinpay : public TDataModule
{
public:
    explicit TDtmReinpay(TComponent *owner);
    ~TDtmReinpay() override;

    // The contract query: 103 persistent fields; those below are the ones the run reads.
    SClientDataSet *QryNmContr;
    TStringField *QryNmContrnro_cont;
    TFloatField *QryNmContrcod_empl;
    TFloatField *QryNmContrsue_basi;
    TFloatField *QryNmContrsue_ante;
    TFloatField *QryNmContrcon_fij1;
    TFloatField *QryNmContrcon_fij2;
    TFloatField *QryNmContrcon_fij3;
    TDateTimeField *QryNmContrfec_suel;

    TDataSource *DtsNmContr;

    SClientDataSet *QryGnEmpre;
    TStringField *QryGnEmpreNOM_EMPR;
    TFloatField *QryGnEmpreNIT_EMPR;
    TSmallintField *QryGnEmprePAI_EMPR;
    TBlobField *QryGnEmpreBMP_REPO;

    SClientDataSet *QryNmPrototipo;
    TSmallintField *QryNmPrototipocod_prot;
    TStringField *QryNmPrototiponom_prot;

    SClientDataSet *QryNmTprot;
    TSmallintField *QryNmTprotcod_prot;
    TStringField *QryNmTprotnom_prot;

    SClientDataSet *QryNmConce;
    TSmallintField *QryNmConcecod_conc;
    TStringField *QryNmConcenom_conc;

    SClientDataSet *QryTemporal;

    TfrxPDFExport *frxPDFExport1;

    SClientDataSet *QryPrototipos;
    TSmallintField *QryPrototiposCOD_PROT;
    TStringField *QryPrototiposNOM_PROT;

private:
    SClientDataSet *CreateQuery(const QString &name, const QString &provider);
    void CreateContractFields();
    void BindToFormConnection(SClientDataSet *dataSet);
};

// The single instance, owned by the application object (created first at load, freed
// last at unload).
extern TDtmReinpay *DtmReinpay;
