/*
 * Keeps a list of texts in step with a QComboBox and turns the user's choices and typing into
 * handler calls. FItems and the widget's items must hold the same texts in the same order, so both
 * are changed together. Setters block the widget's signals while they work, which leaves the
 * handlers to user actions.
 */
#include "platform/vcl/ComboBox.h"

#include "platform/vcl/Forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

TComboBox::TComboBox(TComponent *owner)
    : TWinControl(owner, new QComboBox)
{
    SetTabStop(true);
    // Otherwise Enter in the edit could add the typed text to the widget but not to FItems.
    ComboBox()->setInsertPolicy(QComboBox::NoInsert);
    // Needed although FStyle already has this value: a new QComboBox is not editable and has no
    // edit to watch.
    SetStyle(csDropDown);
    QObject::connect(ComboBox(), qOverload<int>(&QComboBox::activated), ComboBox(), [this] { Select(); });
}

QComboBox *TComboBox::ComboBox() const
{
    return static_cast<QComboBox *>(Widget());
}

void TComboBox::SetItems(const TStringList &items)
{
    FItems = items;
    Rebuild();
}

void TComboBox::AddItem(const QString &item)
{
    FItems.Add(item);
    const QSignalBlocker blocker(ComboBox());
    ComboBox()->addItem(item);
    // Qt makes the first item added to an empty list current; this restores "nothing chosen".
    if (ComboBox()->count() == 1)
        ComboBox()->setCurrentIndex(-1);
}

void TComboBox::ClearItems()
{
    FItems.Clear();
    Rebuild();
}

int TComboBox::ItemIndex() const
{
    const int index = ComboBox()->currentIndex();
    if (index < 0)
        return -1;
    // Qt keeps the old index while the user types over the text, so the two are compared.
    if (FStyle == csDropDown && ComboBox()->itemText(index) != ComboBox()->currentText())
        return -1;
    return index;
}

void TComboBox::SetItemIndex(int index)
{
    const QSignalBlocker blocker(ComboBox());
    ComboBox()->setCurrentIndex(index >= 0 && index < FItems.Count() ? index : -1);
}

QString TComboBox::Text() const
{
    return ComboBox()->currentText();
}

void TComboBox::SetText(const QString &text)
{
    const QSignalBlocker blocker(ComboBox());
    const int index = ComboBox()->findText(text, Qt::MatchExactly);
    if (FStyle == csDropDownList) {
        ComboBox()->setCurrentIndex(index);
        return;
    }
    // The index goes first because choosing an item overwrites the edit; the given text then
    // stands even when no item matches.
    ComboBox()->setCurrentIndex(index);
    ComboBox()->setEditText(text);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    ComboBox()->setEditable(style == csDropDown);
    QLineEdit *edit = ComboBox()->lineEdit();
    // Setting the same style again keeps the edit, and a second connection would run Change twice
    // per keystroke. Returning from csDropDownList brings a new edit, which must be connected.
    if (edit && edit != FWatchedEdit) {
        FWatchedEdit = edit;
        QObject::connect(edit, &QLineEdit::textEdited, ComboBox(), [this] { Change(); });
        WatchWidget(edit);
    }
}

int TComboBox::DropDownCount() const
{
    return ComboBox()->maxVisibleItems();
}

void TComboBox::SetDropDownCount(int count)
{
    ComboBox()->setMaxVisibleItems(qMax(1, count));
}

void TComboBox::Select()
{
    RunUserClick();
    Change();
}

void TComboBox::Change()
{
    if (FOnChange)
        RunHandler([this] { FOnChange(this); });
}

void TComboBox::Rebuild()
{
    const QSignalBlocker blocker(ComboBox());
    ComboBox()->clear();
    ComboBox()->addItems(FItems.Items());
    ComboBox()->setCurrentIndex(-1);
}
