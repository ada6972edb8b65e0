#pragma once
// Timers.
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"

class QTimer;

// Calls OnTimer every Interval milliseconds while Enabled and Interval is above 0.
// Enabling the timer or changing its interval starts the count again. OnTimer runs
// through the application's handler dispatch, so an exception in it is shown and the
// timer goes on.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    // One tick, as when the interval has passed (for tests and for callers that want
    // the handler now).
    void Tick();

    TNotifyEvent OnTimer;

private:
    void restart();

    QTimer* timer_;
    unsigned interval_ = 1000;
    bool enabled_ = true;
    int ticking_ = 0;        // handlers running
    bool* freed_ = nullptr;  // set when the timer is freed inside its handler
};
