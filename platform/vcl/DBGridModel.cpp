/*
 * Answers a view's questions about a grid from texts copied out of the data set, so painting never
 * moves the cursor. Reset() stores the data set and fields, then ReadRows() walks the records and
 * adds one list from CurrentTexts() for each. From then on data() takes display texts from FRows
 * and asks the grid for colours and alignment, while CurrentRecordChanged() replaces the single
 * row under the cursor. FScanning is set during the walk and turns away both
 * CurrentRecordChanged() and a nested ReadRows().
 */
#include "platform/vcl/DBGridModel.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/vcl/DBGrid.h"

#include <QScopedValueRollback>

TDBGridModel::TDBGridModel(TDBGrid *grid)
    : FGrid(grid)
{
}

void TDBGridModel::Reset(TDataSet *dataSet, std::vector<TField *> fields)
{
    beginResetModel();
    FDataSet = dataSet;
    FFields = std::move(fields);
    // Emptied before the read, because ReadRows() returns early for a null or closed data set and
    // the old rows would otherwise stay.
    FRows.clear();
    try {
        ReadRows();
    } catch (...) {
        // The reset has to be closed on failure too, or attached views would wait in the middle of
        // it.
        endResetModel();
        throw;
    }
    endResetModel();
}

void TDBGridModel::CurrentRecordChanged()
{
    if (FScanning || !FDataSet)
        return;
    // Record numbers count from 1 and rows from 0, so record 3 is row 2. A number of 0 or one
    // beyond the rows read has no row here and is left for the next Reset().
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
    // A table has no child rows, so a valid parent gets 0; columnCount() follows the same rule.
    return parent.isValid() ? 0 : int(FRows.size());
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
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(FGrid->CellAlignment(FFields[std::size_t(index.column())]));
    if (role != Qt::DisplayRole || index.row() >= int(FRows.size()))
        return {};
    const QStringList &texts = FRows[std::size_t(index.row())];
    return index.column() < texts.size() ? texts[index.column()] : QString();
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The rows carry no numbers: their header is the indicator column.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return {};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Captions come from the grid's columns and not from FFields, so the section is checked
    // against this list's own length.
    const std::vector<TColumn *> columns = FGrid->VisibleColumns();
    if (section < 0 || section >= int(columns.size()))
        return {};
    const TColumn *column = columns[std::size_t(section)];
    // The column's own caption wins, then the field's label, and a column with no field falls back
    // to the field name it was given.
    if (!column->Title().Caption.isEmpty())
        return column->Title().Caption;
    return column->Field() ? column->Field()->DisplayLabel() : column->FieldName();
}

namespace {

// Holds a data set's controls still while its cursor walks the records, and puts the
// cursor back where it was however the walk ends.
class TCursorWalk
{
public:
    // The record number is taken in the initialiser list, before the walk can move the cursor.
    explicit TCursorWalk(TDataSet &dataSet) : FDataSet(dataSet), FRecNo(dataSet.RecNo()) { FDataSet.DisableControls(); }
    ~TCursorWalk()
    {
        // An exception leaving a destructor would end the process, so a failed return is swallowed
        // and the controls are still enabled below.
        try {
            // There is no place to return to when the walk began without a current record or the
            // data set has closed meanwhile. The move comes before EnableControls(), so it happens
            // while the controls are still held.
            if (FRecNo > 0 && FDataSet.Active() && FDataSet.RecNo() != FRecNo)
                FDataSet.SetRecNo(FRecNo);
        } catch (...) {
            // The walk's own error is the one the caller hears of.
        }
        FDataSet.EnableControls();
    }
    TCursorWalk(const TCursorWalk &) = delete;
    TCursorWalk &operator=(const TCursorWalk &) = delete;

private:
    TDataSet &FDataSet;
    const int FRecNo;
};

} // namespace

// One pass over the records, with the data set's controls held still.
void TDBGridModel::ReadRows()
{
    if (FScanning || !FDataSet || !FDataSet->Active())
        return;
    // The grid ignores what the data set tells while the scan runs.
    const QScopedValueRollback<bool> scan(FScanning, true);
    // Declared after the flag and so destroyed before it: FScanning is still true while the cursor
    // goes back and the controls are enabled again.
    const TCursorWalk walk(*FDataSet);
    FRows.reserve(std::size_t(FDataSet->RecordCount()));
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next())
        FRows.push_back(CurrentTexts());
}

QStringList TDBGridModel::CurrentTexts() const
{
    QStringList texts;
    texts.reserve(int(FFields.size()));
    // A null field still adds an empty text, which keeps each text at the index of its column.
    for (const TField *field : FFields)
        texts.append(field ? field->DisplayText() : QString());
    return texts;
}
