#pragma once

#include "platform/report/HtmlText.h"
#include "platform/rtl/PlatformExport.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

// The text of one text box laid out in lines at a given width. The lines are what a
// page break may fall between: a growing box that splits over two pages prints its
// first lines on one page and the rest on the next. Distances are in millimetres.
class PLATFORM_API TfrxTextBlock
{
public:
    TfrxTextBlock(const std::vector<TfrxTextParagraph> &paragraphs, const QFont &font,
                  double widthMm, Qt::Alignment horizontalAlignment, bool wordWrap);
    ~TfrxTextBlock();

    TfrxTextBlock(const TfrxTextBlock &) = delete;
    TfrxTextBlock &operator=(const TfrxTextBlock &) = delete;

    // What the block was laid out from; the same gives the same lines again.
    const std::vector<TfrxTextParagraph> &Paragraphs() const { return FParagraphs; }
    const QFont &Font() const { return FFont; }
    double WidthMm() const { return FWidthMm; }
    Qt::Alignment HorizontalAlignment() const { return FHorizontalAlignment; }
    bool WordWrap() const { return FWordWrap; }

    int LineCount() const { return int(FLines.size()); }
    double LineTop(int line) const;
    double LineBottom(int line) const;
    double Height() const;

    // The printed characters of the lines first..last, lines joined by "\n".
    QString Text(int first, int last) const;

    // Draws lines first..last with the block's top at origin (millimetres on a painter
    // whose unit is one device dot, dotsPerMm of them to the millimetre).
    void Draw(QPainter &painter, const QPointF &originMm, int first, int last,
              double dotsPerMm) const;

private:
    struct Line
    {
        int Layout;
        int Index;
    };

    std::vector<TfrxTextParagraph> FParagraphs;
    QFont FFont;
    double FWidthMm;
    Qt::Alignment FHorizontalAlignment;
    bool FWordWrap;
    std::vector<std::unique_ptr<QTextLayout>> FLayouts;
    std::vector<Line> FLines;
};
