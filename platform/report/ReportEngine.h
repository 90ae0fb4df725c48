#pragma once

#include "platform/report/Expression.h"
#include "platform/report/PreparedPages.h"
#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QImage>
#include <unordered_map>

class TfrxBand;
class TfrxDataSet;
class TfrxLineView;
class TfrxMemoView;
class TfrxPictureView;
class TfrxReport;

// Prepares the pages of a report: header and footer on every page, then each data
// band once per row of its data set, bands growing with their text and splitting
// over pages between lines of text. Used by TfrxReport only.
class TfrxReportEngine
{
public:
    TfrxReportEngine(const TfrxReport &report, TfrxPreparedPages &output);

    void Run();

private:
    // One printed band before it is placed: items in millimetres from its corner.
    struct Instance
    {
        double Height = 0;
        std::vector<TfrxPreparedItem> Items;
    };

    void StartPage();
    void PrintDataBand(const TfrxBand &band);
    void PlaceBand(Instance instance, bool allowSplit);
    void Place(const Instance &instance, double top);
    static bool Split(const Instance &instance, double available, Instance &head, Instance &tail);

    Instance BuildBand(const TfrxBand &band);
    QRectF BuildMemo(const TfrxMemoView &memo, const QRectF &bounds, std::vector<TfrxPreparedItem> &items);
    void BuildPicture(const TfrxPictureView &picture, const QRectF &bounds, std::vector<TfrxPreparedItem> &items);
    static void BuildLine(const TfrxLineView &line, const QRectF &bounds, std::vector<TfrxPreparedItem> &items);
    bool HighlightHolds(const TfrxMemoView &memo);

    QString ExpandText(const QString &text);
    QVariant Value(const QString &expression, bool asText);
    TfrxDataSet *DataSetNamed(const QString &name) const;
    QImage Picture(const QByteArray &blob);

    const TfrxReport &FReport;
    TfrxPreparedPages &FOutput;
    TfrxPreparedPage *FPage = nullptr;
    int FPageNo = 0;
    int FLine = 0;
    double FBodyTop = 0;
    double FCursor = 0;
    double FFooterTop = 0;
    TDateTime FPreparedAt = 0;
    std::unordered_map<const TfrxMemoView *, TfrxExpression> FConditions;
    QByteArray FLastBlob;
    QImage FLastImage;
};
