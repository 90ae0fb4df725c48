#include "settlement/UReinpay.h"

#include "ServerIdentities.h"

#include "platform/hostlib/HostSession.h"
#include "platform/oleauto/ComObj.h"
#include "platform/oleauto/Dispatch.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

const QString gStDefpayServerName = QStringLiteral("VDefpay.VDefpayDmr");
const QString gStDefpayServerGUID = QString::fromUtf16(ServerIdentities::SettlementServerGuid);
const QString gStDefpayServerNameNet = QStringLiteral("VDefpayBD.VDefpay");
const QString gStDefpayServerGUIDNet = QString::fromUtf16(ServerIdentities::SettlementBridgeGuid);
const QString gStDefpayPublicKeyToken = QString::fromUtf16(ServerIdentities::SettlementPublicKeyToken);

namespace {

const QString ProgramaSesionForma = QStringLiteral("VDefpay");

bool EsDCOM()
{
    return gStProtocolo == QLatin1String("DCOM");
}

// The nine login values, each with the type the server checks.
Variant ArregloLogin(int pInCodEmpr, const QString &pStCodProg)
{
    return Variant::VarArrayOf({
        Variant(gStAliasCnx),
        Variant(gStCodiUsua),
        Variant(gStPassUsua),
        Variant(gStTipoUsuario),
        Variant::FromInteger(pInCodEmpr),
        Variant(pStCodProg),
        Variant(gStDirIP),
        Variant(gStProtocolo),
        Variant(QStringLiteral("N")),
    });
}

Variant ArregloVacio()
{
    return VarArrayCreate(0, -1, Variant::varVariant);
}

// Closes the connection, sets the identity that the session protocol chooses and
// connects.
void ConfigurarConexion(SDCOMConnection &pDcomCnction)
{
    pDcomCnction.Close();
    pDcomCnction.SetComputerName(gStParSrv);
    pDcomCnction.SetServerGUIDProperty(gStDefpayServerGUID);
    pDcomCnction.SetServerNameProperty(gStDefpayServerName);
    pDcomCnction.SetServerGUID(QString());
    pDcomCnction.SetServerName(QString());
    pDcomCnction.SetPublicKeyToken(QString());
    if (!EsDCOM()) {
        pDcomCnction.SetComputerName(QString());
        pDcomCnction.SetServerGUIDProperty(gStDefpayServerGUIDNet);
        pDcomCnction.SetServerNameProperty(gStDefpayServerNameNet);
        pDcomCnction.SetServerGUID(gStDefpayServerGUIDNet);
        pDcomCnction.SetServerName(gStDefpayServerNameNet);
        pDcomCnction.SetPublicKeyToken(gStDefpayPublicKeyToken);
    }
    pDcomCnction.SetConnected(true);
}

void SetAppserver(SDCOMConnection &pDcomCnction, Variant &pVrProtocolo, Variant &pVrServidor)
{
    DispInvoke(pDcomCnction.AppServer(), QStringLiteral("Set_Appserver"),
               {DispArg::ByRef(pVrProtocolo), DispArg::ByRef(pVrServidor)});
}

// True only for the number 0: a Boolean false is the bridge's 0, while an empty answer
// or a text is no number at all.
bool EsElNumeroCero(const Variant &pVrValor)
{
    switch (pVrValor.VarType()) {
    case Variant::varSmallint:
    case Variant::varInteger:
    case Variant::varSingle:
    case Variant::varDouble:
    case Variant::varCurrency:
    case Variant::varBoolean:
    case Variant::varShortInt:
    case Variant::varByte:
    case Variant::varWord:
    case Variant::varLongWord:
    case Variant::varInt64:
    case Variant::varUInt64:
        return pVrValor.AsDouble() == 0.0;
    default:
        return false;
    }
}

// Any answer but the number 0 refuses the login.
void ProgramLogin(SDCOMConnection &pDcomCnction, Variant &pVrLogin, Variant &pVrResultados,
                  Variant &pVrError)
{
    const Variant valor = DispInvoke(pDcomCnction.AppServer(), QStringLiteral("ProgramLogin"),
                                     {DispArg::ByRef(pVrLogin), DispArg::ByRef(pVrResultados),
                                      DispArg::ByRef(pVrError)});
    if (!EsElNumeroCero(valor))
        throw Exception(QStringLiteral("Error al iniciar sesión: ") + VarToStr(pVrError));
}

} // namespace

void ConectarServidorRemoto(SDCOMConnection &pDcomCnction, const QString &pStCodProg)
{
    try {
        if (!Application)
            throw Exception(QStringLiteral("No existe el objeto de la aplicación"));
        // 1. The login of the form's session, an empty results array, no error text.
        Variant login = ArregloLogin(Application->Tag(), pStCodProg);
        Variant resultados = ArregloVacio();
        Variant error = Variant(QString());

        // 2. to 5. A new connection of the identity the protocol chooses.
        ConfigurarConexion(pDcomCnction);

        // 6. The bridge may move the session: what it hands back replaces the
        // session's protocol and server computer.
        if (!EsDCOM()) {
            Variant protocolo(gStProtocolo);
            Variant servidor(gStParSrv);
            SetAppserver(pDcomCnction, protocolo, servidor);
            gStProtocolo = VarToStr(protocolo);
            gStParSrv = VarToStr(servidor);
        }

        // 7. The login.
        ProgramLogin(pDcomCnction, login, resultados, error);
    } catch (const std::exception &e) {
        throw Exception(ExceptionMessage(e));
    }
}

namespace {

// A copy that shares nothing with the original, arrays element by element.
Variant CopiaProfunda(const Variant &value)
{
    if (!value.IsArray())
        return value;
    const int low = value.VarArrayLowBound(1);
    const int high = value.VarArrayHighBound(1);
    Variant copia = VarArrayCreate(low, high, quint16(value.VarType() & Variant::varTypeMask));
    for (int i = low; i <= high; ++i)
        copia.PutElement(i, CopiaProfunda(value.GetElement(i)));
    return copia;
}

const QString PrefijoError = QStringLiteral("Error en la ejecución de la Liquidación: ");

} // namespace

TThLiquidador::TThLiquidador(bool pBoSusp)
    : TThread(pBoSusp)
{
}

TThLiquidador::~TThLiquidador()
{
    // The body uses this object's fields: it must have ended before they go.
    if (Started() && !Finished()) {
        Terminate();
        WaitFor();
    }
}

void TThLiquidador::SetDataIn(const Variant &value)
{
    FDataIn = CopiaProfunda(value);
}

void TThLiquidador::Execute()
{
    // 1. and 2. The worker's own connection and apartment.
    FDcomCnction = std::make_unique<SDCOMConnection>(nullptr);
    CoInitialize(nullptr);
    try {
        // 3. to 11. The session and the settlement call; the clean-up runs on every
        // path.
        QString errorText;
        int resultado = 0;
        try {
            resultado = EjecutarLiquidacion(errorText);
        } catch (...) {
            Limpiar(0);
            throw;
        }
        Limpiar(resultado);

        // 12. An error text counts as a failure, whatever the value said.
        if (!errorText.isEmpty())
            throw Exception(errorText);
    } catch (const std::exception &e) {
        // 14. No failure leaves the thread.
        FInResultado = 1;
        FStMenError = (PrefijoError + ExceptionMessage(e)).left(MaxTexto);
    } catch (...) {
        FInResultado = 1;
        FStMenError = (PrefijoError + QStringLiteral("Excepción desconocida")).left(MaxTexto);
    }
}

// Steps 4 to 10; the result code of the settlement call.
int TThLiquidador::EjecutarLiquidacion(QString &errorText)
{
    // 4. The worker's login: the company text must be a decimal integer, before any
    // connection is tried.
    Variant login = ArregloLogin(StrToInt(gStCodiEmpr), gStNombProg);

    // 5. and 6. An empty results array and no error text, then a new connection of
    // the identity the protocol chooses.
    Variant resultados = ArregloVacio();
    Variant error = Variant(QString());
    ConfigurarConexion(*FDcomCnction);

    // 7. The bridge gets copies: what it hands back stays here.
    if (!EsDCOM()) {
        Variant protocolo(gStProtocolo);
        Variant servidor(gStParSrv);
        SetAppserver(*FDcomCnction, protocolo, servidor);
    }

    // 8. The login; its error text goes on into the settlement call.
    ProgramLogin(*FDcomCnction, login, resultados, error);

    // 9. and 10. The settlement call.
    Variant solicitud = CopiaProfunda(FDataIn);
    resultados = ArregloVacio();
    const Variant valor = DispInvoke(FDcomCnction->AppServer(), QStringLiteral("ExecRemoteFunction"),
                                     {DispArg::ByVal(Variant(QStringLiteral("ProcesarReinpay"))),
                                      DispArg::ByRef(solicitud), DispArg::ByRef(resultados),
                                      DispArg::ByRef(error)});
    errorText = VarToStr(error);
    const int resultado = valor.AsInteger();
    FStTimeLapsed = VarToStr(resultados.GetElement(1)).left(MaxTexto);
    return resultado;
}

// 11. Close and free the connection, leave the apartment, keep the result code.
void TThLiquidador::Limpiar(int resultado)
{
    FInResultado = resultado;
    struct TSalidaApartamento
    {
        ~TSalidaApartamento() { CoUninitialize(); }
    } salida;
    const std::unique_ptr<SDCOMConnection> conexion = std::move(FDcomCnction);
    if (conexion)
        conexion->Close();
}
