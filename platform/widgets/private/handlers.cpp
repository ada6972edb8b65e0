/*
 * Runs event handlers under a depth count and catches their exceptions. Counted raises the depth
 * for as long as one handler runs. invoke passes a std::exception to Application's OnException or,
 * if there is none, to ShowException. Run then calls the hook set by SetOnReturn once the count
 * has dropped again.
 */
#include "platform/widgets/private/handlers.h"

#include "platform/widgets/application.h"

#include <exception>

namespace handlers {

namespace {

int g_depth = 0;

std::function<void()>& onReturn()
{
    static std::function<void()> f;
    return f;
}

struct Counted {
    Counted() { ++g_depth; }
    ~Counted() { --g_depth; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

void invoke(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        if (Application->OnException) {
            try {
                Application->OnException(Application, e);
            } catch (const std::exception& inner) {
                Application->ShowException(inner);
            }
        } else {
            Application->ShowException(e);
        }
    }
}

}  // namespace

void Run(const std::function<void()>& handler)
{
    // Once the main form has begun to close, nothing of the program runs any more.
    if (Application->MainFormClosed())
        return;
    {
        Counted counted;
        invoke(handler);
    }
    if (onReturn())
        onReturn()();
}

// Unlike Run, this skips the main-form check and does not call the return hook.
void RunClosing(const std::function<void()>& handler)
{
    Counted counted;
    invoke(handler);
}

int Depth()
{
    return g_depth;
}

void SetOnReturn(std::function<void()> f)
{
    onReturn() = std::move(f);
}

}  // namespace handlers
