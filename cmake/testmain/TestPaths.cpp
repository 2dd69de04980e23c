/*
 * Builds test paths from the environment; ADD_FAILURE does not stop the test, so without the
 * variable dataDir still returns a path, one starting at the root.
 */
#include "TestPaths.h"

#include <QtGlobal>
#include <gtest/gtest.h>

QString TestPaths::sourceDir()
{
    const QString dir = qEnvironmentVariable("ORV_SOURCE_DIR");
    if (dir.isEmpty())
        ADD_FAILURE() << "ORV_SOURCE_DIR is not set: run the tests through ctest, or export it as the source tree";
    return dir;
}

QString TestPaths::dataDir()
{
    return sourceDir() + QStringLiteral("/" ORV_TEST_FOLDER "/tests/data");
}
