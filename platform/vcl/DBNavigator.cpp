/*
 * Shows four tool buttons that move a data set's cursor and locks those with nowhere to go. A
 * click runs BtnClick(), which moves the cursor and then calls UpdateButtons(); the data source's
 * notifications end in UpdateButtons() too, so the lock state is computed in one place. A
 * TNavigateBtn value is both the index into FButtons and the bit in FVisibleButtons, so the enum's
 * order is also the order on screen. LayoutButtons() deals with visibility and geometry alone and
 * runs when the mask or the size changes.
 */
#include "platform/vcl/DBNavigator.h"

#include "platform/data/DataSet.h"
#include "platform/vcl/Forms.h"

#include <QToolButton>
#include <QWidget>

TDBNavigator::TDBNavigator(TComponent *owner)
    : TWinControl(owner, new QWidget)
{
    const struct {
        TNavigateBtn Button;
        Qt::ArrowType Arrow;
        const char *Hint;
    } buttons[] = {
        {nbFirst, Qt::UpArrow, "First record"},
        {nbPrior, Qt::LeftArrow, "Prior record"},
        {nbNext, Qt::RightArrow, "Next record"},
        {nbLast, Qt::DownArrow, "Last record"},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(Widget());
        button->setArrowType(b.Arrow);
        button->setToolTip(QString::fromLatin1(b.Hint));
        button->setFocusPolicy(Qt::NoFocus);
        // Copied by value for the lambda, since the table it comes from is gone once the
        // constructor returns.
        const TNavigateBtn which = b.Button;
        QObject::connect(button, &QToolButton::clicked, button, [this, which] {
            RunHandler([&] { BtnClick(which); });
        });
        FButtons[std::size_t(which)] = button;
    }
    // No source is set yet, so all four buttons start locked.
    UpdateButtons();
}

TDBNavigator::~TDBNavigator()
{
    DetachEvents();
    // Leaves the source's client list, or the source would go on calling a destroyed navigator.
    if (FDataSource)
        FDataSource->RemoveClient(this);
}

void TDBNavigator::SetDataSource(TDataSource *dataSource)
{
    // FDataSource is passed by reference and already holds the new source when the buttons are
    // updated.
    if (SwitchDataSource(FDataSource, dataSource))
        UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavigateButtons buttons)
{
    FVisibleButtons = buttons;
    LayoutButtons();
}

void TDBNavigator::SetFlat(bool flat)
{
    FFlat = flat;
    for (QToolButton *button : FButtons)
        button->setAutoRaise(flat);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet *dataSet = FDataSource ? FDataSource->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active())
        return;
    switch (button) {
    case nbFirst:
        dataSet->First();
        break;
    case nbPrior:
        dataSet->Prior();
        break;
    case nbNext:
        dataSet->Next();
        break;
    case nbLast:
        dataSet->Last();
        break;
    }
    // A disabled source tells nothing of the move.
    UpdateButtons();
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const
{
    return FButtons[std::size_t(button)]->isEnabled();
}

void TDBNavigator::Resized()
{
    TWinControl::Resized();
    LayoutButtons();
}

void TDBNavigator::ActiveChanged(TDataSet *)
{
    UpdateButtons();
}

void TDBNavigator::DataSetChanged(TDataSet *)
{
    UpdateButtons();
}

void TDBNavigator::DataSetScrolled(TDataSet *)
{
    UpdateButtons();
}

void TDBNavigator::DataSetReplaced(TDataSet *)
{
    UpdateButtons();
}

void TDBNavigator::DataSourceDestroyed(TDataSource *dataSource)
{
    // Clearing the pointer keeps the update below and the destructor from using a source that is
    // going away.
    if (dataSource == FDataSource)
        FDataSource = nullptr;
    UpdateButtons();
}

// At the first record the way back is closed, at the last the way on; an empty or
// closed data set closes both.
void TDBNavigator::UpdateButtons()
{
    const TDataSet *dataSet = FDataSource ? FDataSource->DataSet() : nullptr;
    const bool open = dataSet && dataSet->Active() && !dataSet->IsEmpty();
    const int recNo = open ? dataSet->RecNo() : -1;
    // With five records, record 1 locks first and prior, and record 5 locks next and last. With a
    // single record both tests hold and all four are locked.
    const bool atStart = !open || recNo <= 1;
    const bool atEnd = !open || recNo >= dataSet->RecordCount();
    FButtons[nbFirst]->setEnabled(!atStart);
    FButtons[nbPrior]->setEnabled(!atStart);
    FButtons[nbNext]->setEnabled(!atEnd);
    FButtons[nbLast]->setEnabled(!atEnd);
}

void TDBNavigator::LayoutButtons()
{
    int shown = 0;
    // Counts the set bits: a mask of 5 shows nbFirst and nbNext, so shown is 2.
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        shown += (FVisibleButtons >> i) & 1;
    // A mask of 0 shows nothing and must not divide by zero. At a width of 101 with two buttons
    // this gives 50, and the last one gets 51.
    const int width = shown > 0 ? Width() / shown : 0;
    int left = 0;
    int placed = 0;
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        const bool visible = (FVisibleButtons >> i) & 1;
        FButtons[i]->setVisible(visible);
        if (!visible)
            continue;
        // The last button takes what the division leaves, so the row reaches the edge.
        const int right = ++placed == shown ? Width() : left + width;
        FButtons[i]->setGeometry(left, 0, right - left, Height());
        left = right;
    }
}
