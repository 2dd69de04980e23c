#pragma once

#include <QString>

// Where a test finds files of the source tree. The tree's location comes from the environment
// (ctest sets ORV_SOURCE_DIR; export it to run a test program by hand), never from a path
// compiled into the test, so that another checkout builds from the compiler cache.
class TestPaths
{
public:
    // The root of the source tree; a test failure and an empty string when it is not set.
    static QString sourceDir();
    // The tests/data folder of the test program's own folder.
    static QString dataDir();
};
