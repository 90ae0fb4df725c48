#pragma once

#include "platform/data/DataLink.h"
#include "platform/report/ReportDataSet.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"

#include <QStringList>

class TDataSet;
class TField;

// The report's view of a data set of the data layer, under the name the report's
// expressions use. It moves the data set's cursor but never opens or closes it, and
// lets go of a data set that is destroyed before it. A data set that is closed, or
// none at all, reads as one without rows.
class PLATFORM_API TfrxDBDataset : public TComponent, public TfrxDataSet, private TDataLink
{
public:
    explicit TfrxDBDataset(TComponent *owner);
    ~TfrxDBDataset() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *dataSet);

    // The fields the report may read; every field of the data set when empty.
    const QStringList &FieldAliases() const { return FFieldAliases; }
    void SetFieldAliases(const QStringList &fields) { FFieldAliases = fields; }

    bool CloseDataSource() const { return FCloseDataSource; }
    void SetCloseDataSource(bool value) { FCloseDataSource = value; }
    bool BCDToCurrency() const { return FBCDToCurrency; }
    void SetBCDToCurrency(bool value) { FBCDToCurrency = value; }

    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;
    bool HasField(const QString &fieldName) const override;
    QVariant Value(const QString &fieldName) const override;
    QString DisplayText(const QString &fieldName) const override;

private:
    void DataSetDestroyed(TDataSet *dataSet) override;
    TField *OfferedField(const QString &fieldName) const;
    bool Readable() const;

    TDataSet *FDataSet = nullptr;
    QStringList FFieldAliases;
    bool FCloseDataSource = false;
    bool FBCDToCurrency = false;
};
