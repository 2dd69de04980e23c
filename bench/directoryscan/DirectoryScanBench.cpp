// The directory scanner and the polling file watcher on two generated trees: 10,000 files in
// one folder, and 100,000 files in 1,000 folders. Prints files per second of the scanner with
// 0, 1 and 5 include patterns beside `find -type f` over the same tree in the same run (the
// baseline), and the watcher's refresh at 0 % and 1 % changed files and its applyResult, each
// against the plain scan.
#include <DirectoryScanner.h>
#include <FileWatcher.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const char* const extensions[] = {"png", "jpg", "tga", "tif", "dds", "fbx", "txt", "ovx"};

QStringList makeTree(const QString& root, int folders, int filesPerFolder)
{
    QStringList files;
    for (int f = 0; f < folders; ++f) {
        const QString folder = folders == 1 ? root : QStringLiteral("%1/d%2").arg(root).arg(f, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            const QString path = QStringLiteral("%1/file%2.%3").arg(folder).arg(i).arg(QLatin1String(extensions[i % 8]));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            files.append(path);
        }
    }
    return files;
}

// The best of three runs, in milliseconds.
double bestMs(const std::function<void()>& work)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void benchTree(const char* name, int folders, int filesPerFolder)
{
    QTemporaryDir dir;
    const QStringList files = makeTree(dir.path(), folders, filesPerFolder);
    const double count = double(files.size());
    std::printf("\n%s: %d files\n", name, int(files.size()));

    const double findMs = bestMs([&] {
        QProcess find;
        find.start(QStringLiteral("find"), {dir.path(), QStringLiteral("-type"), QStringLiteral("f")});
        find.waitForFinished(-1);
        find.readAllStandardOutput();
    });
    std::printf("  %-34s %9.1f ms %11.0f files/s  ratio 1.00\n", "find -type f (baseline)", findMs,
                count / findMs * 1000.0);

    const struct
    {
        const char* name;
        QStringList wildcards;
    } patternSets[] = {
        {"scanner, 0 patterns", {}},
        {"scanner, 1 pattern", {"*.png"}},
        {"scanner, 5 patterns", {"*.png", "*.jpg", "*.tga", "*.tif", "*.dds"}},
    };
    double plainMs = 0.0;
    for (const auto& set : patternSets) {
        const DirectoryScanner scanner(set.wildcards, QStringList());
        const double ms = bestMs([&] { scanner.scan(dir.path()); });
        if (set.wildcards.isEmpty())
            plainMs = ms;
        std::printf("  %-34s %9.1f ms %11.0f files/s  ratio %.2f\n", set.name, ms, count / ms * 1000.0, ms / findMs);
    }

    FileWatcher::ScannerData data;
    data.roots = {dir.path()};
    data.snapshot = FileWatcher::scan(data).snapshot;
    const double unchangedMs = bestMs([&] { FileWatcher::scan(data); });
    std::printf("  %-34s %9.1f ms  ratio to scan %.2f\n", "watcher refresh, 0 % changed", unchangedMs,
                unchangedMs / plainMs);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
    for (int i = 0; i < files.size(); i += 100) {
        QFile file(files[i]);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(later, QFileDevice::FileModificationTime);
    }
    FileWatcher::RefreshResult result;
    const double changedMs = bestMs([&] { result = FileWatcher::scan(data); });
    std::printf("  %-34s %9.1f ms  ratio to scan %.2f  (%d changed)\n", "watcher refresh, 1 % changed", changedMs,
                changedMs / plainMs, int(result.changes.changed.size()));
    FileWatcher watcher;
    const double applyMs = bestMs([&] { watcher.applyResult(result); });
    std::printf("  %-34s %9.1f us  ratio to scan %.6f\n", "watcher applyResult", applyMs * 1000.0, applyMs / plainMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchTree("one folder", 1, 10000);
    benchTree("1,000 folders", 1000, 100);
    return 0;
}
