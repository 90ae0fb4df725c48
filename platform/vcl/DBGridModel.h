#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class TDataSet;
class TDBGrid;
class TField;

// The rows of a grid's data set as the view reads them. The data set has one cursor,
// so the texts are read in one pass when the grid lays its columns out (controls held
// still, the cursor put back where it was) and kept until the next change.
class TDBGridModel : public QAbstractTableModel
{
public:
    explicit TDBGridModel(TDBGrid *grid);

    // The data set and the field of each column (null: an empty column); the rows are
    // read anew. A failure while reading them reaches the caller, with the rows read
    // so far kept and the cursor where it was.
    void Reset(TDataSet *dataSet, std::vector<TField *> fields);
    // Whether the model shows these fields of this data set.
    bool Shows(const TDataSet *dataSet, const std::vector<TField *> &fields) const
    {
        return dataSet == FDataSet && fields == FFields;
    }
    // The current record changed: its row is read again.
    void CurrentRecordChanged();
    void TitlesChanged();
    bool Scanning() const { return FScanning; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void ReadRows();
    QStringList CurrentTexts() const;

    TDBGrid *FGrid;
    TDataSet *FDataSet = nullptr;
    std::vector<TField *> FFields;
    std::vector<QStringList> FRows;
    bool FScanning = false;
};
