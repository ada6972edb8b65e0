#include "platform/widgets/extctrls.h"

#include "platform/widgets/application.h"
#include "platform/widgets/private/handlers.h"

#include <QTimer>

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Tick(); });
    restart();
}

TTimer::~TTimer()
{
    BeginDestroy();
    if (freed_)
        *freed_ = true;
    timer_->stop();
    if (ticking_ > 0) {
        // Freed by its own handler: the Qt timer is still inside its signal.
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        timer_->deleteLater();
    } else {
        delete timer_;
    }
}

void TTimer::SetInterval(unsigned milliseconds)
{
    interval_ = milliseconds;
    restart();
}

void TTimer::SetEnabled(bool on)
{
    enabled_ = on;
    restart();
}

void TTimer::Tick()
{
    if (Destroying() || !OnTimer)
        return;
    // A copy: the handler may replace OnTimer or free the timer.
    TNotifyEvent handler = OnTimer;
    bool freed = false;
    bool* outerFreed = freed_;
    freed_ = &freed;
    ++ticking_;
    handlers::Run([&] { handler(this); });
    if (freed) {
        if (outerFreed)
            *outerFreed = true;
        return;
    }
    --ticking_;
    freed_ = outerFreed;
}

void TTimer::restart()
{
    timer_->stop();
    if (!enabled_ || interval_ == 0)
        return;
    // Short intervals (the popup's slide) need the precise timer.
    timer_->setTimerType(interval_ < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_->start(static_cast<int>(interval_));
}
