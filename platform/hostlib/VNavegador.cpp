#include "platform/hostlib/VNavegador.h"

#include "platform/data/DataSet.h"
#include "platform/vcl/Forms.h"

#include <QStyle>
#include <QToolButton>
#include <QWidget>

TVNavegador::TVNavegador(TComponent *owner)
    : TWinControl(owner, new QWidget)
{
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const char *hints[] = {"Primero", "Anterior", "Siguiente", "Último"};
    for (int i = 0; i < int(FButtons.size()); ++i) {
        auto *button = new QToolButton(Widget());
        button->setIcon(Widget()->style()->standardIcon(icons[i]));
        button->setToolTip(QString::fromUtf8(hints[i]));
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, Widget(),
                         [this, i] { RunHandler([this, i] { BtnClick(TNavigateBtn(i)); }); });
        FButtons[i] = button;
    }
    UpdateButtons();
}

TVNavegador::~TVNavegador()
{
    DetachEvents();
    SetDataSource(nullptr);
}

void TVNavegador::SetDataSource(TDataSource *dataSource)
{
    if (dataSource == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveClient(this);
    FDataSource = dataSource;
    if (FDataSource)
        FDataSource->AddClient(this);
    UpdateButtons();
}

void TVNavegador::SetFlat(bool flat)
{
    FFlat = flat;
    for (QToolButton *button : FButtons)
        button->setAutoRaise(flat);
}

void TVNavegador::BtnClick(TNavigateBtn button)
{
    TDataSet *dataSet = DataSet();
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
    UpdateButtons();
}

bool TVNavegador::ButtonEnabled(TNavigateBtn button) const
{
    return FButtons[button]->isEnabled();
}

void TVNavegador::Resized()
{
    TWinControl::Resized();
    LayoutButtons();
}

void TVNavegador::DataSourceDestroyed(TDataSource *)
{
    FDataSource = nullptr;
    UpdateButtons();
}

TDataSet *TVNavegador::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TVNavegador::UpdateButtons()
{
    const TDataSet *dataSet = DataSet();
    // By the position, not by Bof/Eof: those stay off until a move runs past an end.
    const bool rows = dataSet && dataSet->Active() && !dataSet->IsEmpty();
    const bool back = rows && dataSet->RecNo() > 1;
    const bool ahead = rows && dataSet->RecNo() < dataSet->RecordCount();
    FButtons[nbFirst]->setEnabled(back);
    FButtons[nbPrior]->setEnabled(back);
    FButtons[nbNext]->setEnabled(ahead);
    FButtons[nbLast]->setEnabled(ahead);
}

void TVNavegador::LayoutButtons()
{
    const int count = int(FButtons.size());
    const int width = Width() / count;
    for (int i = 0; i < count; ++i) {
        const int left = i * width;
        const int right = i == count - 1 ? Width() : left + width;
        FButtons[i]->setGeometry(left, 0, right - left, Height());
    }
}
