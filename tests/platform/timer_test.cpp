#include "platform/core/sysutils.h"
#include "platform/widgets/extctrls.h"
#include "platform/widgets/forms.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the message loop until a timer of that interval, started now, has ticked `count`
// times: by then a timer of the same interval that still runs has ticked as well.
void WaitTicks(int interval, int count)
{
    QTimer probe;
    int ticks = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
    probe.start(interval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= count; }, 10000));
}

}  // namespace

TEST(Timer, TicksWhileEnabledAndStops)
{
    TTimer timer(nullptr);
    int ticks = 0;
    TObject* sender = nullptr;
    timer.OnTimer = [&](TObject* s) {
        ++ticks;
        sender = s;
    };
    timer.SetInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
    EXPECT_EQ(sender, &timer);

    timer.SetEnabled(false);
    const int stopped = ticks;
    WaitTicks(10, 4);
    EXPECT_EQ(ticks, stopped);

    // An interval of 0 keeps an enabled timer still.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    WaitTicks(10, 4);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, ExceptionInHandlerIsShownAndTimerGoesOn)
{
    QStringList shown;
    Application->OnException = [&](TObject*, const std::exception& e) { shown << e.what(); };
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        throw Exception("boom");
    };
    timer.SetInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 10000));
    timer.SetEnabled(false);
    Application->OnException = nullptr;
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(shown.size(), ticks);
    EXPECT_EQ(shown.value(0), "boom");
}

TEST(Timer, HandlerMayFreeItsTimerAndOwnerFreesIt)
{
    auto* timer = new TTimer(nullptr);
    int ticks = 0;
    timer->OnTimer = [&](TObject* s) {
        ++ticks;
        delete static_cast<TTimer*>(s);
    };
    timer->SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 10000));
    WaitTicks(5, 4);
    EXPECT_EQ(ticks, 1);

    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TTimer(owner.get());
    int ownedTicks = 0;
    owned->OnTimer = [&](TObject*) { ++ownedTicks; };
    owned->SetInterval(5);
    EXPECT_EQ(owner->ComponentCount(), 1);
    owner.reset();  // frees the timer; no tick may reach it afterwards
    WaitTicks(5, 4);
    EXPECT_EQ(ownedTicks, 0);
}
