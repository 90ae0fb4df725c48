#pragma once

#include "platform/report/View.h"

#include <QByteArray>

// A picture box showing an image blob, either fixed or taken from a data set's field
// ([DataSet."Field"] style: the data set's user name and the field name). A blob that
// is no image leaves the box empty; the report prints all the same.
class PLATFORM_API TfrxPictureView : public TfrxView
{
public:
    explicit TfrxPictureView(const QString &name);

    const QString &DataSetName() const { return FDataSetName; }
    const QString &DataField() const { return FDataField; }
    void SetDataField(const QString &dataSetName, const QString &fieldName);

    const QByteArray &Picture() const { return FPicture; }
    void SetPicture(const QByteArray &blob) { FPicture = blob; }

    // The image is scaled to the box (keeping its proportions when asked) and centred.
    bool Stretched() const { return FStretched; }
    void SetStretched(bool stretched) { FStretched = stretched; }
    bool KeepAspectRatio() const { return FKeepAspectRatio; }
    void SetKeepAspectRatio(bool keep) { FKeepAspectRatio = keep; }
    bool Center() const { return FCenter; }
    void SetCenter(bool center) { FCenter = center; }

private:
    QString FDataSetName;
    QString FDataField;
    QByteArray FPicture;
    bool FStretched = true;
    bool FKeepAspectRatio = true;
    bool FCenter = false;
};
