// Keys and the windows they belong to: a box that a handler opens keeps its own keys, the
// key that answers it reaches nothing beneath, a handled key does one step even when its
// handler raises, and a nested loop hands the outer key back as it found it.
#include "platform/core/seams.h"
#include "platform/core/sysutils.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string KeyName(Qt::Key key)
{
    return QKeySequence(key).toString().toStdString();
}

// Answers the next message box that shows with a key as a person gives it: the press in
// the box, the release where the focus is once the box has gone (or in the box, while it
// stays). A box left open by the answer, and any further box, is closed by a click, so no
// test hangs; both are counted.
class BoxAnswer {
public:
    BoxAnswer(Qt::Key key, QWidget* beneath) : key_(key), beneath_(beneath)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // Lets the answer run to its end.
    bool finish()
    {
        return QTest::qWaitFor([this] { return done; }, 10000);
    }

    int boxes = 0;
    bool stayedOpen = false;
    bool done = false;
    QString text;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == lastBox_)
            return;
        lastBox_ = box;
        if (++boxes > 1) {
            box->buttons().value(0)->click();
            return;
        }
        text = box->text();
        QPointer<QWidget> inBox = key_ == Qt::Key_Space ? static_cast<QWidget*>(box->defaultButton()) : box;
        QTest::keyPress(inBox, key_);
        // Each step from the loop, so that a box the release may open is answered too.
        QTimer::singleShot(0, [this, inBox] {
            QWidget* release = lastBox_ && lastBox_->isVisible() ? inBox.data() : beneath_.data();
            if (release)
                QTest::keyRelease(release, key_);
            QTimer::singleShot(0, [this] {
                if (lastBox_ && lastBox_->isVisible()) {
                    stayedOpen = true;
                    lastBox_->buttons().value(0)->click();
                }
                done = true;
            });
        });
    }

    Qt::Key key_;
    QPointer<QWidget> beneath_;
    QTimer timer_;
    QPointer<QMessageBox> lastBox_;
};

// A dialog as the programs make them (shown here without a loop of its own): an edit whose key release refuses a slash with a
// message box, a default OK and a cancelling Cancel.
struct CheckingDialog {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    TEdit* edit = new TEdit(form.get());
    TButton* ok = new TButton(form.get());
    TButton* cancel = new TButton(form.get());
    int keyUps = 0;
    std::vector<int> answers;

    CheckingDialog()
    {
        form->SetBounds(100, 100, 300, 200);
        edit->SetParent(form.get());
        ok->SetParent(form.get());
        ok->SetBounds(10, 100, 75, 25);
        ok->SetModalResult(mrYes);
        ok->SetDefault(true);
        cancel->SetParent(form.get());
        cancel->SetBounds(100, 100, 75, 25);
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        edit->OnKeyUp = [this](TObject*, WORD&, TShiftState) {
            ++keyUps;
            const QString text = edit->Text();
            if (text.endsWith('/')) {
                answers.push_back(MessageDlg("Illigal character: /", mtInformation, TMsgDlgButtons{mbOK}, 0));
                edit->SetText(text.left(text.size() - 1));
            }
        };
        form->SetActiveControl(edit);
    }

    // Shown as the active window, so that a box stands over it as over a person's dialog.
    void show()
    {
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    }
};

TEST(Keys, TheKeyThatAnswersABoxReachesNoWindowBeneath)
{
    for (Qt::Key answer : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Enter}) {
        SCOPED_TRACE(KeyName(answer));
        CheckingDialog d;
        d.show();
        QWidget* edit = d.edit->Widget();
        BoxAnswer box(answer, edit);
        QTest::keyClicks(edit, "Kim/");
        EXPECT_TRUE(box.finish());
        EXPECT_EQ(box.boxes, 1);
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(box.text, "Illigal character: /");
        EXPECT_EQ(d.answers, std::vector<int>{mrOk});
        // The dialog beneath is open and unanswered, its field less the slash; of the keys
        // only the four typed letters were released in it.
        EXPECT_TRUE(d.form->Widget()->isVisible());
        EXPECT_EQ(d.form->ModalResult(), mrNone);
        EXPECT_EQ(d.edit->Text(), "Kim");
        EXPECT_EQ(d.keyUps, 4);
    }
}

// The default button is Return's answer and the cancel answer Escape's, also for a box
// opened by the handler of the key before it.
TEST(Keys, BoxFromAKeyHandlerAnswersReturnAndEscapeByItsOwnButtons)
{
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
        SCOPED_TRACE(KeyName(key));
        CheckingDialog d;
        std::vector<int> results;
        d.form->SetKeyPreview(true);
        d.form->OnKeyDown = [&](TObject*, WORD& k, TShiftState s) {
            if (k == 'Q' && s.Contains(ssAlt)) {
                k = 0;
                results.push_back(Application->MessageBox("Go on?", "Caption", MB_OKCANCEL));
            }
        };
        d.show();
        BoxAnswer box(key, d.edit->Widget());
        QTest::keyClick(d.edit->Widget(), Qt::Key_Q, Qt::AltModifier);
        EXPECT_TRUE(box.finish());
        EXPECT_EQ(results, std::vector<int>{result});
        EXPECT_EQ(box.boxes, 1);
        EXPECT_FALSE(box.stayedOpen);
        EXPECT_EQ(d.form->ModalResult(), mrNone);
    }
}

// A step key whose handler raises, or shows a box and then consumes the key, does its one
// step: not again for its character, its copies to the parents or the mnemonic it matches.
TEST(Keys, AHandledKeyDoesOneStepWhateverItsHandlerShows)
{
    for (const bool raises : {true, false}) {
        SCOPED_TRACE(raises ? "raises" : "shows a box");
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(10, 10, 400, 300);
        auto* memo = new TMemo(form.get());
        memo->SetParent(form.get());
        auto* accel = new TButton(form.get());
        accel->SetParent(form.get());
        accel->SetTop(200);
        accel->SetCaption("&W");
        int accelClicks = 0;
        accel->OnClick = [&](TObject*) { ++accelClicks; };
        form->SetKeyPreview(true);
        int steps = 0;
        form->OnKeyDown = [&](TObject*, WORD& k, TShiftState s) {
            if (k != 'W' || !s.Contains(ssAlt))
                return;
            ++steps;
            if (raises)
                StrToInt("xx");
            ShowMessage("Stepped");
            k = 0;
        };
        int presses = 0;
        form->OnKeyPress = [&](TObject*, QChar&) { ++presses; };
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
        memo->SetFocus();
        for (Qt::Key answer : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
            SCOPED_TRACE(KeyName(answer));
            steps = 0;
            presses = 0;
            BoxAnswer box(answer, memo->Widget());
            QTest::keyClick(memo->Widget(), Qt::Key_W, Qt::AltModifier);
            EXPECT_TRUE(box.finish());
            EXPECT_EQ(steps, 1);
            EXPECT_EQ(box.boxes, 1);
            EXPECT_FALSE(box.stayedOpen);
            EXPECT_EQ(box.text, raises ? "'xx' is not a valid integer value" : "Stepped");
            EXPECT_EQ(presses, 0);
            EXPECT_EQ(accelClicks, 0);
            EXPECT_EQ(memo->Text(), "");
        }
        // The keys after it are the window's as before.
        QTest::keyClicks(memo->Widget(), "ok");
        EXPECT_EQ(memo->Text(), "ok");
    }
}

// A release whose press this window did not see goes to no handler; one whose press it saw
// still does, also after a nested loop in between.
TEST(Keys, AReleaseGoesOnlyToTheWindowOfItsPress)
{
    std::unique_ptr<TForm> a(new TForm(nullptr));
    std::unique_ptr<TForm> b(new TForm(nullptr));
    auto* editA = new TEdit(a.get());
    editA->SetParent(a.get());
    auto* editB = new TEdit(b.get());
    editB->SetParent(b.get());
    int upsA = 0, upsB = 0;
    editA->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++upsA; };
    editB->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++upsB; };
    a->Show();
    b->Show();

    QTest::keyPress(editA->Widget(), Qt::Key_X);
    QTest::keyRelease(editB->Widget(), Qt::Key_X);
    EXPECT_EQ(upsA, 0);
    EXPECT_EQ(upsB, 0);
    // Pressed before the loop, released after it: still the press's own window.
    QTest::keyPress(editA->Widget(), Qt::Key_Y);
    Application->ProcessMessages();
    QTest::keyRelease(editA->Widget(), Qt::Key_Y);
    EXPECT_EQ(upsA, 1);
    QTest::keyClick(editB->Widget(), Qt::Key_Z);
    EXPECT_EQ(upsB, 1);
    EXPECT_EQ(editA->Text(), "xy");
    EXPECT_EQ(editB->Text(), "z");
}

}  // namespace
