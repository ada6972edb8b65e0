#pragma once
// The application object and the program's arguments.
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QEventLoop;
class TForm;
class TControl;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates the Qt application when none exists yet. argv becomes the program's
    // arguments as it stands; Qt takes none of them as its own options.
    void Initialize();
    void Initialize(int& argc, char** argv);
    // Creates a form owned by the application; the first form created is the main form.
    // The reference is set before the form's constructor runs, as the library does.
    template <class F>
    void CreateForm(F*& reference)
    {
        void* memory = ::operator new(sizeof(F));
        reference = static_cast<F*>(memory);
        try {
            new (memory) F(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        formCreated(reference);
    }
    // Shows the main form (unless ShowMainForm is off) and runs the message loop until
    // the main form closes or Terminate is called. On SIGTERM (the session ends) the
    // main form is closed as at log-off: open modal forms and message boxes are
    // cancelled, and once no handler and no message pump is left on the stack
    // OnCloseQuery and OnClose run, then Run returns.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The session is ending: open dialogs have been cancelled and no message box or
    // modal form shows any more.
    bool SessionEnding() const { return sessionEnding_; }
    // The main form's OnClose has begun: no event handler runs from then on.
    bool MainFormClosed() const { return mainClosed_; }
    void ProcessMessages();
    // Runs the waiting messages once, as ProcessMessages, but leaves the painting to the
    // next pass of the message loop: a step half done is not shown, and what it changes
    // later is painted once, with the rest.
    void ProcessMessagesUnpainted();

    // Marks a message pump (a modal loop, ProcessMessages) on the stack while it lives;
    // a deferred close waits until none is left.
    class PumpScope {
    public:
        PumpScope();
        ~PumpScope();
        PumpScope(const PumpScope&) = delete;
        PumpScope& operator=(const PumpScope&) = delete;
    };
    // Frees the forms and the Qt application made by Initialize; the program entry's
    // last step.
    void Finalize();

    TForm* MainForm() const { return mainForm_; }
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool on) { showMainForm_ = on; }
    QString ExeName() const;
    QString Title() const;
    void SetTitle(const QString& title) { title_ = title; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on) { showHint_ = on; }

    QString HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& path) { helpFile_ = path; }
    // Hands the command to OnHelp, or without one shows HelpFile in the help window.
    bool HelpCommand(int command, int data);
    std::function<bool(int command, int data)> OnHelp;

    // Runs task once the keys already waiting for the control have been handled: from the
    // message loop, or at once before any other input reaches the program (a click, a key
    // with Ctrl or Alt, a key for another window, a close) and before the main form
    // closes. A keystroke that asks again while the task waits is served by the same run.
    void DeferWhileTyping(TControl* control, std::function<void()> task);
    // Runs the waiting task, if any, now.
    void RunTypingTask();
    // True while a task waits for the keys of this widget.
    bool TypingInto(const QObject* widget) const { return typingTask_ && widget && widget == typingWidget_.data(); }

    // The standard message box; see msgbox.h for flags and results.
    int MessageBox(const QString& text, const QString& caption, int flags);

    // Every event handler runs through here: an Exception or std::exception that leaves
    // it is shown in the exception box and the program goes on.
    void CallHandler(const std::function<void()>& handler);
    // The exception box: the exception's text, the application title, an OK button.
    void ShowException(const std::exception& e);
    // When set, exceptions go here instead of the exception box.
    std::function<void(TObject* Sender, const std::exception& e)> OnException;

private:
    friend class TForm;
    void formCreated(TForm* form);
    void formDestroyed(TForm* form);
    void sessionEnd();
    // A close that waits for the handlers and pumps on the stack: posted once none is left.
    void leftHandlerOrPump();
    void runDeferredClose();
    // Runs the main form's OnClose; from its start on no other handler runs. False
    // when the form stays open (and may still close).
    bool closeMainForm(TForm* form, TCloseAction& action, bool mustClose);

    std::function<void()> typingTask_;
    QPointer<QObject> typingWidget_;  // the control may be freed while its task waits
    bool typingPosted_ = false;
    QObject* typingFilter_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool terminated_ = false;
    bool running_ = false;
    bool sessionEnding_ = false;
    bool mainClosed_ = false;
    int pumpDepth_ = 0;
    bool sessionClosePending_ = false;  // the session ended; the main form closes when free
    bool closeBoxPending_ = false;      // the main form's close box, used inside a pump
    bool closePosted_ = false;
    QString title_;
    QString helpFile_;
    bool showHint_ = true;
    QEventLoop* loop_ = nullptr;
    QApplication* ownApp_ = nullptr;
};

extern TApplication* const Application;

// The program's command-line arguments exactly as main received them; ParamStr(0) is
// the program.
int ParamCount();

QString ParamStr(int index);
