#pragma once

#include "platform/oleauto/Variant.h"

#include <QList>
#include <QString>

#include <functional>

// One parameter of a provider's data request: its name and the value it carried, or
// none when the client sent it without a value.
struct ServerCallParam
{
    QString name;
    Variant value;
    bool hasValue = true;
};

// What one call of a stand-in server was and how it ended.
struct ServerCallRecord
{
    QString server;               // program identifier of the object called, e.g. "VDefpay.VDefpayDmr"
    QString method;               // method / remote function / provider name as called
    QList<Variant> arguments;     // the call's arguments after it ran (by-reference ones written back)
    Variant answer;               // the return value (empty when it raised)
    QString error;                // the message it raised, empty when it answered
    bool providerOpening = false; // a provider's data request
    QString commandText;          // provider openings: the command text run
    QList<ServerCallParam> params;// provider openings: each parameter
};

// Tells whoever watches the stand-in servers (a test, the stand-in host's trace) of
// every call they answer: each method call of both servers, each remote function the
// settlement server runs (a second record, under the function's name, beside the one
// of ExecRemoteFunction) and each provider opening of the module server. The report
// comes on the thread that ran the call, once the call has ended. Passwords never
// leave a server: they reach the observer masked, as in the settlement server's own
// record of its calls.
class ServerCallLog
{
public:
    using Observer = std::function<void(const ServerCallRecord &)>;

    // One process-wide observer; an empty one clears it.
    static void setObserver(Observer observer);
    static void notify(const ServerCallRecord &record);

    // The text that stands for a secret in a record.
    static QString maskedText() { return QStringLiteral("********"); }
};
