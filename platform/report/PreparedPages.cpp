#include "platform/report/PreparedPages.h"

#include "platform/report/ReportUnits.h"
#include "platform/rtl/SysUtils.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

QString TfrxPreparedPage::Text() const
{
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
    for (const TfrxPreparedItem &item : Page(index).Items)
        DrawItem(painter, item, dotsPerMm);
    painter.restore();
}

void TfrxPreparedPages::Print(QPagedPaintDevice &device, double dotsPerMm) const
{
    if (FPages.empty())
        return;
    device.setPageLayout(FPages.front().Layout);
    QPainter painter;
    if (!painter.begin(&device))
        throw EInOutError(QStringLiteral("No se puede iniciar la impresión del informe"));
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) {
            // Printers take no new layout once printing; pages of one design share it.
            if (!(FPages[i].Layout == FPages[i - 1].Layout))
                device.setPageLayout(FPages[i].Layout);
            device.newPage();
        }
        DrawPage(painter, i, dotsPerMm);
    }
    painter.end();
}

void TfrxPreparedPages::ExportToPdf(const QString &path, const QString &title) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("No se puede crear el archivo \"%1\": %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(ReportUnits::LayoutDpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Varnel"));
        if (FPages.empty()) {
            // A PDF needs a page; an unprepared report gives one blank sheet.
            QPainter painter(&writer);
        } else {
            Print(writer, ReportUnits::LayoutDotsPerMm);
        }
    }
    if (!file.commit())
        throw EInOutError(QStringLiteral("No se puede escribir el archivo \"%1\": %2").arg(path, file.errorString()));
}

int TfrxPreparedPages::FindText(const QString &text, int from) const
{
    if (text.isEmpty() || FPages.empty())
        return -1;
    const int count = Count();
    const int start = ((from % count) + count) % count;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (FPages[index].Text().contains(text, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}
