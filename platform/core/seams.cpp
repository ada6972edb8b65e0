/*
 * Keeps one process-wide list of reset callbacks; RegisterSeamReset appends to it and ResetSeams
 * runs each in registration order.
 */
#include "platform/core/seams.h"
#include <vector>

namespace {

std::vector<std::function<void()>>& resets()
{
    // A function-local static is built on first use, so modules registering from static
    // initializers never find the list unbuilt.
    static std::vector<std::function<void()>> r;
    return r;
}

}  // namespace

void RegisterSeamReset(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
}

void ResetSeams()
{
    for (const auto& reset : resets())
        reset();
}
