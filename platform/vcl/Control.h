#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/Graphics.h"

#include <QPalette>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QEvent;
class QObject;
class TForm;
class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A control: a component that owns the Qt widget showing it. Its place is given by
// its parent (a windowed control) and its bounds in the parent's client area; it can
// be aligned to an edge of the parent, hidden, disabled, coloured, given a font and a
// hint. The owner frees the control; a parent frees the controls placed on it when it
// goes first, as the platform does.
//
// Handlers that the user's actions run go through RunHandler, so their errors are
// shown by the application object; handlers that code runs (Click(), a property set
// by code) let the error reach that code.
class PLATFORM_API TControl : public TComponent
{
public:
    ~TControl() override;

    QWidget *Widget() const { return FWidget; }

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    virtual void SetBounds(int left, int top, int width, int height);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    // The control's own flag; it shows only while its parents show too.
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Whether the control takes part in focus moves: visible, and for a tab sheet its
    // page is the active one.
    virtual bool Showing() const { return FVisible; }

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);

    TColor Color() const { return FColor == clDefault ? DefaultColor() : FColor; }
    void SetColor(TColor color);
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }

    const QString &Hint() const { return FHint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool showHint);

    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
    void SetOnDblClick(TNotifyEvent handler) { FOnDblClick = std::move(handler); }
    void SetOnMouseDown(TMouseEvent handler) { FOnMouseDown = std::move(handler); }

    // Runs the click handler; its error reaches the caller.
    virtual void Click();
    void Repaint();

    // The control that shows this widget, or the nearest control around it.
    static TControl *FindControl(const QWidget *widget);

protected:
    TControl(TComponent *owner, QWidget *widget);

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    virtual void CaptionChanged() {}
    virtual void FontChanged() {}

    virtual TColor DefaultColor() const { return clBtnFace; }
    // The palette roles that Color and the font's colour paint.
    virtual QPalette::ColorRole ColorRole() const { return QPalette::Window; }
    virtual QPalette::ColorRole TextRole() const { return QPalette::WindowText; }

    // A Qt event of the control's widget (or of an internal widget added with
    // WatchWidget); true consumes it.
    virtual bool WidgetEvent(QObject *watched, QEvent *event);
    // Also watch this internal widget (a view's viewport, for instance).
    void WatchWidget(QWidget *widget);
    // The widget changed size; the parent's aligned controls follow.
    virtual void Resized() {}
    // Stops the widget's events reaching the control; every destructor that needs its
    // own members for events calls it first.
    void DetachEvents();

    // Shows or hides the widget as Visible says, once the control has a parent.
    virtual void ApplyVisible();

    // Runs a handler started by the user: an error goes to the application object.
    void RunUserClick();
    void RunUserDblClick();

private:
    friend class TWinControl;

    void ApplyColor();
    void ApplyFont();
    void ApplyHint();
    void RequestAlign();

    QPointer<QWidget> FWidget;
    std::unique_ptr<QObject> FEvents;
    TWinControl *FParent = nullptr;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clDefault;
    TFont FFont;
    bool FFontSet = false;
    QString FHint;
    bool FShowHint = true;
    QString FCaption;
    QSize FNotifiedSize;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TMouseEvent FOnMouseDown;
};

// The form a control lies on (the form itself for a form); nullptr when none.
PLATFORM_API TForm *GetParentForm(const TControl *control);
