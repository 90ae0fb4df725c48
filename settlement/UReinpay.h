#pragma once

#include "platform/hostlib/FrmFormaProcesos.h"
#include "platform/oleauto/SDCOMConnection.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Thread.h"

#include <QChar>
#include <QString>

#include <memory>

class TButton;
class TCheckBox;
class TEdit;
class TGauge;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TTabSheet;
class TVInfoAyuda;
class TVPField;
class TVnCmbCodigo;
class TVnFecha;

// Identities of the settlement server, the same for the form's session and for the
// worker's: the server itself over DCOM, and its .NET bridge, activated on this
// computer, when the session protocol is not "DCOM".
extern const QString gStDefpayServerName;      // "VDefpay.VDefpayDmr"
extern const QString gStDefpayServerGUID;
extern const QString gStDefpayServerNameNet;   // "VDefpayBD.VDefpay"
extern const QString gStDefpayServerGUIDNet;
extern const QString gStDefpayPublicKeyToken;

// Opens a session of the process form's kind on the settlement server: the login
// carries the application's company (its Tag) and `pStCodProg`. A connection that is
// open is closed first. Every failure, a refused login included ("Error al iniciar
// sesión: " + the server's text), leaves as Exception with the failing step's message.
void ConectarServidorRemoto(SDCOMConnection &pDcomCnction, const QString &pStCodProg);

// The worker of one settlement run: opens its own session on the settlement server,
// sends the request to "ProcesarReinpay" and keeps the result code, the elapsed-time
// text and the error text for the run, which reads them once the thread has finished.
// The body catches every failure itself (result code 1 and a message).
//
// Release: while the run holds the worker, the run frees it after reading the results.
// A run that gives the worker up asks it to terminate and hands it to the module,
// which frees it once its body has ended (LiberarTrabajadoresAbandonados).
class TThLiquidador : public TThread
{
public:
    // Texts of the result keep at most this many characters.
    static constexpr int MaxTexto = 255;

    explicit TThLiquidador(bool pBoSusp);
    ~TThLiquidador() override;

    const Variant &DataIn() const { return FDataIn; }
    // Keeps a copy of its own, array elements included.
    void SetDataIn(const Variant &value);

    int Resultado() const { return FInResultado; }
    const QString &TimeLapsed() const { return FStTimeLapsed; }
    const QString &MenError() const { return FStMenError; }

protected:
    void Execute() override;

private:
    int EjecutarLiquidacion(QString &errorText);
    void Limpiar(int resultado);

    std::unique_ptr<SDCOMConnection> FDcomCnction;
    Variant FDataIn;
    int FInResultado = 0;
    QString FStTimeLapsed;
    QString FStMenError;
};

// Waits for the workers that failed runs gave up to end their settlement, handling
// the window messages meanwhile, and frees them: no thread may run the module's code
// once the module is unloaded.
void LiberarTrabajadoresAbandonados();

// The user holds the update permission: the session's gStParPerIns is exactly "S".
// Set by the form's start-up before the base form's, sent by the simulation exchange.
extern bool gBoPerIns;
// The reinstatement start date of the current run: the leaving date plus one day.
extern double gDtFecInicReinc;

// The process window of the settlement on reinstatement. The frame, the company combo,
// the accept, help and cancel buttons and the connection to the module's own server
// come from the base form; this form lays out the settlement date, the employee, the
// option tabs and the progress tab, keeps its own session on the settlement server
// (DComVDefpay) from start-up to closing, and runs the settlement.
//
// Its implementation lies in one file per concern: the layout and the small handlers
// (UReinpayDiseno.cpp), the option captions and the simulation exchange
// (UReinpayOpciones.cpp), the prototype, concept and date inputs (UReinpayEntradas.cpp),
// the start-up, company change and close (UReinpayInicio.cpp), the employee selection
// and validation (UReinpayEmpleado.cpp), the settlement request (UReinpaySolicitud.cpp)
// and the run (UReinpayRun.cpp).
class TFrmReinpay : public TFrmFormaProcesos
{
public:
    explicit TFrmReinpay(TComponent *owner);
    ~TFrmReinpay() override;

    // Header: the settlement date, the liquidation type, the employee.
    TPanel *PnlFecLiquida;
    TLabel *Label1;
    TEdit *EdtFecProc;
    TVnFecha *VnFecha1;
    TLabel *Label2;
    TEdit *EdtFecPago;
    TVnFecha *VnFecha6;
    TRadioGroup *RdoGrpTip_Liq;
    TPanel *PnlEmpleado;
    TLabel *LblNroCont;
    TLabel *LblCodEmpl;
    TLabel *Label15;
    TLabel *Label16;
    TLabel *Label17;
    TEdit *EdtNroCont;
    TEdit *EdtCodEmpl;
    TEdit *EdtNmbEmpl;
    TEdit *EdtApeEmpl;
    TEdit *EdtCodInte;
    TVPField *VPFCodEmpl;

    TPageControl *PageControl1;

    // "Opciones Liquidación".
    TTabSheet *TabSheet1;
    TPanel *PnlActualizar;
    TCheckBox *ChckBxSimula;
    TCheckBox *ChckBoxActualizar;
    TCheckBox *ChcBorraPreno;
    TCheckBox *ChckVencimiento;
    TGroupBox *GrpPrototipo;
    TLabel *LblCOD_PROT;
    TEdit *EdtCodProt;
    TEdit *EdtNomProt;
    TVPField *VPFNmTprot;

    // "Rango Indemnización" (tab hidden).
    TTabSheet *TabShtRango;
    TPageControl *PgcRango;
    TTabSheet *TabShtIndemnizacion;
    TCheckBox *ChckBoxIndem;
    TRadioButton *RdoBtnIndemCalen;
    TRadioButton *RdoBtnIndemComer;
    TCheckBox *ChkDiaTrab;
    TCheckBox *ChckRango;
    TPanel *PnlIndemnizacion;
    TLabel *LblCOD_TIND;
    TEdit *EdtCodIndem;
    TEdit *EdtNomTind;
    TVPField *VPFNmTinde;
    TTabSheet *TabShtRetencion;
    TCheckBox *ChckBaseReteMes;
    TCheckBox *ChkBonificacion;
    TGroupBox *GrpFecRete;
    TCheckBox *ChkFecRete;
    TCheckBox *ChkDiaRete;
    TLabel *Label11;
    TEdit *EdtCodBoni;
    TEdit *EdtNomBonificacion;
    TVPField *VPFConcBoni;

    // "Vacaciones".
    TTabSheet *TabShtVaca;
    TLabel *Label5;
    TLabel *Label6;
    TRadioGroup *RdoGrpVaca;
    TCheckBox *ChkDescarta31;
    TCheckBox *ChkDia30Hab;

    // "Primas" (tab hidden).
    TTabSheet *TabSheet3;
    TGroupBox *GrpPrimaLegal;
    TLabel *Label7;
    TEdit *EdtFecInicPrimaL;
    TVnFecha *VnFecha2;
    TLabel *Label8;
    TEdit *EdtFecFinaPrimaL;
    TVnFecha *VnFecha3;
    TGroupBox *GrpPrimaExtra;
    TLabel *Label9;
    TEdit *EdtFecInicPrimaE;
    TVnFecha *VnFecha4;
    TLabel *Label10;
    TEdit *EdtFecFinaPrimaE;
    TVnFecha *VnFecha5;
    TLabel *LblCOD_PROT1;
    TEdit *EdtProtPrimaExtra;
    TEdit *EdtNomProtoExtra;
    TVPField *VPFProtoExtra;

    // "Liquidacion": the nine settlement options.
    TTabSheet *TabSheet2;
    TCheckBox *Chkuno1;
    TCheckBox *Chkdos2;
    TCheckBox *Chktres;
    TCheckBox *Chkcuat;
    TCheckBox *Chkcinc;
    TCheckBox *Chkseis;
    TCheckBox *Chksiet;
    TCheckBox *Chkocho;
    TCheckBox *ChkNuev;

    // "Bonificaciones".
    TTabSheet *TabSheet8;
    TLabel *LblConcepto;
    TEdit *EdtCodConc;
    TVnCmbCodigo *VnCmbConc;
    TLabel *LblPrototipo;
    TEdit *Edit1;
    TVnCmbCodigo *VnCmbProt;
    TCheckBox *CBAnterior;
    TRadioGroup *RdoGrpLey78;
    TLabel *Label13;
    TEdit *EdtFecLey;
    TVnFecha *VnFecLey;

    // "Información de Progreso".
    TTabSheet *TbsGrdProgreso;
    TGroupBox *GroupBox6;
    TGauge *GgePorProc;
    TLabel *Label14;
    TLabel *LblNomEmpl;
    TLabel *Label3;
    TLabel *LblEllapsed;
    TLabel *LblItemActual;
    TButton *BitBtnActualizar;

    // Button panel.
    TButton *BitBtnError;

    TVInfoAyuda *VInfoAyuda1;
    SDCOMConnection *DComVDefpay;

    // The option boxes in the order of their captions and of the settlement request.
    std::vector<TCheckBox *> CasillasOpciones() const;

    // Layout handlers.
    void FormKeyPress(TComponent *sender, QChar &key) override;
    void FormResize(TComponent *sender) override;
    void PageControl1Change(TComponent *sender);
    void ActiveBtnError(QChar pChIndicador);
    bool PermisoActualizar() const;
    void HabilitarOpciones(bool pBoHabilitar);

    // Option captions and the simulation exchange.
    void LeerArchivoINI();
    void BorrarSimulacion();
    void ChckBxSimulaClick(TComponent *sender);

    // Prototype, concept and base-prototype inputs, the law date.
    void EdtCodProtExit(TComponent *sender);
    void VPFNmTprotAssignSQL(TComponent *sender);
    void VPFNmTprotClick(TComponent *sender);
    void VPFNmTindeAssignSQL(TComponent *sender);
    void EdtCodBoniExit(TComponent *sender);
    void VPFConcBoniAssignSQL(TComponent *sender);
    void VPFConcBoniClick(TComponent *sender);
    void EdtCodConcChange(TComponent *sender);
    void EdtCodConcExit(TComponent *sender);
    void VnCmbConcChange(TComponent *sender);
    void Edit1Change(TComponent *sender);
    void Edit1Exit(TComponent *sender);
    void VnCmbProtChange(TComponent *sender);
    void RdoGrpLey78Click(TComponent *sender);
    void VnFecLeyClick(TComponent *sender);
    void CargarCmbConc();
    void CargarCmbProt();

    // Date inputs and the hidden options.
    void VnFecha1Click(TComponent *sender);
    void VnFecha2Click(TComponent *sender);
    void VnFecha3Click(TComponent *sender);
    void VnFecha4Click(TComponent *sender);
    void VnFecha5Click(TComponent *sender);
    void VnFecha6Click(TComponent *sender);
    void EdtFecProcDblClick(TComponent *sender);
    void EdtFecInicPrimaLDblClick(TComponent *sender);
    void EdtFecFinaPrimaLDblClick(TComponent *sender);
    void EdtFecInicPrimaEDblClick(TComponent *sender);
    void EdtFecFinaPrimaEDblClick(TComponent *sender);
    void EdtFecPagoDblClick(TComponent *sender);
    void EdtFecProcExit(TComponent *sender);
    void EdtFecInicPrimaLExit(TComponent *sender);
    void EdtFecFinaPrimaLExit(TComponent *sender);
    void EdtFecInicPrimaEExit(TComponent *sender);
    void EdtFecFinaPrimaEExit(TComponent *sender);
    void EdtFecPagoExit(TComponent *sender);
    void EdtFecProcChange(TComponent *sender);
    void ChckBoxActualizarClick(TComponent *sender);
    void ChckVencimientoClick(TComponent *sender);
    void ChkFecReteClick(TComponent *sender);
    void ChkDiaReteClick(TComponent *sender);
    void ChckBoxIndemClick(TComponent *sender);
    void ChckRangoClick(TComponent *sender);
    void ChkBonificacionClick(TComponent *sender);

    // Start-up, company change and close.
    void FormCreate(TComponent *sender) override;
    void cmbEmpresaChange(TComponent *sender) override;
    void FormCloseQuery(TComponent *sender, bool &canClose);

    // Employee selection, validation and the run.
    void VPFCodEmplClick(TComponent *sender);
    void AbrirQryEmpleado();
    void ValidarDatos();
    TDateTime FechaIniciReincorporacion(const QString &pStNroCont, double pDoCodEmpl);
    void BitBtnAceptaClick(TComponent *sender);
    void BitBtnActualizarClick(TComponent *sender);
    void BitBtnErrorClick(TComponent *sender);
    // A settlement run is under way: from the press of the accept button to its end.
    bool CorridaEnCurso() const;

    // Written by validation and the run, read by the simulation exchange.
    bool gBoSimula = false;
    bool gBoSimulacion = false;
    QString gSqlQryNmContNvo;

private:
    void CrearEncabezado();
    void CrearPaginas();
    void CrearOpcionesLiquidacion();
    void CrearRangoIndemnizacion();
    void CrearVacaciones();
    void CrearPrimas();
    void CrearLiquidacion();
    void CrearBonificaciones();
    void CrearProgreso();
    void CrearBotones();
    void ConectarEventos();
    void ConectarEventosFechas();
    void ConfigurarLupas();
    void OrdenarTabulacion();

    void ConectarServidorLiquidacion();
    void DesconectarServidorLiquidacion();
    void VerificarSimulacion();

    void AplicarPermiso();
    void AsignarAyudaEtiquetas();
    void LimpiarOpciones();

    // The picker's date into its edit, unless the chooser ended with no date.
    static void CopiarFechaElegida(const TVnFecha &picker, TEdit &edit);
    // The edit's text into its picker, then the chooser as a click opens it.
    static void AbrirSelectorFecha(const TEdit &edit, TVnFecha &picker);

    // The settlement request of the run from the form, the session and the contract;
    // keeps the contract values for the simulation exchange.
    Variant ArmarDataIn();

    // The form's session is logged in: from a successful opening to its closing.
    bool FBoSesionLiquidacion = false;

    // The run once its worker has started: the start time, the wait with the inputs
    // locked, the result message.
    void EsperarLiquidacion(const TThLiquidador &trabajador);
    void EsperarTrabajador(const TThLiquidador &trabajador);
    void BloquearEntradas();
    void DesbloquearEntradas();
    bool FBoCorridaEnCurso = false;
    bool FBoEntradasBloqueadas = false;
    bool FBoEmpresaHabilitada = true;

    TDateTime gDtHorInic = 0;
    double gDoSUE_BASI = 0;
    double gDoSUE_ANTE = 0;
    double gDoCON_FIJ1 = 0;
    double gDoCON_FIJ2 = 0;
    double gDoCON_FIJ3 = 0;
    double gDoCodEmpl = 0;
    QString gStNroCont;
    TDateTime gDtFEC_SUEL = 0;
    bool gBoDiaParcial = false;
    bool gBoPrimeraVez = false;
    QChar gChTipLiq;
    QChar gChActVenc;
    QChar gChFecRete;
    QChar gChDiaRete;
    TDateTime gDtFecProc = 0;
    TDateTime gDtFpagode = 0;
    double gDoDiaAnosde = 0;
    qint16 gSmCodProt = 0;
    QString gStTip_Liqu;
    QString gStActEsta;
};

// The process form, created by the module's load and freed by its unload.
extern TFrmReinpay *FrmReinpay;
