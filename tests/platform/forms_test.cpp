/*
 * Tests the form and control layer on real Qt widgets. It covers how outer size, frame and menu
 * bar give the client area, ownership and freeing of components, key preview, mnemonics and menu
 * shortcuts, modal forms, the exception message box, hints taken from parents, focus, and how the
 * application ends its run. ShownForm gives a test a shown, active form. ClosingProgram builds a
 * main form with a run-time control, a timer and key and mouse handlers, and records what ran
 * around its close. Some tests answer through seams, while others drive the real event loop from
 * zero-delay timers.
 */
#include "platform/core/sysutils.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/extctrls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// A shown, active form that goes with the test.
struct ShownForm {
    // The form has no owner, so the unique_ptr frees it when the test ends.
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    ShownForm(int w = 400, int h = 300)
    {
        // SetBounds takes the outer size, frame included.
        form->SetBounds(10, 10, w, h);
    }
    void show()
    {
        form->Show();
        // The key tests need an active window, so this waits until the window system reports it
        // active.
        QApplication::setActiveWindow(form->Widget());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    }
};

}  // namespace

TEST(Form, OuterSizeLessFrameAndMenuIsTheClientArea)
{
    ShownForm f(610, 450);
    TForm* form = f.form.get();
    // A 610 by 450 form loses 8 pixels of width and 27 of height to its default frame, leaving 602
    // by 423.
    EXPECT_EQ(form->ClientWidth(), 602);
    EXPECT_EQ(form->ClientHeight(), 423);
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    form->SetMenu(menu);
    // Width and height stay the outer size; the menu bar takes 20 pixels of the client.
    EXPECT_EQ(form->Width(), 610);
    EXPECT_EQ(form->ClientHeight(), 403);
    EXPECT_EQ(form->Widget()->size(), QSize(602, 423));
    // The client widget starts at y 20, below the menu bar, and takes the remaining 423 - 20 = 403
    // pixels.
    EXPECT_EQ(form->ClientWidget()->geometry(), QRect(0, 20, 602, 403));

    // A control at client coordinates sits at those coordinates below the menu bar.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(541, 305, 41, 95);
    // Top 305 plus the 20-pixel menu bar gives 325 in form coordinates.
    EXPECT_EQ(panel->Widget()->mapTo(form->Widget(), QPoint(0, 0)), QPoint(541, 325));

    form->SetClientWidth(792);
    // Setting the client width adds the 8 pixels of frame back: 792 + 8 = 800.
    EXPECT_EQ(form->Width(), 800);

    struct Case {
        TFormBorderStyle style;
        int clientW, clientH;
    };
    // Each border style has its own frame at an outer 610 by 450. A dialog leaves 604 by 405 and a
    // tool window 604 by 409. bsNone leaves the full size less the 20-pixel menu, 610 by 430.
    for (Case c : {Case{bsDialog, 604, 405}, Case{bsToolWindow, 604, 409}, Case{bsNone, 610, 430}}) {
        form->SetBorderStyle(c.style);
        form->SetBounds(10, 10, 610, 450);
        EXPECT_EQ(form->ClientWidth(), c.clientW) << c.style;
        EXPECT_EQ(form->ClientHeight(), c.clientH) << c.style;
    }
}

TEST(Form, ResizeByTheWindowSystemUpdatesSizeAndFiresOnResize)
{
    ShownForm f(400, 300);
    int resized = 0;
    f.form->OnResize = [&](TObject*) { ++resized; };
    auto* panel = new TPanel(f.form.get());
    panel->SetParent(f.form.get());
    panel->SetAlign(alClient);
    f.show();
    // Resizing the widget sets the client area. Width and Height report it with the frame added
    // back: 500 + 8 and 400 + 27.
    f.form->Widget()->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(f.form->Width(), 508);
    EXPECT_EQ(f.form->Height(), 427);
    EXPECT_GE(resized, 1);
    // The alClient panel fills the new client area.
    EXPECT_EQ(panel->Width(), 500);
    EXPECT_EQ(panel->Height(), 400);
}

TEST(Component, OwnerFreesWhatItOwnsAndEarlyFreeingLeavesTheOwner)
{
    auto* form = new TForm(nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(panel);
    auto* memo = new TMemo(form);
    memo->SetParent(panel);
    auto* menuItem = new TMenuItem(form);
    // Ownership is separate from parenting: all four are owned by the form, whatever their parent.
    EXPECT_EQ(form->ComponentCount(), 4);

    // Deleting a component early removes it from its owner's list and from its parent's controls.
    delete memo;
    EXPECT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(panel->ControlCount(), 1);

    // Freeing the panel frees the controls on it, which leave their owner.
    delete panel;
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->Components(0), menuItem);
    delete form;  // frees the menu item; ASan reports any double free
}

// A component that counts how often it is freed.
template <class T>
struct Counted : T {
    // Holds a reference to the caller's counter, so the counter must outlive the component.
    Counted(TComponent* owner, int& freed) : T(owner), freed_(freed) {}
    ~Counted() override { ++freed_; }
    int& freed_;
};

TEST(Component, FormFreesAControlOnAPanelCreatedAfterIt)
{
    int freed = 0;
    auto* form = new TForm(nullptr);
    auto* label = new Counted<TLabel>(form, freed);
    // The panel is created after the label it will hold, yet freeing the form must free the label
    // only once.
    auto* panel = new Counted<TPanel>(form, freed);
    panel->SetParent(form);
    label->SetParent(panel);
    auto* item = new Counted<TMenuItem>(form, freed);
    auto* sub = new Counted<TMenuItem>(form, freed);
    // sub is owned by the form and also added under item, and is still freed only once.
    item->Add(sub);
    EXPECT_EQ(form->ComponentCount(), 4);
    EXPECT_EQ(panel->ControlCount(), 1);
    delete form;  // ASan reports a second free
    // Four frees, one for each component, none repeated.
    EXPECT_EQ(freed, 4);
}

TEST(KeyPreview, FormSeesKeysFirstAndAConsumedKeyGoesNoFurther)
{
    ShownForm f;
    TForm* form = f.form.get();
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    // With key preview on, the form's OnKeyDown runs before the focused control's handler.
    form->SetKeyPreview(true);
    std::vector<WORD> seenByForm;
    int ctrlD = 0;
    form->OnKeyDown = [&](TObject* sender, WORD& key, TShiftState shift) {
        EXPECT_EQ(sender, form);
        seenByForm.push_back(key);
        if (key == 'D' && shift.Contains(ssCtrl)) {
            ++ctrlD;
            // Setting key to 0 consumes the key, so the memo neither handles nor sees it.
            key = 0;
        }
    };
    int seenByMemo = 0;
    memo->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key == 'D')
            ++seenByMemo;
    };
    f.show();
    memo->SetFocus();
    QWidget* w = memo->Widget();
    QTest::keyClicks(w, "abc");
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_F1);

    // Typing abc, then Left twice and Delete, removes b and leaves 'ac'. The consumed Ctrl+D adds
    // nothing.
    EXPECT_EQ(memo->Text(), "ac");
    EXPECT_EQ(ctrlD, 1);
    EXPECT_EQ(seenByMemo, 0);
    // Keys reach the form as virtual-key codes: Qt's Left becomes VK_LEFT, and a typed 'a' becomes
    // 'A'.
    EXPECT_EQ(std::count(seenByForm.begin(), seenByForm.end(), WORD(VK_LEFT)), 2);
    EXPECT_EQ(std::count(seenByForm.begin(), seenByForm.end(), WORD(VK_F1)), 1);
    EXPECT_EQ(std::count(seenByForm.begin(), seenByForm.end(), WORD('A')), 1);
}

TEST(KeyPreview, AltLetterReachesTheFormAndOpensNoMenuWithoutThatMnemonic)
{
    ShownForm f;
    TForm* form = f.form.get();
    auto* menu = new TMainMenu(form);
    auto* file = new TMenuItem(form);
    file->SetCaption("&File");
    auto* open = new TMenuItem(form);
    open->SetCaption("&Open");
    file->Add(open);
    menu->Items()->Add(file);
    form->SetMenu(menu);
    auto* accel = new TButton(form);
    accel->SetParent(form);
    accel->SetCaption("&M");
    int accelClicks = 0;
    accel->OnClick = [&](TObject*) { ++accelClicks; };
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetTop(40);
    form->SetKeyPreview(true);
    bool consume = true;
    std::vector<WORD> altKeys;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        // Only Alt with a letter is recorded. consume switches between eating the key and passing
        // it on, and F always passes so the File menu can open.
        if (shift.Contains(ssAlt) && key >= 'A' && key <= 'Z') {
            altKeys.push_back(key);
            if (consume && key != 'F')
                key = 0;
        }
    };
    f.show();
    memo->SetFocus();

    // Alt+W matches no mnemonic and Alt+M is consumed, so no menu opens, the button is not clicked
    // and the memo gets no text.
    QTest::keyClick(memo->Widget(), Qt::Key_W, Qt::AltModifier);
    QTest::keyClick(memo->Widget(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(accelClicks, 0);
    EXPECT_EQ(memo->Text(), "");

    // Not consumed, Alt+M clicks the button whose caption has the mnemonic, at once.
    consume = false;
    QTest::keyClick(memo->Widget(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(accelClicks, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A letter that a top-level menu does have opens that menu.
    QTest::keyClick(memo->Widget(), Qt::Key_F, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_NE(popup, nullptr);
    // The popup is closed so it does not take later keys.
    if (popup)
        popup->close();
    // The form saw every Alt letter, consumed or not.
    EXPECT_EQ(altKeys, (std::vector<WORD>{'W', 'M', 'M', 'F'}));
}

TEST(KeyPreview, ShortcutOfAMenuItemFiresWhenTheFormLetsTheKeyPass)
{
    ShownForm f;
    TForm* form = f.form.get();
    auto* menu = new TMainMenu(form);
    auto* help = new TMenuItem(form);
    help->SetCaption("&Help");
    auto* contents = new TMenuItem(form);
    contents->SetCaption("Help");
    // F1 with no modifiers, built from a virtual-key code and a shift state.
    contents->SetShortCut(ShortCut(VK_F1, TShiftState()));
    int helpClicks = 0;
    contents->OnClick = [&](TObject*) { ++helpClicks; };
    help->Add(contents);
    menu->Items()->Add(help);
    form->SetMenu(menu);
    form->SetKeyPreview(true);
    // An empty handler lets every key pass, so F1 goes on to the menu item's shortcut.
    form->OnKeyDown = [](TObject*, WORD&, TShiftState) {};
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    f.show();
    edit->SetFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_F1);
    EXPECT_EQ(helpClicks, 1);
    // A disabled item's shortcut does nothing; Checked is left to the handler.
    contents->SetEnabled(false);
    QTest::keyClick(edit->Widget(), Qt::Key_F1);
    EXPECT_EQ(helpClicks, 1);
}

TEST(Modal, SeamSetsControlsAndGivesTheResultWithoutALoop)
{
    SeamGuard guard;
    TForm dialog(nullptr);
    auto* edit = new TEdit(&dialog);
    edit->SetParent(&dialog);
    auto* ok = new TButton(&dialog);
    ok->SetParent(&dialog);
    // The button's modal result is 6, the same value the handler below returns.
    ok->SetModalResult(6);
    int shows = 0;
    int queries = 0;
    dialog.OnShow = [&](TObject*) { ++shows; };
    dialog.OnCloseQuery = [&](TObject*, bool&) { ++queries; };
    // The handler replaces the modal loop. It is called with the form already visible, may change
    // its controls, and its return value becomes ShowModal's result.
    SetModalHandler([&](TForm* form) {
        EXPECT_EQ(form, &dialog);
        EXPECT_TRUE(form->Visible());
        edit->SetText("typed");
        return 6;
    });
    EXPECT_EQ(dialog.ShowModal(), 6);
    EXPECT_EQ(edit->Text(), "typed");
    EXPECT_EQ(shows, 1);
    // OnShow and OnCloseQuery still run once each, and the form is hidden again afterwards.
    EXPECT_EQ(queries, 1);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(dialog.Widget()->isVisible());
}

TEST(Modal, RealLoopEndsByAModalButtonAndByTheCloseBox)
{
    TForm dialog(nullptr);
    auto* yes = new TButton(&dialog);
    yes->SetParent(&dialog);
    yes->SetCaption("Yes");
    yes->SetModalResult(mrYes);
    TCloseAction seenAction = caNone;
    dialog.OnClose = [&](TObject*, TCloseAction& action) { seenAction = action; };
    // The click is queued so it runs inside ShowModal's loop. A button with a modal result ends
    // that loop with its value.
    QTimer::singleShot(0, [&] { QTest::mouseClick(yes->Widget(), Qt::LeftButton); });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    // OnClose of a modal form receives caHide as the action.
    EXPECT_EQ(seenAction, caHide);

    QTimer::singleShot(0, [&] { dialog.Widget()->close(); });
    // Closing with the close box ends the loop with mrCancel.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);

    // A form that refuses to close stays in its loop until it agrees.
    int asked = 0;
    // canClose is false on the first ask and true from the second. The first click leaves the loop
    // running, and the nested timer's second click ends it.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked >= 2; };
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(yes->Widget(), Qt::LeftButton);
        QTimer::singleShot(0, [&] { QTest::mouseClick(yes->Widget(), Qt::LeftButton); });
    });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_EQ(asked, 2);
}

TEST(ExceptionBox, AnExceptionFromAClickIsShownAndTheProgramGoesOn)
{
    SeamGuard guard;
    // Every message box is answered with IDOK and recorded rather than shown.
    AnswerMessages(IDOK);
    ShownForm f;
    auto* button = new TButton(f.form.get());
    button->SetParent(f.form.get());
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        // StrToInt throws on a non-number. The exception is shown in a box and the program goes
        // on, so the second click runs too.
        StrToInt("abc");
    };
    f.show();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(RecordedMessages().size(), 2u);
    const MessageCall& call = RecordedMessages()[0];
    EXPECT_EQ(call.kind, MessageKind::Exception);
    EXPECT_EQ(call.text, "'abc' is not a valid integer value");
    EXPECT_EQ(call.caption, Application->Title());
    // The box uses the application title as its caption, with an OK button and a stop icon.
    EXPECT_EQ(call.flags, MB_OK | MB_ICONSTOP);
}

TEST(Hints, ChildWithoutHintShowsItsParentsHintAndFollowsItsShowHint)
{
    ShownForm f;
    TForm* form = f.form.get();
    auto* column = new TPanel(form);
    column->SetParent(form);
    column->SetBounds(0, 0, 200, 200);
    auto* cell = new TPanel(form);
    cell->SetParent(column);
    cell->SetBounds(1, 1, 100, 19);
    auto* label = new TLabel(form);
    label->SetParent(cell);
    label->SetCaption("Maths");
    column->SetHint("Pick an hour");
    f.show();

    // ShowHint is off on the form, so nothing shows until the column turns it on.
    EXPECT_EQ(label->EffectiveHint(), "");
    column->SetShowHint(true);
    // A child follows its parent's ShowHint: turning it on for the column turns it on for the
    // cell.
    EXPECT_TRUE(cell->ShowHint());
    EXPECT_EQ(label->EffectiveHint(), "Pick an hour");
    EXPECT_EQ(cell->EffectiveHint(), "Pick an hour");

    // A tooltip event at the label shows the hint it takes from the column.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->Widget()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label->Widget(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Pick an hour");
    QToolTip::hideText();

    // Only the part before '|' is the hint shown.
    cell->SetHint("own|long part");
    EXPECT_EQ(label->EffectiveHint(), "own");
    // A control that turns its hints off shows the hint of the parent that shows them.
    label->SetShowHint(false);
    EXPECT_EQ(label->EffectiveHint(), "own");
    column->SetShowHint(false);
    // With the column's hints off too, no parent shows them, so the label has no hint.
    EXPECT_EQ(label->EffectiveHint(), "");
}

TEST(Application, ClosingTheMainFormEndsRun)
{
    TForm* main = nullptr;
    // CreateForm creates the form, sets the pointer passed to it, and here makes it the main form.
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    int shows = 0;
    main->OnShow = [&](TObject*) { ++shows; };
    // Close is queued so it runs inside Run. Closing the main form ends Run.
    QTimer::singleShot(0, [&] { main->Close(); });
    Application->Run();
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(main->Visible());
    delete main;
    // Deleting the main form clears MainForm.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

namespace {

// A main form as a program has one: a control built at run time that its OnClose frees,
// a timer and a key handler, and a record of what ran and of events after the close.
struct ClosingProgram {
    TForm* main = nullptr;
    TPanel* runtime = nullptr;
    QObject scope;  // the test's timers go with it, so none fires in a later test
    std::vector<std::string> order;
    bool closed = false;
    // Counts events that reach the form's handlers after OnClose. Each handler adds 1 only once
    // closed is set.
    int eventsAfterClose = 0;

    ClosingProgram()
    {
        Application->CreateForm(main);
        runtime = new TPanel(main);
        runtime->SetParent(main);
        main->SetKeyPreview(true);
        main->OnCloseQuery = [this](TObject*, bool&) { order.push_back("query"); };
        main->OnClose = [this](TObject*, TCloseAction&) {
            order.push_back("close");
            // The control is freed and the pointer cleared, so a handler still on the stack can
            // see it is gone.
            delete runtime;
            runtime = nullptr;
            closed = true;
        };
        // Each of these adds 1 only after OnClose has run, and the tests expect 0.
        main->OnKeyDown = [this](TObject*, WORD&, TShiftState) { eventsAfterClose += closed; };
        main->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { eventsAfterClose += closed; };
        auto* timer = new TTimer(main);
        // A 5 ms timer keeps ticking while the test waits, so any tick that reached the form after
        // the close would show up.
        timer->SetInterval(5);
        timer->OnTimer = [this](TObject*) { eventsAfterClose += closed; };
    }
    ~ClosingProgram() { delete main; }

    // A handler that uses the run-time control once `wait` returns, as a redraw does.
    void handler(const std::function<void()>& wait)
    {
        // Runs the body as an application event handler while wait runs. The record shows whether
        // the control still existed when wait returned.
        Application->CallHandler([&] {
            wait();
            order.push_back(runtime ? "handler done" : "control freed under the handler");
            if (runtime)
                runtime->SetCaption("redrawn");
        });
    }

    // After the close: keys, mouse presses and timer ticks reach nothing.
    void expectNoEventsAfterClose()
    {
        QTest::keyClick(main->Widget(), Qt::Key_D, Qt::AltModifier);
        QTest::mouseClick(main->ClientWidget(), Qt::LeftButton);
        // Until a timer of the form's timer's interval has ticked a few times.
        QTimer probe;
        int ticks = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
        probe.start(5);
        // Four ticks of a 5 ms probe give the form's timer time to tick too. The wait gives up
        // after ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 4; }, 10000));
        EXPECT_EQ(eventsAfterClose, 0);
    }
};

// Pumps events until done is true or five seconds pass, sleeping 2 ms between rounds.
void pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        Application->ProcessMessages();
        QThread::msleep(2);
    }
}

}  // namespace

TEST(Application, SessionEndWaitsForTheHandlersOnTheStackThenClosesAndNothingReachesTheForm)
{
    SeamGuard guard;
    TForm dialog(nullptr);
    struct Case {
        const char* name;
        std::function<void(ClosingProgram&, int& answer)> wait;
        int answer;
    };
    // A handler waits in a message box, a modal form or a plain message pump when the session
    // ends, or no handler runs at all. The box and the modal form end with IDCANCEL and mrCancel.
    const Case cases[] = {
        {"message box",
         [](ClosingProgram&, int& answer) { answer = Application->MessageBox("Save changes?", "Homework", MB_YESNOCANCEL); },
         IDCANCEL},
        {"modal form", [&](ClosingProgram&, int& answer) { answer = dialog.ShowModal(); }, mrCancel},
        {"message pump", [](ClosingProgram&, int&) { pumpUntil([] { return Application->SessionEnding(); }); }, 0},
        {"nothing", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClosingProgram program;
        int answer = 0;
        // The timers have program.scope as context, so any still pending when a case ends go with
        // it.
        QTimer::singleShot(0, &program.scope, [&] {
            // SIGTERM 20 ms later ends the session while the handler is still waiting.
            QTimer::singleShot(20, &program.scope, [] { ::raise(SIGTERM); });
            if (c.wait)
                program.handler([&] { c.wait(program, answer); });
        });
        // Run returns only after the handler has returned and the main form has been asked and
        // closed.
        Application->Run();
        const std::vector<std::string> handled{"handler done", "query", "close"};
        // With a handler, 'handler done' comes before query and close, so the close waited for it.
        // Without one, the record starts at query.
        EXPECT_EQ(program.order, c.wait ? handled : std::vector<std::string>(handled.begin() + 1, handled.end()));
        EXPECT_EQ(answer, c.answer);
        EXPECT_FALSE(dialog.Visible());
        EXPECT_TRUE(Application->MainFormClosed());
        program.expectNoEventsAfterClose();
    }
}

TEST(Application, NoModalFormOrMessageBoxShowsOnceTheSessionEnds)
{
    SeamGuard guard;
    ClosingProgram program;
    TForm dialog(nullptr);
    // Were the dialog shown, this would answer it after a while.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] { dialog.SetModalResult(mrOk); });
    int modal = -1;
    int box = -1;
    QTimer::singleShot(0, &program.scope, [&] {
        QTimer::singleShot(20, &program.scope, [] { ::raise(SIGTERM); });
        program.handler([&] {
            pumpUntil([] { return Application->SessionEnding(); });
            watchdog.start(2000);
            // The session is already ending here, so both calls return at once with a cancel, as
            // checked below.
            modal = dialog.ShowModal();
            box = Application->MessageBox("Replace?", "Save", MB_YESNO);
        });
    });
    Application->Run();
    EXPECT_EQ(modal, mrCancel);
    EXPECT_EQ(box, IDCANCEL);
    EXPECT_EQ(program.order, (std::vector<std::string>{"handler done", "query", "close"}));
}

TEST(Application, CloseBoxUsedInsideAMessagePumpClosesWhenTheHandlerHasReturned)
{
    ClosingProgram program;
    QTimer::singleShot(0, &program.scope, [&] {
        program.handler([&] {
            // A close event posted while the handler pumps, as the close box sends.
            QCoreApplication::postEvent(program.main->Widget(), new QCloseEvent);
            QElapsedTimer pumped;
            pumped.start();
            // Pumps until something is recorded or 100 ms pass. The close must not be handled
            // before the handler returns.
            pumpUntil([&] { return !program.order.empty() || pumped.elapsed() > 100; });
            // Still open while the handler runs.
            program.order.push_back(program.main->Visible() ? "open while handling" : "closed under the handler");
        });
    });
    // Ends Run after three seconds if the main form has not closed by then.
    QTimer::singleShot(3000, &program.scope, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_EQ(program.order, (std::vector<std::string>{"open while handling", "handler done", "query", "close"}));
    // A close through the close box is not a session end.
    EXPECT_FALSE(Application->SessionEnding());
}

TEST(Focus, ActiveControlFollowsSetFocusWithExitAndEnter)
{
    ShownForm f;
    TForm* form = f.form.get();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetTop(50);
    std::vector<std::string> events;
    memo->OnEnter = [&](TObject*) { events.push_back("memo enter"); };
    memo->OnExit = [&](TObject*) { events.push_back("memo exit"); };
    panel->OnEnter = [&](TObject*) { events.push_back("panel enter"); };
    // Before the form shows, the control is focused when it does.
    form->SetActiveControl(memo);
    EXPECT_EQ(form->ActiveControl(), memo);
    f.show();
    EXPECT_EQ(form->ActiveControl(), memo);
    EXPECT_TRUE(memo->Focused());
    form->SetActiveControl(panel);
    EXPECT_EQ(form->ActiveControl(), panel);
    // The memo gets OnEnter when the form shows. Setting the panel active then fires the memo's
    // OnExit and the panel's OnEnter, in that order.
    EXPECT_EQ(events, (std::vector<std::string>{"memo enter", "memo exit", "panel enter"}));
}

TEST(Screen, SizeSeamReplacesTheScreen)
{
    SeamGuard guard;
    // The override replaces the screen's size until the seams are reset.
    SetScreenSizeOverride(std::make_pair(800, 480));
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 480);
    // ResetSeams drops the override, so Screen reports the primary screen again.
    ResetSeams();
    EXPECT_EQ(Screen->Height(), QGuiApplication::primaryScreen()->geometry().height());
}
