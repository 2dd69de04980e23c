#include "TestDataHome.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const handedFolder = "ORV_TEST_DATA_HOME";

} // namespace

TestDataHome::TestDataHome()
{
    if (qEnvironmentVariableIsEmpty(handedFolder)) {
        // Not a QTemporaryDir: Qt's thread-local state touched this early, before the image
        // plugins are loaded, makes LeakSanitizer fail on reading thread-local storage at exit.
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/orv-tests-data-XXXXXX";
        if (!::mkdtemp(folder.data())) {
            std::perror("the tests' data folder");
            std::exit(1);
        }
        m_ownFolder = QFile::decodeName(folder);
        qputenv(handedFolder, folder);
    }
    qputenv("XDG_DATA_HOME", qgetenv(handedFolder));
}

TestDataHome::~TestDataHome()
{
    if (!m_ownFolder.isEmpty())
        QDir(m_ownFolder).removeRecursively();
}

QProcessEnvironment TestDataHome::environmentFor(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(handedFolder), folder);
    return environment;
}
