/*
 * Couples a component-style control to the Qt widget that shows it. Setters keep colour, font,
 * hint, visibility and alignment in the control and push them to the widget, while position and
 * size live in the widget alone. Events go the other way: a filter object passes them to the
 * virtual WidgetEvent, which runs the handlers through RunHandler. Changes of bounds, alignment,
 * visibility or parent end in RequestAlign, so the parent can lay out its aligned controls again.
 */
#include "platform/vcl/Control.h"

#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WinControl.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// The property that ties a widget to the control showing it.
constexpr char ControlProperty[] = "reinpayControl";

// Hands the events of the watched widgets to their control.
class TControlEvents : public QObject
{
public:
    explicit TControlEvents(std::function<bool(QObject *, QEvent *)> handler)
        : FHandler(std::move(handler))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override { return FHandler(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> FHandler;
};

TMouseButton MouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// On a press Qt already counts the pressed button in buttons, so Shift with the left button gives
// ssShift | ssLeft.
TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

} // namespace

TControl::TControl(TComponent *owner, QWidget *widget)
    : TComponent(owner)
    , FWidget(widget)
{
    // Stored as a TControl pointer, the very type FindControl casts back to, so the address stays
    // right for derived classes with several bases.
    FWidget->setProperty(ControlProperty, QVariant::fromValue(quintptr(this)));
    FEvents = std::make_unique<TControlEvents>([this](QObject *watched, QEvent *event) {
        return WidgetEvent(watched, event);
    });
    FWidget->installEventFilter(FEvents.get());
    FFont.SetOnChange([this] {
        FFontSet = true;
        ApplyFont();
    });
}

TControl::~TControl()
{
    // Events stop first, because deleting the widget can still send some. FWidget is a QPointer,
    // so it is null here if Qt has already deleted the widget with its parent widget, and nothing
    // is deleted twice.
    DetachEvents();
    if (FParent)
        FParent->RemoveControl(this);
    if (FWidget) {
        FWidget->setProperty(ControlProperty, QVariant());
        delete FWidget.data();
    }
}

void TControl::DetachEvents()
{
    // Qt drops a destroyed filter object from each widget it was installed on, so this also covers
    // widgets added with WatchWidget. A second call does nothing.
    FEvents.reset();
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = parent;
    if (FParent) {
        FParent->InsertControl(this);
    } else {
        // Without a parent the widget becomes a window; its bounds are put back so that Left(),
        // Top(), Width() and Height() keep their values.
        const QRect bounds = FWidget->geometry();
        FWidget->setParent(nullptr);
        FWidget->setGeometry(bounds);
    }
    // Qt hides a widget when its parent changes, so the visible flag has to be applied again.
    ApplyVisible();
    RequestAlign();
}

int TControl::Left() const
{
    return FWidget->x();
}

int TControl::Top() const
{
    return FWidget->y();
}

int TControl::Width() const
{
    return FWidget->width();
}

int TControl::Height() const
{
    return FWidget->height();
}

void TControl::SetLeft(int left)
{
    // The four single setters go through the virtual SetBounds, so an override sees these changes
    // too.
    SetBounds(left, Top(), Width(), Height());
}

void TControl::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void TControl::SetWidth(int width)
{
    SetBounds(Left(), Top(), width, Height());
}

void TControl::SetHeight(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}

// A hidden widget gets its resize event only when it shows; the platform's controls
// learn of a new size at once, so the control is told here and the later event, of
// the same size, changes nothing.
void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. The widget's own size is compared below, not the arguments, since
    // Qt may hold it to a minimum or maximum. If a shown widget has already reported the new size
    // through its resize event, Resized() does not run again.
    FWidget->setGeometry(left, top, qMax(0, width), qMax(0, height));
    if (FWidget->size() != FNotifiedSize) {
        FNotifiedSize = FWidget->size();
        Resized();
    }
    RequestAlign();
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    RequestAlign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    ApplyVisible();
    RequestAlign();
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    FWidget->setEnabled(enabled);
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    ApplyColor();
}

void TControl::SetHint(const QString &hint)
{
    FHint = hint;
    ApplyHint();
}

void TControl::SetShowHint(bool showHint)
{
    FShowHint = showHint;
    ApplyHint();
}

void TControl::Click()
{
    if (FOnClick)
        FOnClick(this);
}

void TControl::Repaint()
{
    FWidget->repaint();
}

TControl *TControl::FindControl(const QWidget *widget)
{
    // An internal widget such as a view's viewport carries no property, so the walk goes up to the
    // widget that does. A null widget gives nullptr.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(ControlProperty);
        if (value.isValid())
            return reinterpret_cast<TControl *>(value.value<quintptr>());
    }
    return nullptr;
}

void TControl::SetCaption(const QString &caption)
{
    FCaption = caption;
    CaptionChanged();
}

bool TControl::WidgetEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Qt sends the second press of a double click as this event, not as MouseButtonPress, so
    // FOnMouseDown runs for the first press only.
    case QEvent::MouseButtonDblClick:
        if (FOnDblClick)
            RunUserDblClick();
        break;
    case QEvent::MouseButtonPress:
        if (FOnMouseDown) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The handler gets coordinates of the control's widget: a press at (5, 5) in a
            // viewport lying at (12, 20) arrives as (17, 25).
            const QPoint at = static_cast<QWidget *>(watched)->mapTo(FWidget, mouse->position().toPoint());
            RunHandler([&] {
                FOnMouseDown(this, MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                             at.x(), at.y());
            });
        }
        break;
    case QEvent::Resize:
        if (watched == FWidget && FWidget->size() != FNotifiedSize) {
            FNotifiedSize = FWidget->size();
            Resized();
        }
        break;
    default:
        break;
    }
    // Nothing is consumed here; the widget still handles the event itself, after the handlers have
    // run.
    return false;
}

void TControl::WatchWidget(QWidget *widget)
{
    widget->installEventFilter(FEvents.get());
}

void TControl::RunUserClick()
{
    RunHandler([this] { Click(); });
}

void TControl::RunUserDblClick()
{
    RunHandler([this] {
        if (FOnDblClick)
            FOnDblClick(this);
    });
}

// A control without a parent stays out of sight: its widget would otherwise become a
// window of its own.
void TControl::ApplyVisible()
{
    if (FParent)
        FWidget->setVisible(FVisible);
    else if (!FWidget->isWindow())
        FWidget->hide();
}

void TControl::ApplyColor()
{
    // Starting from the current palette keeps the text colour that ApplyFont put there.
    QPalette palette = FWidget->palette();
    if (FColor == clDefault) {
        palette.setColor(ColorRole(), QApplication::palette(FWidget).color(ColorRole()));
    } else {
        palette.setColor(ColorRole(), ColorToQColor(FColor));
        // Qt does not fill a child widget with its Window colour unless this is switched on.
        if (ColorRole() == QPalette::Window)
            FWidget->setAutoFillBackground(true);
    }
    FWidget->setPalette(palette);
}

void TControl::ApplyFont()
{
    // The application's font for this kind of widget is the base handed to ToQFont. FontChanged()
    // comes last, when both font and colour are in place.
    FWidget->setFont(FFont.ToQFont(QApplication::font(FWidget)));
    QPalette palette = FWidget->palette();
    palette.setColor(TextRole(), ColorToQColor(FFont.Color()));
    FWidget->setPalette(palette);
    FontChanged();
}

void TControl::ApplyHint()
{
    FWidget->setToolTip(FShowHint ? FHint : QString());
}

void TControl::RequestAlign()
{
    if (FParent && FAlign != alNone)
        FParent->AlignControls();
}

TForm *GetParentForm(const TControl *control)
{
    // The topmost ancestor decides: when it is not a form, or control is null, the result is
    // nullptr.
    const TControl *top = control;
    while (top && top->Parent())
        top = top->Parent();
    return top ? dynamic_cast<TForm *>(const_cast<TControl *>(top)) : nullptr;
}
