#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/Params.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"

#include <QString>

class TCustomRemoteServer;

// The host package's remote client data set: its rows come from a provider of an
// application server, reached through a remote-server connection. Opening sends the
// provider name, the command text and the parameters (TProviderRegistry describes the
// call) and loads the XML data packet of the answer; persistent fields are matched by
// name and keep their types and labels.
//
// The SQL lines and the command text go together: once the lines change, the command
// text is the lines' text, each line followed by a carriage return and a line feed.
//
// A failure of the server arrives as EDatabaseError with the server's own text.
class PLATFORM_API SClientDataSet : public TClientDataSet
{
public:
    explicit SClientDataSet(TComponent *owner);
    ~SClientDataSet() override;

    // The connection is not owned; it must outlive the data set's use of it. Binding
    // another connection closes an open data set, whose rows came from the old one.
    TCustomRemoteServer *RemoteServer() const { return FRemoteServer; }
    void SetRemoteServer(TCustomRemoteServer *server);

    const QString &ProviderName() const { return FProviderName; }
    void SetProviderName(const QString &name) { FProviderName = name; }

    QString CommandText() const;
    void SetCommandText(const QString &text);
    TStringList &SQL() { return FSQL; }
    const TStringList &SQL() const { return FSQL; }

    TParams &Params() { return FParams; }
    const TParams &Params() const { return FParams; }

    // Host settings kept with the data set: the company it belongs to and whether the
    // audit columns are filled.
    int Company() const { return FCompany; }
    void SetCompany(int company) { FCompany = company; }
    bool SAuditFields() const { return FSAuditFields; }
    void SetSAuditFields(bool value) { FSAuditFields = value; }

protected:
    void FetchData() override;

private:
    void SyncCommandText() const;

    TCustomRemoteServer *FRemoteServer = nullptr;
    QString FProviderName;
    mutable QString FCommandText;
    TStringList FSQL;
    mutable TStringList FSQLSeen;
    TParams FParams;
    int FCompany = 0;
    bool FSAuditFields = false;
};
