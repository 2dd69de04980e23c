/*
 * Encodes and decodes Basis images by running the basisu program on files in a temporary folder
 * that is removed on return. encode saves a PNG and reads back the output; decode writes the
 * .basis bytes and joins the unpacked colour and alpha PNGs. Both go through run, which looks the
 * program up anew each time. Failures come back as -1 or a null image rather than as exceptions
 * from this code.
 */
#include "BasisuTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace QtUniversalImageLoader {

namespace {

// Encoding a large texture with the best settings takes minutes.
constexpr int TimeoutMs = 30 * 60 * 1000;

QString& testFolder()
{
    static QString folder;
    return folder;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns the program's exit code, or -1 when it is missing, does not start, runs out of time or
// crashes.
int run(const QString& folder, const QStringList& arguments)
{
    const QString program = BasisuTool::executable();
    if (program.isEmpty())
        return -1;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        // Waits for the killed process to end before the caller removes its folder.
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

QString BasisuTool::executable()
{
    const QString path = expectedPath();
    return !path.isEmpty() && QFileInfo(path).isExecutable() ? path : QString();
}

QString BasisuTool::missingReason()
{
    const QString path = expectedPath();
    if (path.isEmpty())
        return QStringLiteral("the basisu program is not built for this processor");
    return QStringLiteral("the basisu program is missing (looked for %1)").arg(path);
}

void BasisuTool::setFolderForTests(const QString& folder)
{
    testFolder() = folder;
}

QString BasisuTool::expectedPath()
{
#if defined(__x86_64__)
    const QString folder = testFolder().isEmpty() ? QStringLiteral(ORV_BASISU_DIR) : testFolder();
    // Chosen at run time, so one build also works on processors without SSE 4.1.
    const QString variant = __builtin_cpu_supports("sse4.1") ? QStringLiteral("x64_sse") : QStringLiteral("x64");
    return folder + QLatin1Char('/') + variant + QStringLiteral("/basisu");
#else
    return QString();
#endif
}

// The relative names in the arguments resolve because run makes the folder the working directory.
// An exit code of 0 with empty output means the expected file was empty or could not be read.
BasisuTool::Result BasisuTool::encode(const QImage& image, const QStringList& arguments, const QString& suffix)
{
    Result result;
    QTemporaryDir folder;
    if (!folder.isValid() || !image.save(folder.filePath(QStringLiteral("in.png")), "png"))
        return result;
    result.exitCode = run(folder.path(), arguments);
    QFile output(folder.filePath(QStringLiteral("out.") + suffix));
    if (result.exitCode == 0 && output.open(QIODevice::ReadOnly))
        result.output = output.readAll();
    return result;
}

QImage BasisuTool::decode(const QByteArray& basisFile)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in.basis"));
    if (!folder.isValid() || !writeFile(input, basisFile))
        return QImage();
    if (run(folder.path(), {QStringLiteral("-unpack"), QStringLiteral("-no_ktx"), QStringLiteral("-file"), input}) != 0)
        return QImage();
    // basisu derives these names from the input's, so they depend on "in.basis" above.
    const QImage colour(folder.filePath(QStringLiteral("in_unpacked_rgb_RGBA32_0_0000.png")));
    const QImage alpha(folder.filePath(QStringLiteral("in_unpacked_a_RGBA32_0_0000.png")));
    if (colour.isNull())
        return QImage();
    QImage rgba = colour.convertToFormat(QImage::Format_RGBA8888);
    // Without a matching alpha image the colour image's own alpha stays.
    if (!alpha.isNull() && alpha.size() == rgba.size()) {
        const QImage grey = alpha.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < rgba.height(); ++y)
            for (int x = 0; x < rgba.width(); ++x)
                rgba.scanLine(y)[x * 4 + 3] = grey.constScanLine(y)[x];
    }
    return rgba;
}

} // namespace QtUniversalImageLoader
