#pragma once
// Inside the platform: the event filter that turns Qt's events into the controls' events.
// The controls and forms it reaches into name it as their friend.

class EventHub {
public:
    // Installs the application-wide filter once the application exists.
    static void ensure();

    // A nested message loop (a modal form, a message box, a file dialog, ProcessMessages)
    // begins: the key being handled outside stays the outer loop's, whatever the nested
    // loop sees, and comes back as it was when the loop ends.
    static void enterNestedLoop();
    static void leaveNestedLoop();

private:
    class Filter;
};
