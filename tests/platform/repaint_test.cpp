// Setters that change nothing ask for no restyle, no layout and no paint; a real change
// paints the control that changed, once, and nothing below it.
#include "platform/widgets/controls.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/forms.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Counts, per widget, the events that mean a paint, a restyle or a new place or size.
class EventLog : public QObject {
public:
    explicit EventLog(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* w : widgets) {
            w->installEventFilter(this);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
                edit->viewport()->installEventFilter(this);
        }
    }
    int Paints(QObject* w) const { return count(w, QEvent::Paint); }
    // Paint, restyle, move or resize events of a widget (and of a memo's text area).
    int Any(QObject* w) const
    {
        int n = 0;
        for (const auto& [key, c] : counts_)
            if (key.first == w || (qobject_cast<QPlainTextEdit*>(w) && key.first == static_cast<QPlainTextEdit*>(w)->viewport()))
                n += c;
        return n;
    }
    void Clear() { counts_.clear(); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Paint:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            ++counts_[{o, e->type()}];
            break;
        default:
            break;
        }
        return false;
    }

private:
    int count(QObject* w, QEvent::Type t) const
    {
        const auto it = counts_.find({w, t});
        return it == counts_.end() ? 0 : it->second;
    }
    std::map<std::pair<QObject*, QEvent::Type>, int> counts_;
};

// True when the window's backing store holds what painting all of it anew gives; an update
// of the window would not do, as Qt leaves opaque children out of it.
bool ScreenIsFresh(QWidget* window)
{
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == fresh;
}

struct Repaint : ::testing::Test {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
    TMemo* memo = nullptr;

    void SetUp() override
    {
        form->SetBounds(0, 0, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 200, 60);
        panel->SetCaption("Monday");
        label = new TLabel(form.get());
        label->SetParent(panel);
        label->SetLeft(4);
        label->SetCaption("12");
        label->Font().SetColor(clBlack);
        memo = new TMemo(form.get());
        memo->SetParent(form.get());
        memo->SetBounds(10, 100, 200, 80);
        memo->Lines().SetLines({"Bring the atlas", "Test on Friday"});
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        Settle();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

}  // namespace

TEST_F(Repaint, ASetterGivenTheValueShownAsksForNoPaintOrLayout)
{
    struct Case {
        const char* what;
        TControl* control;
        std::function<void()> same;
        std::function<void()> changed;
    };
    const Case cases[] = {
        {"label caption", label, [&] { label->SetCaption("12"); }, [&] { label->SetCaption("13"); }},
        {"label colour", label, [&] { label->SetColor(label->Color()); }, [&] { label->SetColor(clBlue); }},
        {"label text colour", label, [&] { label->Font().SetColor(clBlack); }, [&] { label->Font().SetColor(clRed); }},
        {"label font size", label, [&] { label->Font().SetSize(label->Font().Size()); },
         [&] { label->Font().SetSize(14); }},
        {"label bounds", label, [&] { label->SetBounds(label->Left(), label->Top(), label->Width(), label->Height()); },
         [&] { label->SetLeft(label->Left() + 3); }},
        {"panel caption", panel, [&] { panel->SetCaption("Monday"); }, [&] { panel->SetCaption("Tuesday"); }},
        {"panel colour", panel, [&] { panel->SetColor(panel->Color()); }, [&] { panel->SetColor(clWhite); }},
        {"panel text colour", panel, [&] { panel->Font().SetColor(panel->Font().Color()); },
         [&] { panel->Font().SetColor(clGreen); }},
        {"memo lines", memo, [&] { memo->Lines().SetLines({"Bring the atlas", "Test on Friday"}); },
         [&] { memo->Lines().SetLines({"Bring the map"}); }},
        {"memo text", memo, [&] { memo->SetText("Bring the map\r\n"); }, [&] { memo->Clear(); }},
        {"empty memo", memo, [&] { memo->Clear(); }, [&] { memo->SetText("Swimming"); }},
    };
    EventLog log{panel->Widget(), label->Widget(), memo->Widget(), form->ClientWidget()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        log.Clear();
        c.same();
        Settle();
        EXPECT_EQ(log.Any(panel->Widget()), 0);
        EXPECT_EQ(log.Any(label->Widget()), 0);
        EXPECT_EQ(log.Any(memo->Widget()), 0);
        EXPECT_EQ(log.Any(form->ClientWidget()), 0);

        // The log sees a real change (a moved label is moved on screen, not painted).
        log.Clear();
        c.changed();
        Settle();
        EXPECT_GE(log.Any(c.control->Widget()), 1);
    }
}

TEST_F(Repaint, TheValueShownStillEndsFollowingTheParent)
{
    auto* follower = new TLabel(form.get());
    follower->SetParent(panel);
    ASSERT_TRUE(follower->ParentColor());
    ASSERT_TRUE(follower->ParentFont());
    follower->SetColor(panel->Color());
    follower->Font().SetColor(panel->Font().Color());
    EXPECT_FALSE(follower->ParentColor());
    EXPECT_FALSE(follower->ParentFont());

    const TColor colour = panel->Color();
    const TColor text = panel->Font().Color();
    panel->SetColor(clRed);
    panel->Font().SetColor(clWhite);
    EXPECT_EQ(follower->Color(), colour);
    EXPECT_EQ(follower->Font().Color(), text);
    // What it shows: its own colours, none of the panel's.
    follower->SetAutoSize(false);
    follower->SetBounds(0, 0, 60, 30);
    follower->SetCaption("HIH");
    const QImage shown = follower->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(shown.pixel(59, 29)), ToQColor(colour));
    int text_pixels = 0, red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            text_pixels += QColor(shown.pixel(x, y)) == ToQColor(text);
            red += QColor(shown.pixel(x, y)) == QColor(Qt::red);
        }
    EXPECT_GT(text_pixels, 0);
    EXPECT_EQ(red, 0);
}

TEST_F(Repaint, AChangePaintsTheControlOnceAndNothingBelowIt)
{
    // A button the panel covers, as the hidden accelerator buttons of a window lie.
    auto* covered = new TButton(form.get());
    covered->SetParent(form.get());
    covered->SetBounds(20, 20, 20, 20);
    panel->BringToFront();
    Settle();
    EventLog log{panel->Widget(), label->Widget(), covered->Widget(), form->ClientWidget()};

    panel->SetColor(clBlue);
    panel->SetCaption("Friday");
    panel->SetColor(clWhite);
    label->SetCaption("13");
    label->Font().SetColor(clRed);
    Settle();
    EXPECT_EQ(log.Paints(panel->Widget()), 1);
    EXPECT_EQ(log.Paints(label->Widget()), 1);
    EXPECT_EQ(log.Paints(covered->Widget()), 0);
    EXPECT_EQ(log.Paints(form->ClientWidget()), 0);
}

TEST_F(Repaint, AMemoSetIsSkippedOnlyWhenItWouldLeaveTheMemoAsItIs)
{
    auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };

    // The same text still reports the change, as every set does.
    memo->Lines().SetLines({"Bring the atlas", "Test on Friday"});
    EXPECT_EQ(changes, 1);

    // With the caret moved, the same text is set again: the caret goes back to the start.
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    memo->Lines().SetLines({"Bring the atlas", "Test on Friday"});
    EXPECT_EQ(edit->textCursor().position(), 0);
    EXPECT_EQ(changes, 2);

    // Typed text can be undone; setting it again ends that, as a set does.
    memo->SetFocus();
    QTest::keyClicks(edit, "x");
    const QStringList typed = memo->Lines().Lines();
    edit->moveCursor(QTextCursor::Start);
    ASSERT_TRUE(edit->document()->isUndoAvailable());
    memo->Lines().SetLines(typed);
    EXPECT_FALSE(edit->document()->isUndoAvailable());
    EXPECT_EQ(memo->Lines().Lines(), typed);
}

// A message run without painting still runs what waits, paints nothing of the window
// itself, and leaves the paint to the next pass; a dialog that a waiting message opens
// paints as always.
TEST_F(Repaint, AnUnpaintedRunRunsWhatWaitsAndPaintsAfterwards)
{
    EventLog log{label->Widget()};
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    label->SetCaption("13");
    Application->ProcessMessagesUnpainted();
    EXPECT_TRUE(ran);
    EXPECT_EQ(log.Paints(label->Widget()), 0);

    Application->ProcessMessages();
    EXPECT_EQ(log.Paints(label->Widget()), 1);

    // A modal dialog opened by a waiting message.
    auto* dialog = new TForm(nullptr);
    dialog->SetBounds(50, 50, 200, 100);
    auto* inside = new TLabel(dialog);
    inside->SetParent(dialog);
    inside->SetCaption("Saved");
    EventLog dialogLog{inside->Widget()};
    int shown = -1, changed = -1, result = -1;
    // The dialog's caption changes once it has painted; it closes once the change has
    // painted too, or after five seconds. Its timers go with it.
    QElapsedTimer clock;
    QTimer* poll = new QTimer(dialog->Widget());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (shown < 0) {
            shown = dialogLog.Paints(inside->Widget());
            if (shown >= 1)
                inside->SetCaption("Saved again");
            else
                shown = -1;
        } else {
            changed = dialogLog.Paints(inside->Widget()) - shown;
        }
        if (changed >= 1 || clock.elapsed() > 5000) {
            poll->stop();
            dialog->SetModalResult(mrOk);
        }
    });
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            clock.start();
            poll->start(10);
            result = dialog->ShowModal();
        },
        Qt::QueuedConnection);
    Application->ProcessMessagesUnpainted();
    EXPECT_EQ(result, mrOk);
    EXPECT_GE(shown, 1);
    EXPECT_GE(changed, 1);
    delete dialog;
}

// A panel or label changed and changed back within one pass paints nothing; a real change
// paints once; a part painted meanwhile does not count as the whole painted.
TEST_F(Repaint, AChangeUndoneBeforeThePaintPaintsNothing)
{
    EventLog log{panel->Widget(), label->Widget()};
    panel->SetCaption(QString());
    panel->SetColor(clRed);
    panel->SetCaption("Monday");
    panel->SetColor(panel->Color() == clRed ? clBtnFace : clRed);
    label->SetColor(clYellow);
    label->SetParentColor(true);
    Settle();
    EXPECT_EQ(log.Paints(panel->Widget()), 0);
    EXPECT_EQ(log.Paints(label->Widget()), 0);

    panel->SetCaption("Tuesday");
    Settle();
    EXPECT_EQ(log.Paints(panel->Widget()), 1);

    log.Clear();
    panel->SetCaption("Wednesday");
    panel->Widget()->repaint(QRect(0, 0, 4, 4));
    Settle();
    EXPECT_EQ(log.Paints(panel->Widget()), 2);
    // The screen shows what a whole new paint of the window shows.
    EXPECT_TRUE(ScreenIsFresh(form->Widget()));
}

// Many children of one panel changed at once: each changed one is painted, and no other.
TEST_F(Repaint, ManyChangedChildrenAreEachPaintedOnce)
{
    auto* column = new TPanel(form.get());
    column->SetParent(form.get());
    column->SetBounds(220, 10, 120, 260);
    std::vector<TPanel*> cells;
    for (int r = 0; r < 8; ++r) {
        auto* cell = new TPanel(form.get());
        cell->SetParent(column);
        cell->SetBounds(1, 1 + 32 * r, 118, 31);
        cell->SetCaption(QStringLiteral("Maths %1").arg(r));
        cells.push_back(cell);
    }
    Settle();
    EventLog log{column->Widget(), cells[0]->Widget(), cells[5]->Widget(), cells[7]->Widget()};
    for (int r = 0; r < 6; ++r)
        cells[size_t(r)]->SetCaption(QStringLiteral("Art %1").arg(r));
    cells[2]->Font().SetColor(clGreen);
    Settle();
    // Each changed cell is painted; the unchanged cell below them is left alone.
    EXPECT_EQ(log.Paints(cells[0]->Widget()), 1);
    EXPECT_EQ(log.Paints(cells[5]->Widget()), 1);
    EXPECT_EQ(log.Paints(cells[7]->Widget()), 0);
    EXPECT_TRUE(ScreenIsFresh(form->Widget()));
}
