#pragma once

#include "settlement/PasoColor.h"

#include "platform/rtl/DateUtils.h"

#include <QtGlobal>

#include <memory>

class SClientDataSet;
class TClientDataSet;
class TComponent;
class TCustomRemoteServer;
class TGauge;
class TLabel;
class TTimer;

// The process-state display: reads the settlement server's progress row of a company
// and session through the module's own application server and paints it on an
// employee label, an elapsed-time label, a counter label and a gauge whose colour goes
// from green through yellow to red. One instance serves the module; it is made by the
// first start and lives until the module is unloaded.
class TEstTimer
{
public:
    // The polling interval: just under twenty seconds.
    static constexpr int IntervaloLectura = 19980;
    // Each remote read is followed by two pauses of this length.
    static constexpr int PausaLectura = 666;

    TEstTimer();
    ~TEstTimer();

    TEstTimer(const TEstTimer &) = delete;
    TEstTimer &operator=(const TEstTimer &) = delete;

    void TimerActualizar(TComponent *Sender);
    // One read of the progress row and one painting.
    void ActEstado();

    TCustomRemoteServer *FDComCnction = nullptr;
    TTimer *FTimer = nullptr;
    qint16 FCodEmpr = 0;
    qint32 FCantRegis = 0;
    qint32 FInSessionID = 0;
    TGauge *FBarra = nullptr;
    TLabel *FLblDesProc = nullptr;
    TLabel *FLblInfo = nullptr;
    TLabel *FLblTiempo = nullptr;
    TLabel *FLblItemActual = nullptr;
    SClientDataSet *FCdsGnRgpro = nullptr;
    TClientDataSet *FKdsGnRgpro = nullptr;
    TDateTime FDtHorInic = 0.0;
    double FCodEmpl = 0.0;
    // The gauge's colour parts and step, shared with the progress dialog.
    TPasoColor FPasoColor;
    bool FBoLocal = false;

    // A fresh data set of the mode; those of an earlier start go.
    void NuevoDataSet(bool local);
    // The controls a start or an update paints; the description label only when given.
    void AsignarControles(TGauge *barra, TLabel *info, TLabel *tiempo, TLabel *itemActual, TLabel *desProc);

private:
    TClientDataSet *AbrirFilaProgreso();
    void Pintar(TClientDataSet &filas);

    std::unique_ptr<SClientDataSet> FCdsPropio;
    std::unique_ptr<TClientDataSet> FKdsPropio;
    // A read under way: the one that would nest in it (a tick or a press served while
    // it handles messages) is left out, since it would close the rows under it.
    bool FBoLeyendo = false;
};

extern TEstTimer *gEstTimer;

void IniciarEstadoProceso(TGauge *pGgBarra, int pInCantRegis, TLabel *pLbInfo, TLabel *pLbTiempo,
                          TLabel *pLbItemActual, TLabel *pLbDesProc, bool pBoLocal);
void ActualizarEstadoProceso(TCustomRemoteServer *pDcomCnction, qint16 pSmCodEmpr, qint32 pInSessionID,
                             TGauge *pGgBarra, TLabel *pLbInfo, TLabel *pLbTiempo, TLabel *pLbItemActual,
                             TDateTime pDtHorInic, TLabel *pLbDesProc);
void DetenerEstadoProceso();
// Frees the display and its timer, which the application object would otherwise keep
// beyond the module's unload; the next start makes them anew.
void LiberarEstadoProceso();
