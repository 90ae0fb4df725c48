#pragma once

#include "platform/report/Band.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

// The page design: paper, orientation, margins and the bands. Data bands print in the
// order they were added, all rows of one before the first of the next.
class PLATFORM_API TfrxReportPage
{
public:
    explicit TfrxReportPage(const QString &name);
    ~TfrxReportPage();

    TfrxReportPage(const TfrxReportPage &) = delete;
    TfrxReportPage &operator=(const TfrxReportPage &) = delete;

    const QString &Name() const { return FName; }

    // Paper size as it stands in portrait, in millimetres; Letter unless set.
    double PaperWidth() const { return FPaperWidth; }
    double PaperHeight() const { return FPaperHeight; }
    void SetPaperSize(double widthMm, double heightMm);
    QPageLayout::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(QPageLayout::Orientation orientation) { FOrientation = orientation; }

    // Margins in millimetres: left, top, right, bottom.
    const QMarginsF &Margins() const { return FMargins; }
    void SetMargins(const QMarginsF &marginsMm) { FMargins = marginsMm; }

    // The sheet as printed (orientation applied) and the room inside the margins.
    QSizeF PageSize() const;
    double BandWidth() const;

    // The sheet for a printer or a PDF writer. The engine draws the margins itself, so
    // devices get none; a page set-up dialog is shown the design's margins.
    QPageLayout PageLayout(bool withMargins = false) const;
    // Takes paper, orientation and margins from a page set-up.
    void SetPageLayout(const QPageLayout &layout);

    // One header and one footer at most: adding another replaces the first.
    TfrxBand &AddBand(TfrxBandKind kind, const QString &name);
    TfrxBand *PageHeader() const { return FPageHeader.get(); }
    TfrxBand *PageFooter() const { return FPageFooter.get(); }
    const std::vector<std::unique_ptr<TfrxBand>> &DataBands() const { return FDataBands; }

private:
    QString FName;
    double FPaperWidth = 215.9;
    double FPaperHeight = 279.4;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    QMarginsF FMargins{10, 10, 10, 10};
    std::unique_ptr<TfrxBand> FPageHeader;
    std::unique_ptr<TfrxBand> FPageFooter;
    std::vector<std::unique_ptr<TfrxBand>> FDataBands;
};
