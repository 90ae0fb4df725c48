/*
 * Constructs a picture box and sets its data set and field names together, as a pair.
 */
#include "platform/report/PictureView.h"

TfrxPictureView::TfrxPictureView(const QString &name)
    : TfrxView(TKind::Picture, name)
{
}

void TfrxPictureView::SetDataField(const QString &dataSetName, const QString &fieldName)
{
    FDataSetName = dataSetName;
    FDataField = fieldName;
}
