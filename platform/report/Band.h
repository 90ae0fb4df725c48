#pragma once

#include "platform/report/LineView.h"
#include "platform/report/MemoView.h"
#include "platform/report/PictureView.h"

#include <memory>
#include <vector>

class TfrxDataSet;

enum class TfrxBandKind {
    PageHeader, // at the top of every page
    MasterData, // once for each row of its data set
    PageFooter  // at the bottom of every page
};

// A horizontal strip of the page design holding objects. The band owns its objects;
// a master data band reads its data set through an adapter it does not own.
class PLATFORM_API TfrxBand
{
public:
    TfrxBand(TfrxBandKind kind, const QString &name);
    ~TfrxBand();

    TfrxBand(const TfrxBand &) = delete;
    TfrxBand &operator=(const TfrxBand &) = delete;

    TfrxBandKind Kind() const { return FKind; }
    const QString &Name() const { return FName; }

    double Height() const { return FHeight; }
    void SetHeight(double heightMm) { FHeight = qMax(0.0, heightMm); }

    // A stretched band grows with the objects that grow on it.
    bool Stretched() const { return FStretched; }
    void SetStretched(bool stretched) { FStretched = stretched; }

    // A band that may split prints what fits at the bottom of a page and the rest on
    // the next one; one that may not starts a new page when it does not fit.
    bool AllowSplit() const { return FAllowSplit; }
    void SetAllowSplit(bool allow) { FAllowSplit = allow; }

    TfrxDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TfrxDataSet *dataSet) { FDataSet = dataSet; }

    TfrxMemoView &AddMemo(const QString &name);
    TfrxPictureView &AddPicture(const QString &name);
    TfrxLineView &AddLine(const QString &name);

    const std::vector<std::unique_ptr<TfrxView>> &Objects() const { return FObjects; }
    TfrxView *FindObject(const QString &name) const;

private:
    TfrxBandKind FKind;
    QString FName;
    double FHeight = 0;
    bool FStretched = false;
    bool FAllowSplit = false;
    TfrxDataSet *FDataSet = nullptr;
    std::vector<std::unique_ptr<TfrxView>> FObjects;
};
