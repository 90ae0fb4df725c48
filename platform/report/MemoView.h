#pragma once

#include "platform/report/ReportUnits.h"
#include "platform/report/View.h"

#include <QFont>
#include <optional>

enum class TfrxStretchMode {
    smDontStretch, // the box keeps its designed height; text beyond it is cut off
    smActualHeight // the box grows to the height its text needs, never below the design
};

// Lines drawn on the sides of a box.
struct PLATFORM_API TfrxFrame
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    double Width = 0.26; // mm, one pixel of a 96 dpi screen
    int Color = ReportUnits::Black;

    bool IsEmpty() const { return !Left && !Top && !Right && !Bottom; }
};

// A condition and the background a box takes while it holds; the font stays.
struct PLATFORM_API TfrxHighlight
{
    QString Condition;
    int Color = ReportUnits::NoColor;
};

// A text box. Its text mixes literal characters with expressions in square brackets:
// "NIT: [QryGnEmpre."NIT_EMPR"]", "Página: [Page#]", "[gStTituloReporte]". The values
// an expression brings in are printed as they are and never read as expressions.
class PLATFORM_API TfrxMemoView : public TfrxView
{
public:
    explicit TfrxMemoView(const QString &name);

    const QString &Text() const { return FText; }
    void SetText(const QString &text) { FText = text; }

    const QFont &Font() const { return FFont; }
    void SetFont(const QFont &font) { FFont = font; }
    // The family, the size in points and the weight, as designs state them.
    void SetFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

    Qt::Alignment HAlign() const { return FHAlign; }
    void SetHAlign(Qt::Alignment align) { FHAlign = align & Qt::AlignHorizontal_Mask; }
    Qt::Alignment VAlign() const { return FVAlign; }
    void SetVAlign(Qt::Alignment align) { FVAlign = align & Qt::AlignVertical_Mask; }

    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap) { FWordWrap = wrap; }

    // The text's inline tags (bold, italic...) are interpreted; other markup is text.
    bool AllowHTMLTags() const { return FAllowHTMLTags; }
    void SetAllowHTMLTags(bool allow) { FAllowHTMLTags = allow; }

    TfrxStretchMode StretchMode() const { return FStretchMode; }
    void SetStretchMode(TfrxStretchMode mode) { FStretchMode = mode; }

    int Color() const { return FColor; }
    void SetColor(int color) { FColor = color; }

    const TfrxFrame &Frame() const { return FFrame; }
    void SetFrame(const TfrxFrame &frame) { FFrame = frame; }

    const std::optional<TfrxHighlight> &Highlight() const { return FHighlight; }
    void SetHighlight(const TfrxHighlight &highlight) { FHighlight = highlight; }

    // Room kept between the box's edges and its text, in millimetres.
    static constexpr double GapX = 0.5;
    static constexpr double GapY = 0.25;

private:
    QString FText;
    QFont FFont;
    Qt::Alignment FHAlign = Qt::AlignLeft;
    Qt::Alignment FVAlign = Qt::AlignTop;
    bool FWordWrap = true;
    bool FAllowHTMLTags = false;
    TfrxStretchMode FStretchMode = TfrxStretchMode::smDontStretch;
    int FColor = ReportUnits::NoColor;
    TfrxFrame FFrame;
    std::optional<TfrxHighlight> FHighlight;
};
