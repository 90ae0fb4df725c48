/*
 * Keeps a control's children in two lists, one in creation order for alignment and one in tab
 * order for the focus. InsertControl() and RemoveControl() maintain both, and a resize leads to
 * AlignControls(), which cuts strips off the client area. Moving the focus flattens the tab lists
 * of the whole subtree, searches the result in a circle for a control that can take the focus, and
 * hands that one to the form through SetFocus().
 */
#include "platform/vcl/WinControl.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

TWinControl::TWinControl(TComponent *owner, QWidget *widget)
    : TControl(owner, widget)
{
}

TWinControl::~TWinControl()
{
    DetachEvents();
    // The loop ends only if each deleted child takes itself out of FControls, so the list is read
    // afresh on every turn and not iterated over.
    while (!FControls.empty())
        delete FControls.back();
}

TControl *TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FControls[std::size_t(index)];
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto &list = Parent()->FTabList;
    const auto found = std::find(list.begin(), list.end(), this);
    return found == list.end() ? -1 : int(found - list.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent())
        return;
    auto &list = Parent()->FTabList;
    // The control leaves the list first, so its new place counts among its siblings alone. With A,
    // B, C, moving A to 2 leaves B, C and inserts at 2, giving B, C, A. A negative order means
    // first, one past the end means last.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int place = std::clamp(order, 0, int(list.size()));
    list.insert(list.begin() + place, this);
}

bool TWinControl::CanFocus() const
{
    const TForm *form = GetParentForm(this);
    if (!form)
        return false;
    // The walk stops before the form, whose own Showing() and Enabled() are not asked. A control
    // without a form was turned away above.
    for (const TControl *control = this; control && control != form; control = control->Parent()) {
        if (!control->Showing() || !control->Enabled())
            return false;
    }
    return true;
}

bool TWinControl::Focused() const
{
    const QWidget *focus = QApplication::focusWidget();
    // A widget inside this one counts too, so a parent is focused while one of its children is.
    return focus && (focus == Widget() || Widget()->isAncestorOf(focus));
}

void TWinControl::SetFocus()
{
    TForm *form = GetParentForm(this);
    // A form has no other form to ask, and a control may have none at all; in both cases the
    // widget takes the focus directly.
    if (form && form != this)
        form->FocusControl(this);
    else
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl *> &list) const
{
    // Each child comes right before its own descendants: A holding A1 and A2, followed by B, gives
    // A, A1, A2, B.
    for (TWinControl *child : FTabList) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

TWinControl *TWinControl::FindNextControl(TWinControl *current, bool goForward, bool checkTabStop,
                                          bool checkParent) const
{
    std::vector<TWinControl *> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const int count = int(list.size());
    const auto found = std::find(list.begin(), list.end(), current);
    // When current is null or not in the list, the start is chosen so that the first step lands on
    // an end. With 4 entries, forward starts at 3 and steps to 0; backward starts at 0 and steps
    // to 3.
    int start = found == list.end() ? (goForward ? count - 1 : 0) : int(found - list.begin());
    int i = start;
    // The start entry is tested last, after one full round, so the search can return current
    // itself when nothing else qualifies.
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl *candidate = list[std::size_t(i)];
        if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop())
            && (!checkParent || candidate->Parent() == this))
            return candidate;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl *current, bool goForward, bool checkTabStop)
{
    // The last argument ties the two searches together: with tab stops checked, the whole subtree
    // is searched; without them, just the direct children of this control.
    if (TWinControl *next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::DoEnter()
{
    if (FOnEnter)
        RunHandler([this] { FOnEnter(this); });
}

void TWinControl::DoExit()
{
    if (FOnExit)
        RunHandler([this] { FOnExit(this); });
}

void TWinControl::DoKeyPress(QChar &key)
{
    // The key goes on by reference, so a change the handler makes to it reaches the caller.
    if (FOnKeyPress)
        RunHandler([&] { FOnKeyPress(this, key); });
}

QRect TWinControl::ClientArea() const
{
    return ClientWidget()->contentsRect();
}

// Edges first (top, bottom, left, right), in the order the children were placed; a
// client-aligned child takes what remains.
void TWinControl::AlignControls()
{
    // A layout asked for while one is running is dropped, so placing a child cannot start the pass
    // again from within.
    if (FAligning)
        return;
    FAligning = true;
    QRect rest = ClientArea();
    // The order of edges decides who gets the corners: top and bottom span the full width, left
    // and right share the height between them. In an area of 200 by 100, a top child 20 high and a
    // left child 50 wide leave the client child 150 by 80 at (50, 20).
    for (TAlign edge : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl *child : FControls) {
            if (child->Align() != edge || !child->Visible())
                continue;
            switch (edge) {
            case alTop:
                child->SetBounds(rest.left(), rest.top(), rest.width(), child->Height());
                // The height is read again after SetBounds(), so the strip taken off is the one
                // the child really has.
                rest.setTop(rest.top() + child->Height());
                break;
            case alBottom:
                // QRect::bottom() is the last row inside the rectangle, hence the + 1: in an area
                // 100 high from 0, bottom() is 99 and a child 20 high starts at 80.
                child->SetBounds(rest.left(), rest.bottom() + 1 - child->Height(), rest.width(), child->Height());
                rest.setBottom(rest.bottom() - child->Height());
                break;
            case alLeft:
                child->SetBounds(rest.left(), rest.top(), child->Width(), rest.height());
                rest.setLeft(rest.left() + child->Width());
                break;
            case alRight:
                child->SetBounds(rest.right() + 1 - child->Width(), rest.top(), child->Width(), rest.height());
                rest.setRight(rest.right() - child->Width());
                break;
            case alClient:
                child->SetBounds(rest.left(), rest.top(), rest.width(), rest.height());
                break;
            case alNone:
                break;
            }
        }
    }
    FAligning = false;
}

void TWinControl::InsertControl(TControl *child)
{
    FControls.push_back(child);
    if (auto *windowed = dynamic_cast<TWinControl *>(child))
        FTabList.push_back(windowed);
    // QWidget::setParent() moves the widget to (0, 0) of its new parent, so the bounds are saved
    // before and put back after.
    const QRect bounds = child->Widget()->geometry();
    child->Widget()->setParent(ClientWidget());
    child->Widget()->setGeometry(bounds);
}

void TWinControl::RemoveControl(TControl *child)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), child), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), child), FTabList.end());
    if (TForm *form = GetParentForm(this))
        form->ControlRemoved(child);
}

void TWinControl::Resized()
{
    AlignControls();
}
