#pragma once
// A step made of parts that must all run, so that the window ends up on one state even
// when a file read fails on the way: the first failure is raised after the last part.
#include <exception>
#include <utility>

namespace plandor {

class StepFailures {
public:
    template <class Part>
    void run(Part&& part)
    {
        try {
            part();
        } catch (...) {
            if (!first_)
                first_ = std::current_exception();
        }
    }

    bool failed() const { return first_ != nullptr; }

    void raise()
    {
        if (first_)
            std::rethrow_exception(std::exchange(first_, nullptr));
    }

private:
    std::exception_ptr first_;
};

}  // namespace plandor
