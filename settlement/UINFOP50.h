#pragma once

#include "settlement/PasoColor.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Extended.h"
#include "platform/vcl/Form.h"

#include <QString>

class TGauge;
class TGroupBox;
class TLabel;
class TPanel;
class TSpeedButton;

// The suite's progress dialog for a process that works through a known number of
// items: the current item and its number, a message of the process, the last error and
// the count of errors, the time of the last item and the total time, and a gauge that
// goes from green through yellow to red and turns blue at the end. It is modeless: the
// process calls its operations between items and reads ContinuarProceso to learn
// whether the user asked it to stop. "&Salir" hides it; its owner frees it.
class TFrmInfoP50 : public TForm
{
public:
    explicit TFrmInfoP50(TComponent *owner);

    // Prepares for a process of that many items and shows the dialog. Without
    // pResetAll the error count, the last error, both times, the buttons and the stop
    // request stay as they were.
    void Inicializar(int pCantidadDeRegistros, bool pResetAll);
    // Starts the next item (or item pInRegActu) under that name; pending window
    // messages are handled here, which is when a press of a button is served.
    void NombreItemActual(const QString &Value);
    void NombreItemActual(const QString &Value, int pInRegActu);
    // The same for an employee: the identification as a whole number, three blanks and
    // the name.
    void EmpleadoActual(Extended pIdentificacion, const QString &pNombre);
    void EmpleadoActual(Extended pIdentificacion, const QString &pNombre, int pInRegActu);
    // Ends the current item: the times are shown and the gauge advances by one (or
    // stands at pInRegActu).
    void ItemActualTerminado();
    void EmpleadoActualTerminado();
    void EmpleadoActualTerminado(int pInRegActu);
    // Shown only while the process has not been asked to stop.
    void MensajeDelProceso(const QString &Value);
    // An error of the current item, counted; an empty text clears the last error.
    void UltimoError(const QString &Value);
    void Finalizar();

    bool ContinuarProceso() const { return FContinuarProceso; }
    void SetContinuarProceso(bool value) { FContinuarProceso = value; }

    // --- components
    TPanel *PSuperior = nullptr;
    TLabel *LNombreItemActual = nullptr;
    TLabel *LItemActual = nullptr;
    TLabel *LMensaje = nullptr;
    TLabel *LMensajeDelProceso = nullptr;
    TLabel *LUltimo = nullptr;
    TLabel *LUltimoError = nullptr;
    TLabel *LErrores = nullptr;
    TLabel *LNumeroDeErroresProducidos = nullptr;
    TGroupBox *GBTiempos = nullptr;
    TPanel *PSuperior1 = nullptr;
    TLabel *LUltimoT = nullptr;
    TLabel *LTmpTrn = nullptr;
    TLabel *LUltimoTiempo = nullptr;
    TLabel *LTiempoTranscurrido = nullptr;
    TPanel *PInferior1 = nullptr;
    TGauge *GBarraDeAvance = nullptr;
    TPanel *PInferior = nullptr;
    TSpeedButton *SBVerDetalles = nullptr;
    TSpeedButton *BDetenerProceso = nullptr;
    TSpeedButton *BSalir = nullptr;

    // --- event handlers
    void FormCreate(TComponent *Sender);
    void BDetenerProcesoClick(TComponent *Sender);
    void BSalirClick(TComponent *Sender);
    void SBVerDetallesClick(TComponent *Sender);

private:
    void CrearComponentes();
    void SetItemActual(int n);
    void SetNumeroDeErrores(int n);
    void MostrarUltimoTiempo();
    void MostrarTiempoTranscurrido();
    void AvanzarBarra(int pInProgreso);

    bool FContinuarProceso = false;
    int FItemActual = 0;
    int FItemsAProcesar = 0;
    bool FHoraDeInicioTransAsignada = false;
    TDateTime FHoraDeInicioTrans = 0.0;
    TDateTime FHoraDeInicioItem = 0.0;
    int FNumeroDeErroresProducidos = 0;
    bool FVerDetalles = false;
    // The gauge's colour parts and step, those of the process-state display.
    TPasoColor FPasoColor;
};

// The dialog's two time texts of a span: the last item's minutes, seconds and
// milliseconds ("2m:5s:30ms"), and the total time as hours of the day, minutes and
// seconds ("0h:05m:03s"). Hours and days beyond a day are not shown.
QString TextoUltimoTiempo(TDateTime pDtLapso);
QString TextoTiempoTranscurrido(TDateTime pDtLapso);
