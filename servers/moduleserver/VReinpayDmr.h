#pragma once

#include "servers/common/ServerConnection.h"
#include "servers/common/ServerObject.h"
#include "platform/data/ProviderRegistry.h"

#include <QString>

// The module's own application server: the data server of the reinstatement settlement.
// It answers its late-bound methods over the suite's database; the connection of each
// calling thread is its own.
class VReinpayDmr : public ServerObject
{
public:
    static QString progId() { return QStringLiteral("VReinpay.VReinpayDmr"); }
    // The identity of the same server behind its .NET bridge.
    static QString bridgeProgId() { return QStringLiteral("VReinpayBD.VReinpay"); }

    explicit VReinpayDmr(const QString &databaseFile);

private:
    // The server's clock: the current date and time, typed as a date.
    Variant BuscarFechaServidor(QList<Variant> &args);
    // Help paths of programs: (codes array, parameter line, user type, user code,
    // results). Results element 0: the paths as a comma text, one per code, in order.
    Variant BuscarPathProgramaArreglo(QList<Variant> &args);
    // (parameter array, results, error text): element 0 of the array is the statement,
    // the others its values in the order of its parameters. 0 on success with the
    // number of rows changed in results; 1 on failure with the reason in the error text.
    Variant EjecutarSQL(QList<Variant> &args);
    // (codes, results, error text): country, department, municipality and locality
    // codes in; their names out, one per code given. 0 on success.
    Variant DiviPol(QList<Variant> &args);

    // AS_GetRecords: (provider name, command text, parameters).
    Variant GetRecords(QList<Variant> &args);

    ServerConnection m_connection;
    // The data sets' providers, answered through AS_GetRecords.
    TProviderRegistry m_providers;
};
