// The process-state display of a settlement run.

#include "settlement/UEstProc.h"

#include "library/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SClientDataSet.h"
#include "platform/hostlib/Gauge.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Timer.h"

TEstTimer *gEstTimer = nullptr;

namespace {

const QString ProveedorProgreso = QStringLiteral("DtsPGnRgpro");

// Ends the read under way however it leaves.
class TLecturaEnCurso
{
public:
    explicit TLecturaEnCurso(bool &leyendo) : FLeyendo(leyendo) { FLeyendo = true; }
    ~TLecturaEnCurso() { FLeyendo = false; }
    TLecturaEnCurso(const TLecturaEnCurso &) = delete;
    TLecturaEnCurso &operator=(const TLecturaEnCurso &) = delete;

private:
    bool &FLeyendo;
};

} // namespace

TEstTimer::TEstTimer()
    : FTimer(new TTimer(Application))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(IntervaloLectura);
    FTimer->SetOnTimer([this](TComponent *sender) { TimerActualizar(sender); });
}

TEstTimer::~TEstTimer()
{
    delete FTimer;
}

void TEstTimer::AsignarControles(TGauge *barra, TLabel *info, TLabel *tiempo, TLabel *itemActual, TLabel *desProc)
{
    FBarra = barra;
    FLblInfo = info;
    FLblTiempo = tiempo;
    FLblItemActual = itemActual;
    if (desProc)
        FLblDesProc = desProc;
}

void TEstTimer::NuevoDataSet(bool local)
{
    FCdsGnRgpro = nullptr;
    FKdsGnRgpro = nullptr;
    FCdsPropio.reset();
    FKdsPropio.reset();
    if (local) {
        FKdsPropio = std::make_unique<TClientDataSet>(nullptr);
        FKdsGnRgpro = FKdsPropio.get();
    } else {
        FCdsPropio = std::make_unique<SClientDataSet>(nullptr);
        FCdsPropio->Params().Clear();
        FCdsGnRgpro = FCdsPropio.get();
    }
}

void TEstTimer::TimerActualizar(TComponent *Sender)
{
    Q_UNUSED(Sender);
    ActEstado();
}

void TEstTimer::ActEstado()
{
    if (FBoLeyendo)
        return;
    const TLecturaEnCurso lectura(FBoLeyendo);

    // 1. and 2. The rows of this mode.
    TClientDataSet *filas = AbrirFilaProgreso();
    if (!filas)
        return;

    // 3. to 11. A row of an employee is painted; no row, or employee 0, paints nothing.
    if (filas->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat() != 0.0)
        Pintar(*filas);

    // 12. The server is given time between reads.
    if (!FBoLocal) {
        Sleep(PausaLectura);
        Sleep(PausaLectura);
    }
}

// The data set holding the progress row, open; none when the local rows have no
// employee column.
TClientDataSet *TEstTimer::AbrirFilaProgreso()
{
    if (FBoLocal) {
        if (!FKdsGnRgpro || !FKdsGnRgpro->FindField(QStringLiteral("COD_EMPL")))
            return nullptr;
        return FKdsGnRgpro;
    }

    SClientDataSet &cds = *FCdsGnRgpro;
    cds.Close();
    cds.SetRemoteServer(FDComCnction);
    cds.SetProviderName(ProveedorProgreso);
    TParams &params = cds.Params();
    if (params.Count() == 0) {
        params.CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"), ptInput);
        params.CreateParam(ftInteger, QStringLiteral("PIN_RMT_IPRO"), ptInput);
        params.CreateParam(ftString, QStringLiteral("PST_COD_PROG"), ptInput);
        params.CreateParam(ftString, QStringLiteral("PST_COD_USUA"), ptInput);
    }
    params.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(FCodEmpr);
    params.ParamByName(QStringLiteral("PIN_RMT_IPRO")).SetAsInteger(FInSessionID);
    cds.Open();
    return &cds;
}

void TEstTimer::Pintar(TClientDataSet &filas)
{
    const TField &codEmpl = *filas.FieldByName(QStringLiteral("COD_EMPL"));

    // 4. and 5. The current employee and the time elapsed.
    FLblInfo->SetCaption(codEmpl.AsString() + QLatin1Char(' ')
                         + Trim(filas.FieldByName(QStringLiteral("NOM_EMPL"))->AsString()));
    FLblTiempo->SetCaption(DtmGnLibre->TimeEllapsed(FDtHorInic, Now()));

    // 6. The server may count the items otherwise than the start did.
    const int numRegistros = filas.FieldByName(QStringLiteral("NUM_RGPR"))->AsInteger();
    if (numRegistros > 0 && numRegistros != FCantRegis) {
        FCantRegis = numRegistros;
        FBarra->SetMaxValue(numRegistros);
    }

    // 7. The server's description of the step, when it sends one.
    if (FLblDesProc) {
        const QString descripcion = Trim(filas.FieldByName(QStringLiteral("DES_RGPR"))->AsString());
        if (!descripcion.isEmpty())
            FLblDesProc->SetCaption(descripcion);
    }

    // 8. to 10. The bar, the item count and the bar's colour move on.
    const TField &nroRegistro = *filas.FieldByName(QStringLiteral("NRO_REGI"));
    FBarra->SetProgress(nroRegistro.AsInteger());
    FLblItemActual->SetCaption(nroRegistro.AsString() + QLatin1String(" de ") + IntToStr(FCantRegis));
    FPasoColor.Aplicar(*FBarra);

    // 11. The bar is painted now; the employee shown is remembered.
    FBarra->Repaint();
    Application->ProcessMessages();
    FCodEmpl = codEmpl.AsFloat();
}

void IniciarEstadoProceso(TGauge *pGgBarra, int pInCantRegis, TLabel *pLbInfo, TLabel *pLbTiempo,
                          TLabel *pLbItemActual, TLabel *pLbDesProc, bool pBoLocal)
{
    // 1. to 3. The one timer, made at the first start, gets a fresh data set of the mode.
    if (!gEstTimer)
        gEstTimer = new TEstTimer();
    TEstTimer &est = *gEstTimer;
    est.FBoLocal = pBoLocal;
    est.NuevoDataSet(pBoLocal);

    // 4. The item count and the controls to update.
    est.FCantRegis = pInCantRegis;
    est.AsignarControles(pGgBarra, pLbInfo, pLbTiempo, pLbItemActual, pLbDesProc);

    // 5. The texts start blank or at zero.
    pLbInfo->SetCaption(QString());
    pLbTiempo->SetCaption(QStringLiteral("0D:0H:0M:0S"));
    pLbItemActual->SetCaption(QLatin1String("0 de ") + IntToStr(pInCantRegis));
    if (pLbDesProc)
        pLbDesProc->SetCaption(QStringLiteral("Procesando..."));

    // 6. to 8. No employee yet; the bar empty and green.
    est.FCodEmpl = 0;
    pGgBarra->SetMaxValue(pInCantRegis);
    pGgBarra->SetProgress(0);
    est.FPasoColor.Iniciar(*pGgBarra, pInCantRegis);
}

void ActualizarEstadoProceso(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             TGauge *pGgBarra, TLabel *pLbInfo, TLabel *pLbTiempo, TLabel *pLbItemActual,
                             TDateTime pDtHorInic, TLabel *pLbDesProc)
{
    // Before the first start there is nothing to show.
    if (!gEstTimer)
        return;
    TEstTimer &est = *gEstTimer;
    est.FDComCnction = pDcomCnction;
    est.FCodEmpr = pSmCodEmpr;
    est.FInSessionID = pInSessionID;
    est.AsignarControles(pGgBarra, pLbInfo, pLbTiempo, pLbItemActual, pLbDesProc);
    est.FDtHorInic = pDtHorInic;

    // A failed read leaves the polling off until the next update that succeeds.
    est.FTimer->SetEnabled(false);
    est.ActEstado();
    if (!est.FBoLocal)
        est.FTimer->SetEnabled(true);
}

void DetenerEstadoProceso()
{
    if (gEstTimer)
        gEstTimer->FTimer->SetEnabled(false);
}

void LiberarEstadoProceso()
{
    delete gEstTimer;
    gEstTimer = nullptr;
}
