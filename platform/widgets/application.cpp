#include "platform/widgets/application.h"

#include "platform/core/sysutils.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/help.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/private/eventhub.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/seams.h"
#include "platform/widgets/types.h"
#include "platform/widgets/windowing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminateSignal(int)
{
    const char c = 1;
    if (g_signalPipe[0] >= 0) {
        const ssize_t n = ::write(g_signalPipe[0], &c, 1);
        (void)n;
    }
}

int g_defaultArgc = 1;

char g_defaultArg0[] = "program";

char* g_defaultArgv[] = {g_defaultArg0, nullptr};

// The program's arguments as main received them. Qt gets the program name alone, so that
// no argument ("-reverse", "-style", a timetable name) is taken as one of its options.
QStringList g_programArguments;

int g_qtArgc = 1;

}  // namespace

namespace {

// Before any input other than a plain key for the control whose task waits, the task runs.
class TypingFilter : public QObject {
public:
    explicit TypingFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (plainKeyFor(watched, static_cast<QKeyEvent*>(event)))
                break;
            Application->RunTypingTask();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            Application->RunTypingTask();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool plainKeyFor(QObject* watched, const QKeyEvent* key);
};

}  // namespace

TApplication::TApplication() : TComponent(nullptr)
{
    handlers::SetOnReturn([this] { leftHandlerOrPump(); });
}

void TApplication::DeferWhileTyping(TControl* control, std::function<void()> task)
{
    QWidget* widget = control ? control->Widget() : nullptr;
    if (!widget) {
        handlers::Run(task);
        return;
    }
    if (typingTask_ && typingWidget_ != widget)
        RunTypingTask();
    typingTask_ = std::move(task);
    typingWidget_ = widget;
    if (!typingFilter_ && qApp) {
        typingFilter_ = new TypingFilter(qApp);
        qApp->installEventFilter(typingFilter_);
    }
    if (typingPosted_ || !qApp)
        return;
    typingPosted_ = true;
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            typingPosted_ = false;
            // Keys that came while the last task ran are taken first and served by this run.
            if (typingTask_)
                ProcessMessages();
            RunTypingTask();
        },
        Qt::QueuedConnection);
}

void TApplication::RunTypingTask()
{
    if (!typingTask_)
        return;
    std::function<void()> task = std::move(typingTask_);
    typingTask_ = nullptr;
    const bool controlGone = typingWidget_.isNull();
    typingWidget_ = nullptr;
    // A task whose control was freed belongs to a form that is gone.
    if (!controlGone)
        handlers::Run(task);
}

bool TypingFilter::plainKeyFor(QObject* watched, const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return Application->TypingInto(watched);
}

TApplication::~TApplication()
{
    // At exit Qt's own objects may be gone already: forms not freed by Finalize are left
    // to the operating system.
    AbandonComponents();
}

void TApplication::Initialize()
{
    Initialize(g_defaultArgc, g_defaultArgv);
}

void TApplication::Initialize(int& argc, char** argv)
{
    g_programArguments.clear();
    for (int i = 0; i < argc && argv[i]; ++i)
        g_programArguments << QString::fromLocal8Bit(argv[i]);
    if (!QCoreApplication::instance()) {
        ChooseWindowSystem(argc, argv);
        ownApp_ = new QApplication(g_qtArgc, argv);
    }
    ApplySystemPalette();
    QApplication::setQuitOnLastWindowClosed(false);
    EventHub::ensure();
}

void TApplication::formCreated(TForm* form)
{
    if (!mainForm_) {
        mainForm_ = form;
        mainClosed_ = false;
    }
    if (form->OnCreate && AcceptsEvents(form)) {
        TNotifyEvent h = form->OnCreate;
        handlers::Run([&] { h(form); });
    }
}

void TApplication::formDestroyed(TForm* form)
{
    if (mainForm_ != form)
        return;
    mainForm_ = nullptr;
    mainClosed_ = false;
    if (running_)
        Terminate();
    else
        terminated_ = false;  // that program is over: the next main form starts one afresh
}

void TApplication::Run()
{
    terminated_ = false;
    sessionEnding_ = false;
    sessionClosePending_ = false;
    closeBoxPending_ = false;
    mainClosed_ = false;
    if (!mainForm_)
        return;
    running_ = true;

    // The end of the session arrives as SIGTERM; a pipe brings it into the message loop.
    struct sigaction previous {};
    QSocketNotifier* notifier = nullptr;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
            char buffer[16];
            const ssize_t n = ::read(g_signalPipe[1], buffer, sizeof buffer);
            (void)n;
            sessionEnd();
        });
        struct sigaction action {};
        action.sa_handler = onTerminateSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &previous);
    }

    if (showMainForm_)
        mainForm_->Show();
    if (!terminated_ && mainForm_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    // The program ended itself while the session's close was waiting: it runs now.
    if (sessionClosePending_)
        runDeferredClose();

    if (notifier) {
        ::sigaction(SIGTERM, &previous, nullptr);
        delete notifier;
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    running_ = false;
    sessionEnding_ = false;
}

void TApplication::sessionEnd()
{
    // As at log-off: open dialogs are cancelled at once; the main form is asked and
    // closed once the handlers they were shown from have returned, and the program
    // ends whatever it answered, since the session is going away.
    sessionEnding_ = true;
    sessionClosePending_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    for (QEventLoop* loop : modalLoops())
        loop->exit();
    leftHandlerOrPump();
}

void TApplication::leftHandlerOrPump()
{
    if (handlers::Depth() > 0 || pumpDepth_ > 0 || closePosted_ || !qApp)
        return;
    if (!sessionClosePending_ && !closeBoxPending_)
        return;
    // Posted, so that the code around the handler that just returned is done first.
    closePosted_ = true;
    QTimer::singleShot(0, qApp, [this] {
        closePosted_ = false;
        runDeferredClose();
    });
}

void TApplication::runDeferredClose()
{
    // Run from a pump again: the next return to the bottom of the stack posts it anew.
    if (handlers::Depth() > 0 || pumpDepth_ > 0)
        return;
    if (sessionClosePending_) {
        // What reached the program before the session ended (typed notes) is handled first.
        ++pumpDepth_;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --pumpDepth_;
        sessionClosePending_ = false;
        closeBoxPending_ = false;
        if (TForm* form = mainForm_; form && !mainClosed_) {
            QPointer<QWidget> alive = form->Widget();
            form->CloseQuery();
            TCloseAction action = caHide;
            if (alive)
                closeMainForm(form, action, true);
            if (alive)
                form->Hide();
        }
        Terminate();
        return;
    }
    if (closeBoxPending_) {
        closeBoxPending_ = false;
        if (TForm* form = mainForm_; form && !mainClosed_)
            handlers::Run([form] { form->Close(); });
    }
}

bool TApplication::closeMainForm(TForm* form, TCloseAction& action, bool mustClose)
{
    if (mainClosed_)
        return true;
    RunTypingTask();
    mainClosed_ = true;
    if (form->OnClose && AcceptsEvents(form)) {
        TCloseEvent h = form->OnClose;
        handlers::RunClosing([&] { h(form, action); });
    }
    if (action == caNone && !mustClose) {
        mainClosed_ = false;
        return false;
    }
    return true;
}

TApplication::PumpScope::PumpScope()
{
    ++Application->pumpDepth_;
    EventHub::enterNestedLoop();
}

TApplication::PumpScope::~PumpScope()
{
    EventHub::leaveNestedLoop();
    --Application->pumpDepth_;
    Application->leftHandlerOrPump();
}

void TApplication::Terminate()
{
    terminated_ = true;
    for (QEventLoop* loop : modalLoops())
        loop->exit();
    if (loop_)
        loop_->exit();
}

void TApplication::ProcessMessages()
{
    PumpScope pump;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

// Puts a window's paint request back behind the messages of this run, at the run's own
// depth only: a dialog that a waiting message opens paints as always.
class PaintDeferral : public QObject {
public:
    explicit PaintDeferral(const int& depth) : depth_(depth), at_(depth) { qApp->installEventFilter(this); }
    ~PaintDeferral() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || depth_ != at_ || !watched->isWidgetType())
            return false;
        // Posted now, it comes after everything this run sends.
        QCoreApplication::postEvent(watched, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        return true;
    }

private:
    const int& depth_;
    const int at_;
};

}  // namespace

void TApplication::ProcessMessagesUnpainted()
{
    PumpScope pump;
    PaintDeferral deferral(pumpDepth_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Finalize()
{
    DestroyComponents();
    mainForm_ = nullptr;
    delete ownApp_;
    ownApp_ = nullptr;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

QString TApplication::Title() const
{
    if (!title_.isEmpty())
        return title_;
    return QFileInfo(ExeName()).completeBaseName();
}

bool TApplication::HelpCommand(int command, int data)
{
    // Without a help handler of its own the program gets the platform's help window.
    if (!OnHelp)
        return WinHelp(HelpFile(), command, data);
    return OnHelp(command, data);
}

void TApplication::CallHandler(const std::function<void()>& handler)
{
    handlers::Run(handler);
}

void TApplication::ShowException(const std::exception& e)
{
    MessageCall call;
    call.kind = MessageKind::Exception;
    if (const auto* ex = dynamic_cast<const Exception*>(&e))
        call.text = ex->Message();
    else
        call.text = QString::fromUtf8(e.what());
    call.caption = Title();
    call.flags = MB_OK | MB_ICONSTOP;
    ShowMessageCall(call);
}

namespace {

TApplication g_application;

}  // namespace

TApplication* const Application = &g_application;

static QStringList programArguments()
{
    return g_programArguments.isEmpty() ? QCoreApplication::arguments() : g_programArguments;
}

int ParamCount()
{
    return std::max(0, int(programArguments().size()) - 1);
}

QString ParamStr(int index)
{
    const QStringList args = programArguments();
    if (index < 0 || index >= args.size())
        return QString();
    return args.at(index);
}
