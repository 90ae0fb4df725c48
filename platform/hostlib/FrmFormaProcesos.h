#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Form.h"

#include <QString>

class SClientDataSet;
class SDCOMConnection;
class TBitBtn;
class TLabel;
class TPanel;
class TVNDBQbe;
class TVNotas;
class TVnCmbCodigo;

// The base form of the host's process windows. It brings the frame: the notes and the
// company combo at the top, the button panel (query by example, help, accept, cancel)
// and the status line at the bottom, and between them PnlProceso, where the process
// form lays out its own controls. DCOMCnction is the connection to the module's own
// application server ("VReinpay.VReinpayDmr").
//
// The handlers are wired to the form's create, resize and key-press events and to the
// company combo's change, and are virtual: a process form overrides them and calls the
// base's, TFrmFormaProcesos::FormCreate(sender) and so on. The resize handler is wired
// only once the whole form exists, so that a derived form's handler never runs on a
// half-built form.
//
// Start-up connects DCOMCnction with the session, fills the company combo with the
// companies of the module server, and runs the company change for the session's
// company (gStCodiEmpr, the application's Tag when that is empty). A company change
// first makes the company's code the application object's Tag.
class PLATFORM_API TFrmFormaProcesos : public TForm
{
public:
    explicit TFrmFormaProcesos(TComponent *owner);
    ~TFrmFormaProcesos() override;

    void AfterConstruction() override;

    virtual void FormCreate(TComponent *sender);
    virtual void FormResize(TComponent *sender);
    // Enter moves to the next control (and is consumed).
    virtual void FormKeyPress(TComponent *sender, QChar &key);
    // Shows the chosen company in the status line; the Tag is already set.
    virtual void cmbEmpresaChange(TComponent *sender);

    // The host's resize of the process window; sizes below zero count as zero.
    void CambiarAltura(int altura);
    void CambiarTamano(int ancho, int alto);

    // The company of the combo's entry (the code of the first with that code) becomes
    // the current one: the Tag is set and the company change runs. Raises Exception
    // "La Empresa [código] no está registrada." for a code not in the combo.
    void SeleccionarEmpresa(const QString &codigo, TComponent *sender);

    TPanel *PnlEncabezado;
    TVNotas *NotasVarnel;
    TLabel *LblEmpresa;
    TVnCmbCodigo *cmbEmpresa;
    TPanel *PnlProceso;
    TPanel *PnlBotones;
    TVNDBQbe *VNDBQbe1;
    TBitBtn *BitBtnAyuda;
    TBitBtn *BitBtnAcepta;
    TBitBtn *BitBtnCancela;
    TPanel *PnlEstado;
    TLabel *LblEstado;
    SDCOMConnection *DCOMCnction;
    SClientDataSet *CdsEmpresas;

private:
    void CrearEncabezado();
    void CrearBotones();
    void CrearEstado();
    void ConectarServidor();
    void CargarEmpresas();
    QString EmpresaDeSesion() const;
    void EmpresaElegida(TComponent *sender);
    void MostrarEstado();
};
