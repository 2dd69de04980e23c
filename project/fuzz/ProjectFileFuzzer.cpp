#include "ChangeManager.h"
#include "DataModelReader.h"
#include "DataModelWriter.h"
#include "PropertyFilename.h"

#include <Error.h>
#include <GLogServer.h>

#include <QFile>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QString inputPath()
{
    static QTemporaryDir folder(QStringLiteral("/dev/shm/project_file_fuzzer-XXXXXX"));
    return folder.filePath(QStringLiteral("input.ovx"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // Skipped elements are logged; at thousands of inputs a second that is only noise.
    GLogServer::setLevelMask(0);
    return 0;
}

// The input is a project file. It is read through the same entry point as an opened project;
// a project that reads is written out again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = inputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ChangeManager::reset();
    ProjectPtr project;
    try {
        DataModelReader reader;
        project = reader.load(path);
    } catch (const Error&) {
        return 0;
    }
    try {
        DataModelWriter writer;
        writer.serialize(project.data());
    } catch (const Error&) {
    }
    return 0;
}
