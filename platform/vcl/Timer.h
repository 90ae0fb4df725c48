#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/PlatformExport.h"
#include "platform/vcl/Events.h"

#include <memory>

class QTimer;

// A timer of the user-interface thread: its handler runs there, in the event loop,
// every Interval milliseconds while it is enabled, whichever thread made the timer.
// It runs only with an interval above 0 and a handler; errors of the handler go to the
// application object and the timer keeps running.
class PLATFORM_API TTimer : public TComponent
{
public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FInterval; }
    void SetInterval(int interval);
    void SetOnTimer(TNotifyEvent handler);

    // Whether the timer is counting now.
    bool Active() const;

private:
    void Update();
    void Fire();

    std::unique_ptr<QTimer> FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
    TNotifyEvent FOnTimer;
};
