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

// A grid over the data set of a data source: one row per record, one column per
// column of Columns (by default every visible field, titled with its display label).
// The current row follows the data set's cursor and moves it when the user picks
// another row; SelectedIndex is the current column. The host's grids derive from it.
class PLATFORM_API TDBGrid : public TWinControl, private TDataSourceClient
{
public:
    explicit TDBGrid(TComponent *owner);
    ~TDBGrid() override;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *dataSource);

    TDBGridColumns &Columns() { return FColumns; }
    const TDBGridColumns &Columns() const { return FColumns; }
    // Shows the columns again after code changed them or the fields' labels.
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

protected:
    QTableView *TableView() const;
    // The background of a cell; an invalid value keeps the view's own. Host grids
    // colour their rows here.
    virtual QVariant CellBackground(int row, int column) const;
    TColor DefaultColor() const override { return clWindow; }
    QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
    QPalette::ColorRole TextRole() const override { return QPalette::Text; }
    void Resized() override;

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

    TDataSource *FDataSource = nullptr;
    TDBGridColumns FColumns;
    std::unique_ptr<TDBGridModel> FModel;
    int FSelectedIndex = 0;
    bool FReadOnly = false;
    bool FSyncing = false;
};
