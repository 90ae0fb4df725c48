#pragma once

#include "platform/rtl/PlatformExport.h"

#include <QRectF>
#include <QString>

// How an object moves when objects above it in its band grow: always by their growth,
// only when a grown object comes to overlap it, or never.
enum class TfrxShiftMode { shAlways, shWhenOverlapped, shNever };

// An object placed on a band; position and size in millimetres from the band's
// top-left corner.
class PLATFORM_API TfrxView
{
public:
    enum class TKind { Memo, Picture, Line };

    TfrxView(TKind kind, const QString &name);
    virtual ~TfrxView();

    TfrxView(const TfrxView &) = delete;
    TfrxView &operator=(const TfrxView &) = delete;

    TKind Kind() const { return FKind; }
    const QString &Name() const { return FName; }

    double Left() const { return FBounds.left(); }
    double Top() const { return FBounds.top(); }
    double Width() const { return FBounds.width(); }
    double Height() const { return FBounds.height(); }
    const QRectF &Bounds() const { return FBounds; }
    void SetBounds(double left, double top, double width, double height);

    TfrxShiftMode ShiftMode() const { return FShiftMode; }
    void SetShiftMode(TfrxShiftMode mode) { FShiftMode = mode; }

private:
    TKind FKind;
    QString FName;
    QRectF FBounds;
    TfrxShiftMode FShiftMode = TfrxShiftMode::shAlways;
};
