/*
 * Feeds a report row by row from an attached data set it does not own. Cursor calls pass through
 * Readable, so a missing or closed data set ends a row loop at once. Field access passes through
 * OfferedField, which applies the alias list. DataSetDestroyed clears the pointer when the data
 * set goes first.
 */
#include "platform/report/DBDataset.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/rtl/DateUtils.h"

TfrxDBDataset::TfrxDBDataset(TComponent *owner)
    : TComponent(owner)
    , TfrxDataSet(QString())
{
}

TfrxDBDataset::~TfrxDBDataset()
{
    SetDataSet(nullptr);
}

void TfrxDBDataset::SetDataSet(TDataSet *dataSet)
{
    SwitchDataSet(FDataSet, dataSet);
}

void TfrxDBDataset::DataSetDestroyed(TDataSet *dataSet)
{
    if (dataSet == FDataSet)
        FDataSet = nullptr;
}

bool TfrxDBDataset::Readable() const
{
    return FDataSet && FDataSet->Active();
}

void TfrxDBDataset::First()
{
    if (Readable())
        FDataSet->First();
}

void TfrxDBDataset::Next()
{
    if (Readable())
        FDataSet->Next();
}

bool TfrxDBDataset::Eof() const
{
    return !Readable() || FDataSet->Eof();
}

int TfrxDBDataset::RecordCount() const
{
    return Readable() ? FDataSet->RecordCount() : 0;
}

TField *TfrxDBDataset::OfferedField(const QString &fieldName) const
{
    if (!FDataSet)
        return nullptr;
    // With a non-empty alias list an unlisted name reads as missing, even if the data set has such
    // a field.
    if (!FFieldAliases.isEmpty() && !FFieldAliases.contains(fieldName, Qt::CaseInsensitive))
        return nullptr;
    return FDataSet->FindField(fieldName);
}

bool TfrxDBDataset::HasField(const QString &fieldName) const
{
    return OfferedField(fieldName) != nullptr;
}

QVariant TfrxDBDataset::Value(const QString &fieldName) const
{
    const TField *field = OfferedField(fieldName);
    // At the end there is no current row, so the result is an invalid QVariant, the same as for a
    // null field.
    if (!field || Eof() || field->IsNull())
        return QVariant();
    // Dates go to the report as dates; every other value as the record holds it.
    if (FieldFamily(field->DataType()) == TFieldFamily::DateTime)
        return QDateTimeFromDateTime(field->AsDateTime());
    return field->RawValue();
}

QString TfrxDBDataset::DisplayText(const QString &fieldName) const
{
    const TField *field = OfferedField(fieldName);
    // Unlike Value, this does not test for null: the field itself supplies the text.
    if (!field || Eof())
        return QString();
    return field->DisplayText();
}
