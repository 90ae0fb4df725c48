#pragma once

#include "platform/data/Params.h"
#include "platform/rtl/PlatformExport.h"

#include <QSqlDatabase>
#include <QString>

enum TProviderOption { poAllowCommandText = 1 };
using TProviderOptions = int;

// A provider of an application server: a named source of data sets for the clients.
// It runs its own statement, or the command text a client sends when it allows
// command text, with the client's parameters bound, and answers the rows as an XML
// data packet.
class PLATFORM_API TSqlProvider
{
public:
    TSqlProvider(const QString &name, const QString &statement, TProviderOptions options);

    const QString &Name() const { return FName; }
    const QString &Statement() const { return FStatement; }
    TProviderOptions Options() const { return FOptions; }

    // The rows of the statement on the caller's connection (one of the calling
    // thread). A command text the provider does not allow, a statement that fails or
    // returns no rows raise EDatabaseError with the reason.
    QString GetRecords(const QSqlDatabase &database, const QString &commandText, const TParams &params) const;

private:
    QString FName;
    QString FStatement;
    TProviderOptions FOptions;
};
