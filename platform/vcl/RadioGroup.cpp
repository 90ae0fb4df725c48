/*
 * Presents a list of items as radio buttons in a framed grid, with FItemIndex as the record of the
 * choice. SetItems and SetColumns discard the buttons and build them anew from the items and that
 * index. SetItemIndex and ButtonClicked change the choice, the first reporting it through Click
 * and the second through RunUserClick; both return early on an unchanged index, so picking the
 * checked item again reports nothing.
 */
#include "platform/vcl/RadioGroup.h"

#include "platform/vcl/GroupFrame.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QSignalBlocker>

TRadioGroup::TRadioGroup(TComponent *owner)
    : TWinControl(owner, new TGroupFrame)
    , FLayout(new QGridLayout(GroupBox()))
{
    SetTabStop(true);
    // The platform's groups are tight: the buttons share the space under the caption.
    FLayout->setContentsMargins(8, 0, 8, 0);
    FLayout->setVerticalSpacing(0);
}

QGroupBox *TRadioGroup::GroupBox() const
{
    return static_cast<QGroupBox *>(Widget());
}

void TRadioGroup::SetItems(const TStringList &items)
{
    FItems = items;
    // A choice past the end of a shorter list is dropped without a click; one still in range stays
    // by position, whatever the new text there.
    if (FItemIndex >= FItems.Count())
        FItemIndex = -1;
    RebuildButtons();
}

void TRadioGroup::SetItems(const QStringList &items)
{
    TStringList list;
    for (const QString &item : items)
        list.Add(item);
    SetItems(list);
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0 || index >= FItems.Count())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        const QSignalBlocker blocker(FButtons[i]);
        // Qt will not uncheck the checked button of an exclusive group, so exclusivity is lifted
        // around the change; this is what lets index -1 clear them all.
        FButtons[i]->setAutoExclusive(false);
        FButtons[i]->setChecked(int(i) == index);
        FButtons[i]->setAutoExclusive(true);
    }
    Click();
}

void TRadioGroup::SetColumns(int columns)
{
    // The lower bound also keeps RebuildButtons from dividing by zero.
    FColumns = qBound(1, columns, 16);
    RebuildButtons();
}

void TRadioGroup::CaptionChanged()
{
    GroupBox()->setTitle(Caption());
}

void TRadioGroup::RebuildButtons()
{
    // Deleting a button also takes it out of the layout and the group box.
    for (QRadioButton *button : FButtons)
        delete button;
    FButtons.clear();
    const int count = FItems.Count();
    // Rounds up: 7 items in 3 columns give 3 per column, so item 3 starts the second column and
    // item 6 stands alone in the third.
    const int perColumn = (count + FColumns - 1) / FColumns;
    for (int i = 0; i < count; ++i) {
        auto *button = new QRadioButton(FItems[i], GroupBox());
        button->setChecked(i == FItemIndex);
        FLayout->addWidget(button, i % qMax(1, perColumn), i / qMax(1, perColumn));
        QObject::connect(button, &QRadioButton::clicked, button, [this, i](bool checked) {
            if (checked)
                ButtonClicked(i);
        });
        FButtons.push_back(button);
    }
}

void TRadioGroup::ButtonClicked(int index)
{
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    RunUserClick();
}
