// Shared main of the unit tests: an application object of the kind the tests need
// (ORV_TEST_APP is QCoreApplication, QGuiApplication or QApplication).
#include "TestDataHome.h"

#include <gtest/gtest.h>

#include ORV_TEST_APP_HEADER

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const TestDataHome dataHome;
    ORV_TEST_APP app(argc, argv);
    return RUN_ALL_TESTS();
}
