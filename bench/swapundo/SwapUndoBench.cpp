// Undoing a killed run: a journal of n entries against one of 4n in the same run. Each undo
// moves every new file back into the work folder and every earlier file into place, so the
// time should grow by about 4 (an undo that compared every entry with every other grew by 16).
// Each undo is also set against the bare renames of the same files in the same folder: the
// least any undo must do.
//   bench_swapundo [entries]   (default: 20000, so the larger journal has 80000)
#include <FileIdentity.h>
#include <OutputFolderLock.h>
#include <OutputSwap.h>
#include <RunManifest.h>
#include <SwapJournal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The folder as a run leaves it when killed after placing its new textures: the earlier ones
// aside in the work folder, the new ones in place.
void layOutKilledRun(const QString& output, int entries)
{
    SwapJournal journal;
    journal.workFolderName = SwapJournal::workFolderPrefix + QStringLiteral("Bench0");
    journal.state = SwapJournal::State::Swapping;
    const QString work = QDir(output).filePath(journal.workFolderName);
    QDir().mkpath(work + QStringLiteral("/new/textures"));
    QDir().mkpath(work + QStringLiteral("/previous/textures"));
    QDir().mkpath(output + QStringLiteral("/textures"));
    for (int i = 0; i < entries; ++i) {
        const QString file = QStringLiteral("textures/%1-Albedo.png").arg(i, 6, 10, QLatin1Char('0'));
        const QByteArray bytes = QByteArray::number(i);
        write(work + QStringLiteral("/previous/") + file, "earlier " + bytes);
        write(QDir(output).filePath(file), "new " + bytes);
        journal.previousFiles.append(file);
        journal.newFiles.append(RunManifest::Entry{file, FileIdentity::of(QDir(output).filePath(file))});
    }
    write(QDir(output).filePath(SwapJournal::fileName), journal.text());
}

// The renames an undo makes, without its checks.
double bareRenameSeconds(int entries)
{
    QTemporaryDir folder;
    layOutKilledRun(folder.path(), entries);
    const QString work = folder.filePath(SwapJournal::workFolderPrefix + QStringLiteral("Bench0"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < entries; ++i) {
        const QString file = QStringLiteral("textures/%1-Albedo.png").arg(i, 6, 10, QLatin1Char('0'));
        QFile::rename(folder.filePath(file), work + QStringLiteral("/new/") + file);
        QFile::rename(work + QStringLiteral("/previous/") + file, folder.filePath(file));
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

double undoSeconds(int entries)
{
    QTemporaryDir folder;
    layOutKilledRun(folder.path(), entries);
    QElapsedTimer timer;
    timer.start();
    {
        const OutputFolderLock lock(folder.path());
        OutputSwap::recover(folder.path());
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (QFile::exists(folder.filePath(SwapJournal::fileName))
        || QFile(folder.filePath(QStringLiteral("textures/000000-Albedo.png"))).size() != qint64(sizeof("earlier 0") - 1)) {
        std::fprintf(stderr, "the undo did not restore the earlier run\n");
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
    const double baseline = undoSeconds(entries);
    const double larger = undoSeconds(4 * entries);
    const double baselineRenames = bareRenameSeconds(entries);
    const double largerRenames = bareRenameSeconds(4 * entries);
    std::printf("undo of %d entries: %.2f s (x%.2f its bare renames); of %d entries: %.2f s (x%.2f its bare "
                "renames); x%.2f for 4 times the entries\n",
                entries, baseline, baseline / baselineRenames, 4 * entries, larger, larger / largerRenames,
                larger / baseline);
    return 0;
}
