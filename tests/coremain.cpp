#include <QCoreApplication>
#include <gtest/gtest.h>

// The tests of the timetable's file and date modules need no windows: a core application
// is all they run in.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
