/*
 * Keeps a pixmap and shows it through a QLabel. Both loaders decode into a local pixmap and reach
 * SetPicture only on success, so a failed load throws with the old picture still in place.
 */
#include "platform/vcl/Image.h"

#include "platform/rtl/SysUtils.h"

#include <QLabel>

TImage::TImage(TComponent *owner)
    : TControl(owner, new QLabel)
{
    Label()->setFocusPolicy(Qt::NoFocus);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel *TImage::Label() const
{
    return static_cast<QLabel *>(Widget());
}

void TImage::SetPicture(const QPixmap &picture)
{
    FPicture = picture;
    Label()->setPixmap(picture);
}

void TImage::LoadFromFile(const QString &fileName)
{
    QPixmap picture;
    if (!picture.load(fileName))
        throw EInOutError(QStringLiteral("Cannot open the picture file %1").arg(fileName));
    SetPicture(picture);
}

void TImage::LoadFromBytes(const QByteArray &bytes)
{
    QPixmap picture;
    // Empty bytes skip the decoder, and the null pixmap then clears the label.
    if (!bytes.isEmpty() && !picture.loadFromData(bytes))
        throw EInOutError(QStringLiteral("Unknown picture format"));
    SetPicture(picture);
}

void TImage::SetStretch(bool stretch)
{
    // The label scales only what it paints; FPicture keeps its own size, so turning stretch off
    // loses nothing.
    FStretch = stretch;
    Label()->setScaledContents(stretch);
}
