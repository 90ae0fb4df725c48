#pragma once

#include "platform/data/FoldedKeyColumn.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Form.h"

#include <QChar>
#include <QString>

#include <vector>

class SClientDataSet;
class TBitBtn;
class TCustomRemoteServer;
class TDataSet;
class TDataSource;
class TEdit;
class TField;
class TImage;
class TLabel;
class TPanel;
class TSpeedButton;
class TVarnelDBgrid;
class TVNavegador;
class TVnCmbCodigo;
class TVNDBQbe;
class TVPField;

// The suite's generic lookup: a modal window that lists the rows of an SQL query run
// through an application server, narrows them with query-by-example criteria, searches
// a chosen column as the user types, and hands back the values of named columns of the
// row the user accepts. One instance, Captura, serves every lookup of the module.
class TCaptura : public TForm
{
public:
    explicit TCaptura(TComponent *owner);
    ~TCaptura() override;

    TLabel *Label3;
    TVnCmbCodigo *CmbCampos;
    TLabel *Label4;
    TEdit *edtBusqueda;
    TLabel *Label5;
    TEdit *edtValor;
    TSpeedButton *SpeedButton1;
    TVarnelDBgrid *DBGrid1;
    TVNavegador *VNavegador1;
    TPanel *Panel2;
    TBitBtn *BitBtnAceptar;
    TBitBtn *BitBtn2;
    TVNDBQbe *VNDBQbe1;
    TBitBtn *BitBtn3;
    TPanel *Panel1;
    TImage *ImgVarnel;
    TLabel *Label1;
    TLabel *LblVersion;
    TLabel *LblNmVersion;
    TDataSource *Datos1;
    SClientDataSet *CdsTmp;

    // Handlers, as the layout wires them.
    void BitBtnAceptarClick(TComponent *sender);
    void Datos1DataChange(TComponent *sender, TField *field);
    void CdsTmpAfterOpen(TDataSet *dataSet);
    void FormShow(TComponent *sender);
    void DBGrid1DblClick(TComponent *sender);
    void CmbCamposClick(TComponent *sender);
    void edtBusquedaKeyPress(TComponent *sender, QChar &key);
    void edtBusquedaChange(TComponent *sender);
    void SpeedButton1Click(TComponent *sender);

private:
    friend bool EjecutarCaptura(TCustomRemoteServer *, const TStringList &, const TStringList &, TStringList &,
                                TStringList &, const QString &);
    friend bool EjecutarCapturaLupa(TVPField *);

    void CreateSearchBar();
    void CreateGrid();
    void CreateButtons();
    void CreateAboutPanel();
    void CreateData();
    void FillFieldChooser();
    void RestoreSearchText();
    bool LocatePrefix(const TField &field, const QString &prefix);
    // The column's texts, gathered once per opening and column.
    const TFoldedKeyColumn &SearchColumn(const TField &field);

    // The texts of the column searched last, folded to one letter case, in row order.
    struct TSearchColumn
    {
        QString FieldName;
        TFoldedKeyColumn Folded;
    };

    bool FBoAbrir = false;
    TStringList FVariables;
    TStringList FValores;
    TSearchColumn FSearchColumn;
};

// Runs the lookup over the rows of the SQL lines, read through the remote server.
// True when the user accepted a row (the accept button or a double click on a row);
// then the result list holds the values of the named columns of that row, in the
// order of the names. Otherwise the result list keeps what it held. The title list
// (one title per column, or none for the field names) is referred to, not copied,
// while the lookup runs. Errors of the server while the query opens reach the caller.
bool EjecutarCaptura(TCustomRemoteServer *remoteServer, const TStringList &sql, const TStringList &variables,
                     TStringList &valores, TStringList &titulos, const QString &caption);

// The lookup of a lookup button: its remote server, SQL lines, Variables, Valores,
// Titulos and Titulo. A button whose Tag is 0 lists the rows at once; any other Tag
// asks for the query-by-example criteria first.
bool EjecutarCapturaLupa(TVPField *button);

// The single instance (created at load, owned by the application object).
extern TCaptura *Captura;
// The caller's title list of the current lookup; not owned.
extern TStringList *gSlTitulos;
// The current lookup ended with a double click on a row.
extern bool gBoDobleClick;
// The search text as it stood before the last key press or value copy.
extern QString gStBusquedaAnt;
