#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Control.h"

#include <vector>

// A control that can take the focus and hold other controls. Its children are kept in
// creation order (which aligned controls follow) and, for the focus, in tab order: a
// child's TabOrder is its place among its siblings, and moving the focus walks the
// children of the whole form, each parent's in tab order, skipping controls that
// cannot take the focus.
class PLATFORM_API TWinControl : public TControl
{
public:
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    // Raises EListError outside 0..ControlCount()-1.
    TControl *Controls(int index) const;

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop) { FTabStop = tabStop; }

    // Visible and enabled, and so is every parent up to the form.
    bool CanFocus() const;
    bool Focused() const;
    // Gives the focus to the control; on a form not showing yet, it becomes the form's
    // active control. Raises Exception when the control cannot take the focus.
    virtual void SetFocus();

    // The next (or previous) control after current in the tab order of this control's
    // children and their children, wrapping around; current may be null.
    TWinControl *FindNextControl(TWinControl *current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl *current, bool goForward, bool checkTabStop);

    void SetOnEnter(TNotifyEvent handler) { FOnEnter = std::move(handler); }
    void SetOnExit(TNotifyEvent handler) { FOnExit = std::move(handler); }
    const TKeyPressEvent &OnKeyPress() const { return FOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent handler) { FOnKeyPress = std::move(handler); }

    // The focus came or went (the form tells its controls); errors go to the
    // application object.
    void DoEnter();
    void DoExit();
    // The key-press handler on a character about to reach the control.
    void DoKeyPress(QChar &key);

    // The widget the children are placed on.
    virtual QWidget *ClientWidget() const { return Widget(); }
    // Lays the aligned children out again within the client area.
    void AlignControls();
    // The client area, in the client widget's coordinates: what the aligned children
    // share. It lies inside the control's frame (and below a group box's caption),
    // while the children's own bounds count from the widget's corner.
    virtual QRect ClientArea() const;

protected:
    TWinControl(TComponent *owner, QWidget *widget);

    // Places the child's widget on this control (a page control makes a tab of it).
    virtual void InsertControl(TControl *child);
    virtual void RemoveControl(TControl *child);
    void Resized() override;

private:
    friend class TControl;

    void GetTabOrderList(std::vector<TWinControl *> &list) const;

    std::vector<TControl *> FControls;
    std::vector<TWinControl *> FTabList;
    bool FTabStop = false;
    bool FAligning = false;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
    TKeyPressEvent FOnKeyPress;
};
