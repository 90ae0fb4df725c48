/*
 * Restyles the four movement buttons of the inherited navigator, replacing their arrows with the
 * style's media icons and giving them Spanish tooltips.
 */
#include "platform/hostlib/VNavegador.h"

#include <QStyle>
#include <QToolButton>

TVNavegador::TVNavegador(TComponent *owner)
    : TDBNavigator(owner)
{
    const struct {
        TNavigateBtn Button;
        QStyle::StandardPixmap Icon;
        const char *Hint;
    } buttons[] = {
        {nbFirst, QStyle::SP_MediaSkipBackward, "Primero"},
        {nbPrior, QStyle::SP_MediaSeekBackward, "Anterior"},
        {nbNext, QStyle::SP_MediaSeekForward, "Siguiente"},
        {nbLast, QStyle::SP_MediaSkipForward, "Último"},
    };
    for (const auto &b : buttons) {
        QToolButton *button = Button(b.Button);
        // Qt draws an arrow type in place of the icon, so it must be cleared for the icon to show.
        button->setArrowType(Qt::NoArrow);
        button->setIcon(button->style()->standardIcon(b.Icon));
        button->setToolTip(QString::fromUtf8(b.Hint));
    }
}
