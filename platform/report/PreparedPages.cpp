/*
 * Holds the finished pages of a report and draws, prints, exports and searches them. Positions are
 * kept in millimetres and multiplied by a dots-per-millimetre factor only when drawn, so one set
 * of pages serves any device. Print runs DrawPage for each page, and that runs DrawItem for each
 * item; ExportToPdf takes the same path, since WritePdf calls Print on its PDF writer.
 */
#include "platform/report/PreparedPages.h"

#include "platform/report/PdfExport.h"
#include "platform/report/ReportUnits.h"
#include "platform/rtl/SysUtils.h"

#include <QPagedPaintDevice>
#include <QPainter>

QString TfrxPreparedPage::Text() const
{
    // Only the lines this item shows are taken, so a block divided between pages is found on the
    // page where the words stand.
    QStringList parts;
    for (const TfrxPreparedItem &item : Items) {
        if (item.Kind == TfrxPreparedItem::TKind::Text && item.Block)
            parts.append(item.Block->Text(item.FirstLine, item.LastLine));
    }
    return parts.join(QLatin1Char('\n'));
}

TfrxPreparedPage &TfrxPreparedPages::AddPage(const QPageLayout &layout)
{
    FPages.push_back({layout, {}});
    return FPages.back();
}

namespace {

QRectF ToDevice(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm);
}

void DrawItem(QPainter &painter, const TfrxPreparedItem &item, double dotsPerMm)
{
    switch (item.Kind) {
    case TfrxPreparedItem::TKind::Fill:
        painter.fillRect(ToDevice(item.Rect, dotsPerMm), item.Color);
        break;
    case TfrxPreparedItem::TKind::Text:
        // The clip cuts text off at the item's edges; without the restore it would also cut the
        // items drawn after it.
        painter.save();
        painter.setClipRect(ToDevice(item.Rect, dotsPerMm));
        painter.setPen(Qt::black);
        item.Block->Draw(painter, item.TextOrigin, item.FirstLine, item.LastLine, dotsPerMm);
        painter.restore();
        break;
    case TfrxPreparedItem::TKind::Picture:
        painter.drawImage(ToDevice(item.Rect, dotsPerMm), item.Image);
        break;
    case TfrxPreparedItem::TKind::Line: {
        QPen pen(item.Color);
        pen.setWidthF(item.PenWidth * dotsPerMm);
        // A flat cap ends the line at its end points. Qt's default square cap would lengthen a
        // 0.26 mm line by 0.13 mm at each end.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(item.Line.p1() * dotsPerMm, item.Line.p2() * dotsPerMm));
        break;
    }
    }
}

} // namespace

void TfrxPreparedPages::DrawPage(QPainter &painter, int index, double dotsPerMm) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Items are painted in list order, so a later one covers an earlier one: a background has to
    // come before its text.
    for (const TfrxPreparedItem &item : Page(index).Items)
        DrawItem(painter, item, dotsPerMm);
    painter.restore();
}

void TfrxPreparedPages::Print(QPagedPaintDevice &device, double dotsPerMm) const
{
    if (FPages.empty())
        return;
    // The first page's layout must be in place before the painter begins, as that already opens
    // the first page.
    device.setPageLayout(FPages.front().Layout);
    QPainter painter;
    if (!painter.begin(&device))
        throw EInOutError(QStringLiteral("No se puede iniciar la impresión del informe"));
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) {
            // Printers take no new layout once printing; pages of one design share it.
            if (!(FPages[i].Layout == FPages[i - 1].Layout))
                device.setPageLayout(FPages[i].Layout);
            // Called between pages only, twice for three pages, so no blank sheet follows the
            // last. A changed layout is set before this call because it applies from the next page
            // on.
            device.newPage();
        }
        DrawPage(painter, i, dotsPerMm);
    }
    painter.end();
}

void TfrxPreparedPages::ExportToPdf(const QString &path, const QString &title) const
{
    WritePdf(*this, path, {title, QString(), QString()});
}

int TfrxPreparedPages::FindText(const QString &text, int from) const
{
    if (text.isEmpty() || FPages.empty())
        return -1;
    const int count = Count();
    // Brings any number into the range of pages, negative ones included: with 5 pages, -1 starts
    // at page index 4 and 7 at index 2.
    const int start = ((from % count) + count) % count;
    // Visits each page once, the starting page first, and wraps past the end. To find the next
    // match, a caller passes the index after the last one found.
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (FPages[index].Text().contains(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}
