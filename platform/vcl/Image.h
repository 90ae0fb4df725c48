#pragma once

#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Control.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

class QLabel;

// A picture on the form, drawn at its size or stretched to the control.
class PLATFORM_API TImage : public TControl
{
public:
    explicit TImage(TComponent *owner);

    const QPixmap &Picture() const { return FPicture; }
    void SetPicture(const QPixmap &picture);
    // Raises EInOutError when the file does not hold a picture Qt reads.
    void LoadFromFile(const QString &fileName);
    // A picture stored as bytes (a blob field); empty bytes clear it. Bytes that are
    // not a picture raise EInOutError.
    void LoadFromBytes(const QByteArray &bytes);

    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

protected:
    QLabel *Label() const;

private:
    QPixmap FPicture;
    bool FStretch = false;
};
