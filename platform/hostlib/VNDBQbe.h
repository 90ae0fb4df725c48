#pragma once

#include "platform/data/Params.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/SpeedButton.h"

#include <QMap>
#include <QString>
#include <memory>

class SClientDataSet;
class TField;

// The query-by-example button of the host package, bound to a remote client data set.
// Binding remembers the data set's command text as the base statement; every query is
// that base with a condition appended (the data set's own parameters stay), so the base
// must end with its FROM or WHERE clause (no ORDER BY).
//
// A press asks the user for one criterion per column (a modal window through the
// application object's dialog service) and opens the data set with the base and those
// criteria. The criteria's values travel as parameters of the statement, never as its
// text. The condition begins with " AND " when Tag is 1 (the base already holds a
// WHERE) and with " WHERE " otherwise.
class PLATFORM_API TVNDBQbe : public TSpeedButton
{
public:
    explicit TVNDBQbe(TComponent *owner);
    ~TVNDBQbe() override;

    // Remembers the data set's command text as the base and forgets the criteria. Null
    // unbinds; so does the data set going first.
    void SetDataset(SClientDataSet *dataSet);
    SClientDataSet *Dataset() const { return FDataset; }
    const QString &SQLBase() const { return FSQLBase; }

    // Sets the data set's command text to the base followed by the condition and opens
    // it: " AND 1=0" gives the columns and no rows, "" every
    // row of the base. A server error reaches the caller with the data set closed.
    void Vquery(const QString &condicion);
    // Forgets the criteria; with pBoAbrir the data set is opened with every row.
    void Inicializar(bool pBoAbrir);

    // The process-wide short date format as the dialog hands it over: the criteria of
    // date columns are read with it.
    const QString &FormatoFecha() const { return FFormatoFecha; }
    void SetFormatoFecha(const QString &formato) { FFormatoFecha = formato; }
    // Reopen the data set once the criteria are accepted (on by default).
    bool Refrescar() const { return FRefrescar; }
    void SetRefrescar(bool value) { FRefrescar = value; }
    // Text criteria are compared in capitals, as the suite's tables store their texts.
    bool SQLUpperCase() const { return FSQLUpperCase; }
    void SetSQLUpperCase(bool value) { FSQLUpperCase = value; }
    // Text criteria match the beginning of the column's text instead of all of it.
    bool BusquedaParcial() const { return FBusquedaParcial; }
    void SetBusquedaParcial(bool value) { FBusquedaParcial = value; }

    // The criteria as typed, by field name (upper case); empty texts are not kept.
    const QMap<QString, QString> &Criterios() const { return FCriterios; }
    // The condition of the last accepted criteria ("" for none).
    const QString &Condicion() const { return FCondicion; }

    // The criteria window, then the query. A value that does not fit its column is
    // reported and the window comes back with what was typed; closing it without
    // accepting changes nothing.
    void Click() override;

    // Applies criteria as the window would have returned them: builds the condition and
    // its parameters and, with Refrescar, opens the data set. Raises Exception naming
    // the field when a value does not fit its column; nothing changes then.
    void AplicarCriterios(const QMap<QString, QString> &criterios);

    // Object name of the criteria window; each of its edits is named by its field.
    static QString NombreVentana();

private:
    class TEnlace;

    struct TCondicion
    {
        QString Texto;
        TParams Parametros;
    };

    void CheckDataset() const;
    void AbrirEstructura();
    bool PedirCriterios(QMap<QString, QString> &criterios) const;
    TCondicion ConstruirCondicion(const QMap<QString, QString> &criterios) const;
    void AgregarCriterio(TCondicion &condicion, const TField &field, const QString &texto) const;
    QString ExpresionDeColumna(const QString &fieldName) const;
    void Abrir(const QString &condicion, const TParams &extra);

    SClientDataSet *FDataset = nullptr;
    std::unique_ptr<TEnlace> FEnlace;
    QString FSQLBase;
    QMap<QString, QString> FColumnas;   // field name (upper case) -> its select expression
    QString FFormatoFecha;
    bool FRefrescar = true;
    bool FSQLUpperCase = false;
    bool FBusquedaParcial = false;
    QMap<QString, QString> FCriterios;
    QString FCondicion;
};
