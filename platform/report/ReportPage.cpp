/*
 * Keeps the design of a page and derives the printed sheet from it. The paper is stored as it
 * stands in portrait and turned on reading, so a change of orientation leaves the stored size
 * alone. SetPageLayout() goes the other way and overwrites paper, orientation and margins
 * together.
 */
#include "platform/report/ReportPage.h"

#include <QPageSize>

TfrxReportPage::TfrxReportPage(const QString &name)
    : FName(name)
{
}

TfrxReportPage::~TfrxReportPage() = default;

void TfrxReportPage::SetPaperSize(double widthMm, double heightMm)
{
    FPaperWidth = qMax(1.0, widthMm);
    FPaperHeight = qMax(1.0, heightMm);
}

QSizeF TfrxReportPage::PageSize() const
{
    // Letter in landscape gives 279.4 x 215.9, and with the default margins BandWidth() is then
    // 259.4.
    return FOrientation == QPageLayout::Landscape ? QSizeF(FPaperHeight, FPaperWidth)
                                                  : QSizeF(FPaperWidth, FPaperHeight);
}

double TfrxReportPage::BandWidth() const
{
    return PageSize().width() - FMargins.left() - FMargins.right();
}

QPageLayout TfrxReportPage::PageLayout(bool withMargins) const
{
    // The unturned paper is passed on, because QPageLayout applies the orientation itself.
    const QPageSize size(QSizeF(FPaperWidth, FPaperHeight), QPageSize::Millimeter);
    return QPageLayout(size, FOrientation, withMargins ? FMargins : QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void TfrxReportPage::SetPageLayout(const QPageLayout &layout)
{
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    SetPaperSize(paper.width(), paper.height());
    FOrientation = layout.orientation();
    FMargins = layout.margins(QPageLayout::Millimeter);
}

TfrxBand &TfrxReportPage::AddBand(TfrxBandKind kind, const QString &name)
{
    auto band = std::make_unique<TfrxBand>(kind, name);
    // Taken before the move, which leaves `band` null; the object itself stays where it is.
    TfrxBand &result = *band;
    switch (kind) {
    case TfrxBandKind::PageHeader:
        FPageHeader = std::move(band);
        break;
    case TfrxBandKind::PageFooter:
        FPageFooter = std::move(band);
        break;
    case TfrxBandKind::MasterData:
        FDataBands.push_back(std::move(band));
        break;
    }
    return result;
}
