#pragma once
// Inside the platform: every event handler of a program runs through here. An exception
// that leaves a handler is shown and the program goes on; the handlers on the stack are
// counted, so that what waits for them (a close at the end of the session) runs once the
// last one has returned.
#include <functional>

namespace handlers {

// Runs handler, unless the main form has begun to close; afterwards the application may
// run what waited for the handler to return.
void Run(const std::function<void()>& handler);
// Runs the main form's own OnClose, which starts when no other handler runs any more.
void RunClosing(const std::function<void()>& handler);
// Handlers on the stack now.
int Depth();
// What runs each time a handler has returned: set once by the application.
void SetOnReturn(std::function<void()> onReturn);

}  // namespace handlers
