#pragma once

#include <QProcessEnvironment>
#include <QString>

// The data folder (XDG_DATA_HOME) of a test program: whatever the code under test keeps for the
// account, the key that seals the packing runs' records among it, goes into a folder of the
// program's own, removed when it ends, never into the account's real one. A child test program
// uses the folder its parent hands it in its environment.
class TestDataHome
{
public:
    // Sets XDG_DATA_HOME for the whole program; made before the application object.
    TestDataHome();
    ~TestDataHome();
    TestDataHome(const TestDataHome&) = delete;
    TestDataHome& operator=(const TestDataHome&) = delete;

    // The environment of a child test program whose data folder, and key, is the given one; a
    // child started with the plain environment shares its parent's.
    static QProcessEnvironment environmentFor(const QString& folder);

private:
    QString m_ownFolder;
};
