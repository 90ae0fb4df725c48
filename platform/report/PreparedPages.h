#pragma once

#include "platform/report/TextBlock.h"
#include "platform/rtl/PlatformExport.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// One thing to draw on a prepared page, in millimetres from the sheet's corner.
struct PLATFORM_API TfrxPreparedItem
{
    enum class TKind { Fill, Text, Picture, Line };

    TKind Kind = TKind::Fill;
    QRectF Rect;                                // fill, picture target, text clip
    QColor Color;                               // fill and line colour
    std::shared_ptr<const TfrxTextBlock> Block; // text: the laid-out lines
    int FirstLine = 0;
    int LastLine = -1;
    QPointF TextOrigin;                         // where the block's top-left lies
    QImage Image;
    QLineF Line;
    double PenWidth = 0;
};

struct PLATFORM_API TfrxPreparedPage
{
    QPageLayout Layout;
    std::vector<TfrxPreparedItem> Items;

    // The page's printed text, box after box, for searching.
    QString Text() const;
};

// An entry of the outline of prepared pages: a caption that leads to a place on a
// page (0 the first), nested under the entry before it of a lower level.
struct PLATFORM_API TfrxOutlineItem
{
    QString Text;
    int Page = 0;
    double TopMm = 0;
    int Level = 0;
};

// The pages a report prepared: kept apart from the design so that the preview, the
// printer and the PDF export draw the same pages without preparing them again.
class PLATFORM_API TfrxPreparedPages
{
public:
    int Count() const { return int(FPages.size()); }
    const TfrxPreparedPage &Page(int index) const { return FPages.at(index); }
    TfrxPreparedPage &AddPage(const QPageLayout &layout);
    void Clear()
    {
        FPages.clear();
        FOutline.clear();
    }

    const std::vector<TfrxOutlineItem> &Outline() const { return FOutline; }
    void AddOutlineItem(const TfrxOutlineItem &item) { FOutline.push_back(item); }

    // Saves the pages, their outline and everything drawn on them in the engine's
    // prepared-pages file (described in PreparedPagesFile.cpp), written whole or not
    // at all: a failure raises EInOutError and leaves any earlier file as it was.
    void SaveToFile(const QString &path) const;
    // Reads pages saved by SaveToFile. A file that cannot be read, is not such a file,
    // or is damaged raises EInOutError naming the file; nothing is changed then.
    static TfrxPreparedPages LoadFromFile(const QString &path);

    // Draws a page on a painter whose origin is the sheet's top-left corner.
    void DrawPage(QPainter &painter, int index, double dotsPerMm) const;
    // Prints every page on the device, which must be set to full-page mode (origin at
    // the sheet's corner), the way printers and PDF writers are set up here.
    void Print(QPagedPaintDevice &device, double dotsPerMm) const;

    // Writes the pages into a PDF file. The file appears only when it is complete:
    // a failure raises EInOutError and leaves any earlier file as it was.
    void ExportToPdf(const QString &path, const QString &title) const;

    // Index of the first page from `from` on (wrapping round) whose text holds `text`,
    // letter case ignored; -1 when no page does.
    int FindText(const QString &text, int from) const;

private:
    std::vector<TfrxPreparedPage> FPages;
    std::vector<TfrxOutlineItem> FOutline;
};
