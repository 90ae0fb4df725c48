#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/DBGridColumns.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/WinControl.h"

#include <QVariant>
#include <memory>

class QTableView;
class TDBGridModel;
class TField;
class TGridIndicator;

// What a data grid shows and lets the user do. The grid is read-only here, so the
// editing options are kept but change nothing; Qt draws column and row lines only
// together, so either line option shows both.
enum TDBGridOption {
    dgEditing = 0x001,
    dgAlwaysShowEditor = 0x002,
    dgTitles = 0x004,
    dgIndicator = 0x008,
    dgColumnResize = 0x010,
    dgColLines = 0x020,
    dgRowLines = 0x040,
    dgTabs = 0x080,
    dgConfirmDelete = 0x100,
    dgCancelOnExit = 0x200,
};
using TDBGridOptions = int;

// A grid over the data set of a data source: one row per record, one column per
// column of Columns (by default every visible field, titled with its display label).
// The current row follows the data set's cursor and moves it when the user picks
// another row, and the indicator column points at it; SelectedIndex is the current
// column. A column without a width of its own is as wide as its field's display width
// in the grid font's widest digit (or its title, when wider) plus the cell margins;
// numbers are right-aligned. The host's grids derive from it.
class PLATFORM_API TDBGrid : public TWinControl, private TDataSourceClient
{
public:
    explicit TDBGrid(TComponent *owner);
    ~TDBGrid() override;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *dataSource);

    TDBGridColumns &Columns() { return FColumns; }
    const TDBGridColumns &Columns() const { return FColumns; }
    // Shows the columns again after code changed them or the fields' labels; the rows
    // are read again only when the columns show other fields.
    void LayoutChanged();

    // The visible columns that show a field of the open data set.
    int FieldCount() const;
    // The field of the i-th visible column; raises EListError outside the columns.
    TField *Fields(int index) const;
    TField *SelectedField() const;

    // The current column among the visible ones; values outside them are ignored.
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int index);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);

protected:
    QTableView *TableView() const;
    // The background of a cell; an invalid value keeps the view's own. Host grids
    // colour their rows here.
    virtual QVariant CellBackground(int row, int column) const;
    // Where a field's text stands in its cells.
    virtual Qt::Alignment CellAlignment(const TField *field) const;
    TColor DefaultColor() const override { return clWindow; }
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    void Resized() override;
    bool WidgetEvent(QObject *watched, QEvent *event) override;

private:
    friend class TDBGridModel;

    // What the data source tells.
    void ActiveChanged(TDataSet *dataSet) override;
    void DataSetChanged(TDataSet *dataSet) override;
    void DataSetScrolled(TDataSet *dataSet) override;
    void RecordChanged(TDataSet *dataSet, TField *field) override;
    void DataSetReplaced(TDataSet *dataSet) override;
    void DataSourceDestroyed(TDataSource *dataSource) override;

    TDataSet *DataSet() const;
    void Relayout();
    void FollowCursor();
    void CurrentCellChanged(int row, int column);
    std::vector<TColumn *> VisibleColumns() const;
    void ApplyColumnWidths();
    int DefaultColumnWidth(int section, const TField &field) const;
    int CurrentRow() const;

    TDataSource *FDataSource = nullptr;
    TDBGridColumns FColumns;
    std::unique_ptr<TDBGridModel> FModel;
    int FSelectedIndex = 0;
    bool FReadOnly = false;
    bool FSyncing = false;
    // The model holds the rows as the data set has them: a new layout of the same
    // fields only shows the titles again.
    bool FRowsCurrent = false;
    TDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs
                              | dgConfirmDelete | dgCancelOnExit;
    TGridIndicator *FIndicator = nullptr;
};
