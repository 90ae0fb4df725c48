#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/SpeedButton.h"

#include <QString>

class TCustomRemoteServer;

// The lookup button of the host package: a flat button with a magnifier that carries
// everything a lookup needs. Its SQL lines are the query (usually written by the
// assign-SQL handler just before the lookup), Variables the columns whose values are
// wanted, Valores the values of the accepted row (one per variable), Titulos the
// column titles, Titulo the caption of the lookup window; the query runs through the
// remote server. A press runs the click handler, which runs the lookup itself.
class PLATFORM_API TVPField : public TSpeedButton
{
public:
    explicit TVPField(TComponent *owner);

    TStringList &SQL() { return FSQL; }
    const TStringList &SQL() const { return FSQL; }
    TStringList &Variables() { return FVariables; }
    const TStringList &Variables() const { return FVariables; }
    TStringList &Valores() { return FValores; }
    const TStringList &Valores() const { return FValores; }
    TStringList &Titulos() { return FTitulos; }
    const TStringList &Titulos() const { return FTitulos; }

    const QString &Titulo() const { return FTitulo; }
    void SetTitulo(const QString &titulo) { FTitulo = titulo; }
    // The name of the database alias the lookup belongs to; kept for the layouts.
    const QString &DataBaseName() const { return FDataBaseName; }
    void SetDataBaseName(const QString &name) { FDataBaseName = name; }

    // Not owned; it must outlive the lookups that use it.
    TCustomRemoteServer *RemoteServer() const { return FRemoteServer; }
    void SetRemoteServer(TCustomRemoteServer *server) { FRemoteServer = server; }

    void SetOnAssignSQL(TNotifyEvent handler) { FOnAssignSQL = std::move(handler); }
    // Has the assign-SQL handler write the SQL lines; nothing without a handler.
    void AssignSQL();

    // Runs the click handler. A button without one still gets its SQL lines written,
    // so that whoever runs its lookup finds them ready.
    void Click() override;

private:
    TStringList FSQL;
    TStringList FVariables;
    TStringList FValores;
    TStringList FTitulos;
    QString FTitulo;
    QString FDataBaseName;
    TCustomRemoteServer *FRemoteServer = nullptr;
    TNotifyEvent FOnAssignSQL;
};
