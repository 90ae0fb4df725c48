#pragma once

#include "platform/data/SqlProvider.h"
#include "platform/oleauto/Variant.h"
#include "platform/rtl/PlatformExport.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// The providers of one application-server object, and its answer to the clients'
// provider call. A remote client data set asks for its rows with the late-bound call
//     AS_GetRecords(provider name, command text, parameters)
// all three by value: the names as OLE strings, the parameters as a variant array with
// one element [name, data type, kind, value] per parameter (TParams::ToVariant). The
// value of the call is the XML data packet as an OLE string. Failures raise the
// server's error (EDatabaseError) with its text, which reaches the client as it is.
class PLATFORM_API TProviderRegistry
{
public:
    static QString GetRecordsMethod() { return QStringLiteral("AS_GetRecords"); }

    void Add(const TSqlProvider &provider);
    // Provider names compare without regard to letter case; nullptr when none.
    const TSqlProvider *Find(const QString &name) const;

    // True for the methods Invoke answers.
    static bool Handles(const QString &method);
    // Answers a provider method of the server's late-bound interface, with the
    // arguments as the server object received them, on the caller's connection.
    Variant Invoke(const QString &method, QList<Variant> &args, const QSqlDatabase &database) const;

private:
    std::vector<TSqlProvider> FProviders;
};
