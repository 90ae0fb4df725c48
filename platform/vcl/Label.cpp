/*
 * Shows a caption in a QLabel and, while auto sizing is on, fits the control's bounds to it.
 * Changes of caption, font, word wrap and auto sizing all end in FitCaption, which measures the
 * label itself, so the label must have its new text or wrap mode before that call. A change of
 * alignment moves the text but leaves the bounds alone until the next fit.
 */
#include "platform/vcl/Label.h"

#include <QLabel>

TLabel::TLabel(TComponent *owner)
    : TControl(owner, new QLabel)
{
    Label()->setFocusPolicy(Qt::NoFocus);
    // Left to detect the format, QLabel would render a caption that looks like markup as rich
    // text.
    Label()->setTextFormat(Qt::PlainText);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel *TLabel::Label() const
{
    return static_cast<QLabel *>(Widget());
}

void TLabel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == taRightJustify)
        horizontal = Qt::AlignRight;
    else if (alignment == taCenter)
        horizontal = Qt::AlignHCenter;
    Label()->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    FitCaption();
}

bool TLabel::WordWrap() const
{
    return Label()->wordWrap();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    Label()->setWordWrap(wordWrap);
    FitCaption();
}

void TLabel::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    Label()->setAutoFillBackground(!transparent);
}

void TLabel::CaptionChanged()
{
    Label()->setText(Caption());
    FitCaption();
}

// A label that wraps keeps its width and grows downwards; a right-aligned one keeps
// its right edge, as the platform's labels do.
void TLabel::FitCaption()
{
    if (!FAutoSize)
        return;
    const QSize hint = Label()->sizeHint();
    if (WordWrap()) {
        SetHeight(Label()->heightForWidth(Width()));
        return;
    }
    // Taken before SetBounds changes the position: a right-aligned label at 100, 50 wide, whose
    // text now needs 70, moves to 80 and still ends at 150.
    const int right = Left() + Width();
    if (FAlignment == taRightJustify)
        SetBounds(right - hint.width(), Top(), hint.width(), hint.height());
    else
        SetBounds(Left(), Top(), hint.width(), hint.height());
}
