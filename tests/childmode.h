#pragma once
// A test program run again as a child of one of its own tests: the test names the child's
// work in QUORVEL_TEST_CHILD, and main runs that work in place of the tests.
#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

constexpr const char* ChildWorkVariable = "QUORVEL_TEST_CHILD";

// A child's work: its result is the child's exit code.
using ChildWork = int (*)();

inline std::map<std::string, ChildWork>& ChildWorks()
{
    static std::map<std::string, ChildWork> works;
    return works;
}

// At namespace scope of a test file: const bool registered = RegisterChildWork("Name", &work);
inline bool RegisterChildWork(const char* name, ChildWork work)
{
    ChildWorks()[name] = work;
    return true;
}

// For main: the child's exit code, or nothing when this run is no child.
inline std::optional<int> RunChildWork()
{
    if (!qEnvironmentVariableIsSet(ChildWorkVariable))
        return std::nullopt;
    const std::string name = qgetenv(ChildWorkVariable).toStdString();
    const auto work = ChildWorks().find(name);
    if (work == ChildWorks().end()) {
        std::fprintf(stderr, "no child work named %s\n", name.c_str());
        return 2;
    }
    return work->second();
}
