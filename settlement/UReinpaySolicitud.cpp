// The settlement request of one run: 33 values in a fixed order, each of its own type,
// and the contract values the form keeps beside it for the simulation exchange.

#include "settlement/UReinpay.h"

#include "settlement/DReinpay.h"

#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/HostSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/RadioGroup.h"

namespace {

// An empty edit stands for "none": the date 0 or the code 0.
TDateTime FechaOCero(const TEdit &edit)
{
    const QString texto = edit.Text();
    return texto.isEmpty() ? 0.0 : StrToDate(texto);
}

int EnteroOCero(const TEdit &edit)
{
    const QString texto = edit.Text();
    return texto.isEmpty() ? 0 : StrToInt(texto);
}

Variant Casilla(const TCheckBox &casilla)
{
    return Variant(casilla.Checked());
}

// Session texts travel as OLE strings, also when they are empty.
Variant Texto(const QString &texto)
{
    return Variant::FromOleStr(texto);
}

} // namespace

Variant TFrmReinpay::ArmarDataIn()
{
    // 1. The reinstatement start date is the run's: gDtFecInicReinc.
    // 2. to 4. The optional inputs; a text that does not convert ends the run here,
    // before anything is sent or kept.
    const TDateTime fechaLey = FechaOCero(*EdtFecLey);
    const int codigoConcepto = EnteroOCero(*EdtCodConc);
    const int prototipoBase = EnteroOCero(*Edit1);

    // 5. and 6. The elements in order.
    QList<Variant> elementos;
    elementos.reserve(33);
    elementos << Texto(DtmReinpay->QryNmContr->CommandText())
              << Variant::FromDouble(gDtFecInicReinc)
              << Variant::FromInteger(RdoGrpLey78->ItemIndex())
              << Variant::FromDate(fechaLey)
              << Variant::FromInteger(prototipoBase)
              << Variant::FromInteger(gInSessionID)
              << Texto(gStAliasCnx)
              << Texto(gStCodiUsua)
              << Texto(gStPassUsua)
              << Texto(gStTipoUsuario)
              << Texto(gStParSrv)
              << Texto(gStProtocolo)
              << Texto(gStDirIP);
    for (const TCheckBox *opcion : CasillasOpciones())
        elementos << Casilla(*opcion);
    elementos << Casilla(*ChckBxSimula)
              << Variant::FromInteger(StrToInt(EdtCodProt->Text()))
              << Variant::FromInteger(RdoGrpVaca->ItemIndex())
              << Casilla(*ChkDescarta31)
              << Casilla(*ChkDia30Hab)
              << Casilla(*CBAnterior)
              << Variant::FromInteger(StrToInt(EdtCodProt->Text()))
              << Variant::FromInteger(codigoConcepto)
              << Variant::FromInteger(prototipoBase)
              << Variant::FromDate(StrToDate(EdtFecProc->Text()))
              << Texto(gSqlQryNmContNvo);
    const Variant solicitud = Variant::VarArrayOf(elementos);

    // 7. The contract as it stands before this run, for the next simulation exchange;
    // read whole before any of the kept values changes.
    const SClientDataSet &contratos = *DtmReinpay->QryNmContr;
    const auto campo = [&](const char *nombre) { return contratos.FieldByName(QLatin1String(nombre)); };
    const double sueBasi = campo("sue_basi")->AsFloat();
    const double sueAnte = campo("sue_ante")->AsFloat();
    const double conFij1 = campo("con_fij1")->AsFloat();
    const double conFij2 = campo("con_fij2")->AsFloat();
    const double conFij3 = campo("con_fij3")->AsFloat();
    const double codEmpl = campo("cod_empl")->AsFloat();
    const QString nroCont = campo("nro_cont")->AsString();
    const TDateTime fecSuel = campo("fec_suel")->AsDateTime();
    gDoSUE_BASI = sueBasi;
    gDoSUE_ANTE = sueAnte;
    gDoCON_FIJ1 = conFij1;
    gDoCON_FIJ2 = conFij2;
    gDoCON_FIJ3 = conFij3;
    gDoCodEmpl = codEmpl;
    gStNroCont = nroCont;
    gDtFEC_SUEL = fecSuel;
    return solicitud;
}
