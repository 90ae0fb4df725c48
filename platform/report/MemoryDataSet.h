#pragma once

#include "platform/report/ReportDataSet.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

// Rows held in memory, for reports built from values at hand rather than from a
// platform data set. Field names are matched without regard to letter case.
class PLATFORM_API TfrxMemoryDataSet : public TfrxDataSet
{
public:
    TfrxMemoryDataSet(const QString &userName, const QStringList &fieldNames);

    // A row holds one value per field, in the order of the field names; raises
    // EListError on a row of another length.
    void AppendRow(const QVariantList &values);
    void Clear();

    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;

    bool HasField(const QString &fieldName) const override;
    QVariant Value(const QString &fieldName) const override;

private:
    int FieldIndex(const QString &fieldName) const;

    QStringList FFieldNames;
    std::vector<QVariantList> FRows;
    int FCurrent = 0;
};
