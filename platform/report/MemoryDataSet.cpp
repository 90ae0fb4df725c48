/*
 * Keeps rows in a vector and walks them with one cursor, FCurrent, which runs from 0 to the number
 * of rows; that last value means the end. A reader calls First, then Value for the fields and Next
 * to step, until Eof. Value finds its column through FieldIndex, as HasField does.
 */
#include "platform/report/MemoryDataSet.h"

#include "platform/rtl/SysUtils.h"

TfrxMemoryDataSet::TfrxMemoryDataSet(const QString &userName, const QStringList &fieldNames)
    : TfrxDataSet(userName)
    , FFieldNames(fieldNames)
{
}

void TfrxMemoryDataSet::AppendRow(const QVariantList &values)
{
    // Value reads a row by field index, so each row must match the field list.
    if (values.size() != FFieldNames.size())
        throw EListError(QStringLiteral("La fila tiene %1 valores y el conjunto de datos %2 campos")
                             .arg(values.size())
                             .arg(FFieldNames.size()));
    FRows.push_back(values);
}

void TfrxMemoryDataSet::Clear()
{
    FRows.clear();
    FCurrent = 0;
}

void TfrxMemoryDataSet::First()
{
    FCurrent = 0;
}

void TfrxMemoryDataSet::Next()
{
    if (FCurrent < int(FRows.size()))
        ++FCurrent;
}

bool TfrxMemoryDataSet::Eof() const
{
    return FCurrent >= int(FRows.size());
}

int TfrxMemoryDataSet::RecordCount() const
{
    return int(FRows.size());
}

bool TfrxMemoryDataSet::HasField(const QString &fieldName) const
{
    return FieldIndex(fieldName) >= 0;
}

QVariant TfrxMemoryDataSet::Value(const QString &fieldName) const
{
    const int index = FieldIndex(fieldName);
    // An unknown field and a read at the end both give an invalid QVariant.
    if (index < 0 || Eof())
        return {};
    return FRows[FCurrent].at(index);
}

int TfrxMemoryDataSet::FieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < FFieldNames.size(); ++i) {
        if (FFieldNames.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
