#pragma once
// Test seams: each module keeps its own, off by default, and registers how it is reset;
// SeamGuard resets every registered seam when it goes.
#include <functional>

void RegisterSeamReset(std::function<void()> reset);
void ResetSeams();

class SeamGuard {
public:
    SeamGuard() = default;
    ~SeamGuard() { ResetSeams(); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
};
