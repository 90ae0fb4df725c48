#pragma once

#include "platform/oleauto/SDCOMConnection.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/Thread.h"

#include <QString>

#include <memory>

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
// A run that gives the worker up sets FreeOnTerminate: the worker then goes by itself
// when its body ends, or at once if it has ended already.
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
