#include "platform/vcl/DBGridModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/vcl/DBGrid.h"

TDBGridModel::TDBGridModel(TDBGrid *grid)
    : FGrid(grid)
{
}

void TDBGridModel::Reset(TDataSet *dataSet, std::vector<TField *> fields)
{
    beginResetModel();
    FDataSet = dataSet;
    FFields = std::move(fields);
    FRows.clear();
    FStale = true;
    endResetModel();
}

void TDBGridModel::CurrentRecordChanged()
{
    if (FStale || !FDataSet)
        return;
    const int row = FDataSet->RecNo() - 1;
    if (row < 0 || row >= int(FRows.size()))
        return;
    FRows[std::size_t(row)] = CurrentTexts();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDBGridModel::TitlesChanged()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TDBGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !FDataSet || !FDataSet->Active())
        return 0;
    return FDataSet->RecordCount();
}

int TDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FFields.size());
}

QVariant TDBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole)
        return FGrid->CellBackground(index.row(), index.column());
    if (role != Qt::DisplayRole)
        return {};
    EnsureRows();
    if (index.row() >= int(FRows.size()))
        return {};
    const QStringList &texts = FRows[std::size_t(index.row())];
    return index.column() < texts.size() ? texts[index.column()] : QString();
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::vector<TColumn *> columns = FGrid->VisibleColumns();
    if (section < 0 || section >= int(columns.size()))
        return {};
    const TColumn *column = columns[std::size_t(section)];
    if (!column->Title().Caption.isEmpty())
        return column->Title().Caption;
    return column->Field() ? column->Field()->DisplayLabel() : column->FieldName();
}

// One pass over the records with the controls held still, the cursor put back where
// it was. A failure part way keeps the rows read so far.
void TDBGridModel::EnsureRows() const
{
    if (!FStale || FScanning || !FDataSet || !FDataSet->Active())
        return;
    FScanning = true;
    FRows.clear();
    const int current = FDataSet->RecNo();
    FDataSet->DisableControls();
    try {
        FRows.reserve(std::size_t(FDataSet->RecordCount()));
        for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next())
            FRows.push_back(CurrentTexts());
        if (current > 0)
            FDataSet->SetRecNo(current);
    } catch (...) {
    }
    FDataSet->EnableControls();
    FStale = false;
    FScanning = false;
}

QStringList TDBGridModel::CurrentTexts() const
{
    QStringList texts;
    texts.reserve(int(FFields.size()));
    for (const TField *field : FFields)
        texts.append(field ? field->DisplayText() : QString());
    return texts;
}
