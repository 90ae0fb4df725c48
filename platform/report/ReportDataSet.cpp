/*
 * Supplies the default text of a field: its value converted by QVariant.
 */
#include "platform/report/ReportDataSet.h"

TfrxDataSet::TfrxDataSet(const QString &userName)
    : FUserName(userName)
{
}

TfrxDataSet::~TfrxDataSet() = default;

QString TfrxDataSet::DisplayText(const QString &fieldName) const
{
    return Value(fieldName).toString();
}
