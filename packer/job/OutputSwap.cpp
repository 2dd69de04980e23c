/*
 * Exchanges the files of an earlier run for new ones so that a stopped run can be undone. The
 * constructor creates a work folder and places a journal; the caller writes its files to
 * stagedPath, then begin moves the earlier files aside, place moves the new ones in, and commit
 * makes the result final. The journal is written before the moves it describes, so undo can
 * compare it with what lies on disk. undo runs from the destructor when there was no commit, or
 * from recover at a later run.
 */
#include "OutputSwap.h"

#include "OutputFolderFiles.h"
#include "RunManifest.h"

#include <Error.h>
#include <FileTools.h>
#include <GLogStream.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace {

const QString newPart = QStringLiteral("new");
const QString previousPart = QStringLiteral("previous");
const QString journalDraftName = QStringLiteral("journal");

// file is relative to the output folder and may include the textures folder. The same relative
// name thus serves under "new", under "previous" and in the output folder itself.
QString inWorkFolder(const QString& outputFolder, const SwapJournal& journal, const QString& part, const QString& file)
{
    return QDir(outputFolder).filePath(journal.workFolderName + QLatin1Char('/') + part + QLatin1Char('/') + file);
}

QStringList entriesOf(const QString& folder)
{
    // QDir::System adds what Qt otherwise leaves out, such as broken links and sockets;
    // checkRunsLayout has to see these to refuse them.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Throws Error naming the first entry that a run does not make in its work folder: anything but
// folders and regular files in the run's layout. Links are never followed.
void checkRunsLayout(const QString& workFolder)
{
    const auto refused = [](const QString& path) {
        return Error(QStringLiteral("A run does not leave this in its work folder; nothing was moved. Move it or "
                                    "choose another output folder."),
                     path);
    };
    if (!OutputFolderFiles::isFolder(workFolder))
        throw refused(workFolder);
    for (const QString& part : entriesOf(workFolder)) {
        const QString partPath = QDir(workFolder).filePath(part);
        // Goes by what is present, not by what is expected, so the incomplete work folder of a run
        // stopped early passes too.
        if ((part == journalDraftName || part == RunRecords::markerName) && OutputFolderFiles::isRegularFile(partPath))
            continue;
        if ((part != newPart && part != previousPart) || !OutputFolderFiles::isFolder(partPath))
            throw refused(partPath);
        for (const QString& entry : entriesOf(partPath)) {
            const QString entryPath = QDir(partPath).filePath(entry);
            // Folders end at this level: a folder inside the textures folder is refused, as is one
            // of another name beside it.
            if (entry == RunManifest::texturesFolderName && OutputFolderFiles::isFolder(entryPath)) {
                for (const QString& texture : entriesOf(entryPath)) {
                    if (!OutputFolderFiles::isRegularFile(QDir(entryPath).filePath(texture)))
                        throw refused(QDir(entryPath).filePath(texture));
                }
            } else if (!OutputFolderFiles::isRegularFile(entryPath)) {
                throw refused(entryPath);
            }
        }
    }
}

// Nothing but folders below it, links not followed.
bool holdsNoFile(const QString& folder)
{
    for (const QString& name : entriesOf(folder)) {
        const QString path = QDir(folder).filePath(name);
        // An empty folder gives true, and so does "a/b" with nothing in b. A link counts as a
        // file, even one that points to a folder.
        if (!OutputFolderFiles::isFolder(path) || !holdsNoFile(path))
            return false;
    }
    return true;
}

// Removes folders only: whatever else appeared meanwhile stays, with the folders around it.
void removeFolderTree(const QString& folder)
{
    // Children go first, because rmdir removes empty folders only. Its failure on a folder that
    // still holds something is what keeps that folder.
    for (const QString& name : entriesOf(folder)) {
        const QString path = QDir(folder).filePath(name);
        if (OutputFolderFiles::isFolder(path))
            removeFolderTree(path);
    }
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

// Has to run before an OutputSwap is made for the same folder, since the constructor refuses a
// journal that is already there. An Error leaves the journal in place.
void OutputSwap::recover(const QString& outputFolder, const RunRecords& records)
{
    const QString path = QDir(outputFolder).filePath(SwapJournal::fileName);
    const std::optional<RunRecords::Record> record = records.read(path);
    if (!record) {
        removeOrphanWorkFolders(outputFolder, records);
        return;
    }
    const std::optional<SwapJournal> journal = SwapJournal::parse(record->text);
    // A journal that cannot be parsed is taken for someone else's file, and nothing is moved or
    // removed.
    if (!journal)
        throw RunRecords::notWrittenByRun(path);
    gInfo() << QStringLiteral("Output folder %1: restoring the files of the run before a stopped run.")
                   .arg(outputFolder)
                   .toUtf8()
                   .constData();
    const QString workFolder = QDir(outputFolder).filePath(journal->workFolderName);
    // A missing work folder passes here; in the Swapping state undo refuses it.
    if (OutputFolderFiles::exists(workFolder))
        checkRunsLayout(workFolder);
    // In the other states there is nothing to move back: either the earlier files have not been
    // touched yet, or the new ones are already final.
    if (journal->state == SwapJournal::State::Swapping)
        undo(outputFolder, *journal);
    removeWorkFolder(outputFolder, *journal);
    if (!QFile::remove(path))
        throw Error(QStringLiteral("Failed to remove the journal of a stopped run"), path);
    removeOrphanWorkFolders(outputFolder, records);
}

OutputSwap::OutputSwap(const QString& outputFolder, const RunRecords& records, StepHook hook)
    : m_outputFolder(outputFolder)
    , m_records(records)
    , m_hook(std::move(hook))
{
    m_workFolder = OutputFolderFiles::createUniqueFolder(outputFolder, RunRecords::workFolderPrefix);
    // The bare name is stored, not the path, so the journal still fits when the output folder is
    // reached by another path.
    m_journal.workFolderName = QDir(m_workFolder).dirName();
    const QString journal = outputPath(SwapJournal::fileName);
    bool journalPlaced = false;
    // The destructor does not run for an object whose constructor throws, so cleaning up is done
    // here.
    try {
        // The marker comes before other files, so removeOrphanWorkFolders can recognise the folder
        // if the run stops before the journal is placed. Stopped even earlier, the folder is empty
        // and is recognised by that.
        m_records.markWorkFolder(m_workFolder);
        for (const QString& part : {newPart, previousPart}) {
            OutputFolderFiles::ensureFolder(QDir(m_workFolder).filePath(part));
            OutputFolderFiles::ensureFolder(
                QDir(m_workFolder).filePath(part + QLatin1Char('/') + RunManifest::texturesFolderName));
        }
        step(QStringLiteral("created work folder"));
        const QString draft = QDir(m_workFolder).filePath(journalDraftName);
        // Written under the draft name and then moved, so that a half-written journal does not
        // appear under the real name.
        m_records.write(draft, m_journal.text());
        if (OutputFolderFiles::exists(journal))
            throw RunRecords::notWrittenByRun(journal);
        OutputFolderFiles::moveToFreeName(draft, journal);
        // Tells the handler below whose journal it is: one that was there before this run must not
        // be removed.
        journalPlaced = true;
        step(QStringLiteral("staging"));
    } catch (...) {
        FileTools::removeDirectoryRecursively(m_workFolder);
        if (journalPlaced)
            QFile::remove(journal);
        throw;
    }
}

OutputSwap::~OutputSwap()
{
    if (!m_open)
        return;
    // When undo throws, the removals below it are skipped, so earlier files still lying in the
    // work folder are not deleted with it. The error is logged because it must not leave a
    // destructor.
    try {
        if (m_journal.state == SwapJournal::State::Swapping)
            undo(m_outputFolder, m_journal);
        removeWorkFolder(m_outputFolder, m_journal);
        QFile::remove(outputPath(SwapJournal::fileName));
    } catch (const Error& error) {
        // The journal stays: the next run finishes the undo.
        gWarning() << error.toString().toUtf8().constData();
    }
}

QString OutputSwap::stagedPath(const QString& file) const
{
    return inWorkFolder(m_outputFolder, m_journal, newPart, file);
}

void OutputSwap::begin(const QList<RunManifest::Entry>& previousFiles)
{
    for (const RunManifest::Entry& entry : previousFiles) {
        // Files that are gone or are no longer regular files are left out. Of "a" and "b" with "b"
        // deleted by the user, the journal lists "a" alone, and undo does not look for "b".
        if (OutputFolderFiles::isRegularFile(outputPath(entry.file))) {
            m_journal.previousFiles.append(entry.file);
            m_movedAside.append(entry);
        }
    }
    // Set before the journal is written: undoing a swap that has not begun changes nothing.
    m_journal.state = SwapJournal::State::Swapping;
    // The whole list is on disk before the first move. Stopped after one of three moves, undo
    // finds that one under "previous" and leaves the other two where they are.
    writeJournal(m_journal);
    for (const QString& file : std::as_const(m_journal.previousFiles)) {
        OutputFolderFiles::moveToFreeName(outputPath(file), inWorkFolder(m_outputFolder, m_journal, previousPart, file));
        step(QStringLiteral("moved aside ") + file);
    }
}

// Comes after begin: until the state is Swapping, neither the destructor nor recover would take
// placed files back. The list grows with each call, so files can be placed in several batches.
void OutputSwap::place(const QStringList& files)
{
    for (const QString& file : files) {
        // The identities of the batch are read before its first move, so an unreadable file stops
        // it while the output folder is unchanged. undo later needs them to tell the run's files
        // from the user's.
        const std::optional<FileIdentity> identity = FileIdentity::of(stagedPath(file));
        if (!identity)
            throw Error(QStringLiteral("Failed to read a written file back"), stagedPath(file));
        m_journal.newFiles.append(RunManifest::Entry{file, *identity});
        m_placedIdentities.insert(file, *identity);
    }
    writeJournal(m_journal);
    for (const QString& file : files) {
        OutputFolderFiles::moveToFreeName(stagedPath(file), outputPath(file));
        step(QStringLiteral("placed ") + file);
    }
}

// The journal keeps listing these files. That does no harm: with the file back under "new" and its
// output name free, undo finds nothing to move.
void OutputSwap::withdraw(const QStringList& files)
{
    for (const QString& file : files) {
        OutputFolderFiles::moveToFreeName(outputPath(file), stagedPath(file));
        step(QStringLiteral("withdrew ") + file);
    }
}

void OutputSwap::commit()
{
    for (const RunManifest::Entry& entry : std::as_const(m_movedAside)) {
        // Compares the file as moved aside with what the earlier run recorded, so an edit made
        // since then is noticed. An unreadable file counts as changed. The throw leaves m_open
        // set, and the destructor puts the files back, edits included.
        if (FileIdentity::of(inWorkFolder(m_outputFolder, m_journal, previousPart, entry.file)) != entry.identity)
            throw Error(QStringLiteral("The file was changed while the run was writing; nothing was replaced."),
                        outputPath(entry.file));
    }
    // A copy is changed, not m_journal: if writing it fails, the member still says Swapping and
    // the destructor undoes the swap.
    SwapJournal done = m_journal;
    done.state = SwapJournal::State::Done;
    writeJournal(done);
    // From here on the swap is final. The flag is cleared before the work folder goes, because an
    // undo after that could no longer find the earlier files.
    m_open = false;
    removeWorkFolder(m_outputFolder, m_journal);
    // The journal goes last. After a stop in between, recover reads the state Done and cleans up
    // without moving files back.
    QFile::remove(outputPath(SwapJournal::fileName));
}

void OutputSwap::undo(const QString& outputFolder, const SwapJournal& journal)
{
    const QString workFolder = QDir(outputFolder).filePath(journal.workFolderName);
    if (!OutputFolderFiles::isFolder(workFolder))
        throw Error(QStringLiteral("The work folder of a stopped run is missing; its earlier files cannot be "
                                   "restored."),
                    workFolder);
    // A new file that left the work folder is in place, unless an earlier file of its name
    // was not moved aside yet; an earlier one still in the work folder was moved aside. A file
    // at two names was being moved by hard link: the name in the output folder goes. Every
    // move is checked again, so an undo that was itself stopped can be run once more.
    const QSet<QString> previousFiles(journal.previousFiles.cbegin(), journal.previousFiles.cend());
    // New files leave first, the latest one foremost, since they may hold the names that the
    // earlier files need in the second loop.
    for (auto entry = journal.newFiles.crbegin(); entry != journal.newFiles.crend(); ++entry) {
        const QString staged = inWorkFolder(outputFolder, journal, newPart, entry->file);
        const QString placed = QDir(outputFolder).filePath(entry->file);
        // Matters when undo is repeated: with nothing left under "previous", the file at the
        // output name is the restored earlier one and must stay, even if its identity equals the
        // new file's.
        if (previousFiles.contains(entry->file)
            && !OutputFolderFiles::exists(inWorkFolder(outputFolder, journal, previousPart, entry->file)))
            continue;
        // A file that was changed or exchanged since it was placed is no longer the run's and
        // stays. If an earlier file needs that name, the second loop reports the conflict.
        if (FileIdentity::of(placed) != entry->identity)
            continue;
        // Both names lead to the same data, so removing one loses nothing. If two different files
        // hold the names, neither is touched.
        if (OutputFolderFiles::areOneFile(staged, placed))
            OutputFolderFiles::removeFile(placed);
        else if (!OutputFolderFiles::exists(staged))
            OutputFolderFiles::moveToFreeName(placed, staged);
    }
    for (const QString& file : journal.previousFiles) {
        const QString aside = inWorkFolder(outputFolder, journal, previousPart, file);
        const QString original = QDir(outputFolder).filePath(file);
        // Here the name in the work folder goes, so the earlier file keeps its output name,
        // whichever way the interrupted move was heading. When nothing lies aside, none of the
        // branches applies and the file counts as already in place.
        if (OutputFolderFiles::areOneFile(aside, original))
            OutputFolderFiles::removeFile(aside);
        else if (OutputFolderFiles::isRegularFile(aside) && OutputFolderFiles::exists(original))
            throw Error(QStringLiteral("The earlier file cannot be put back: a new file has taken its name since the "
                                       "run was stopped. Move the new file away and run again; the earlier file "
                                       "waits in %1 until then.")
                            .arg(aside),
                        original);
        else if (OutputFolderFiles::isRegularFile(aside))
            OutputFolderFiles::moveToFreeName(aside, original);
    }
}

void OutputSwap::removeWorkFolder(const QString& outputFolder, const SwapJournal& journal)
{
    FileTools::removeDirectoryRecursively(QDir(outputFolder).filePath(journal.workFolderName));
}

// No journal names them: their runs were killed before writing it, or a run's own removal of
// them was stopped. A folder of that name without its marker is the user's, unless it holds no
// file at all.
void OutputSwap::removeOrphanWorkFolders(const QString& outputFolder, const RunRecords& records)
{
    for (const QString& name : QDir(outputFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = QDir(outputFolder).filePath(name);
        // QDir::Dirs also lists links to folders; isFolder looks at the entry itself and leaves
        // them out.
        if (!RunRecords::isWorkFolderName(name) || !OutputFolderFiles::isFolder(path))
            continue;
        if (holdsNoFile(path)) {
            removeFolderTree(path);
            continue;
        }
        if (!records.isMarkedWorkFolder(path))
            continue;
        try {
            checkRunsLayout(path);
        } catch (const Error&) {
            // Unlike in recover, an unexpected entry does not stop the run: no journal depends on
            // this folder, so it is left whole.
            continue;
        }
        gInfo() << QStringLiteral("Output folder %1: removing the work folder of a stopped run.")
                       .arg(outputFolder)
                       .toUtf8()
                       .constData();
        FileTools::removeDirectoryRecursively(path);
    }
}

void OutputSwap::writeJournal(const SwapJournal& journal)
{
    // The draft lies inside the output folder, so the rename stays on one file system and swaps
    // the journal in a single step: a reader finds the old text or the new one, not a mixture.
    const QString draft = QDir(m_workFolder).filePath(journalDraftName);
    m_records.write(draft, journal.text());
    OutputFolderFiles::moveReplacing(draft, outputPath(SwapJournal::fileName));
}

void OutputSwap::step(const QString& name) const
{
    // A hook that throws acts like a failure at that point: the constructor cleans up after
    // itself, and later steps leave the undo to the destructor.
    if (m_hook)
        m_hook(name);
}

QString OutputSwap::outputPath(const QString& file) const
{
    return QDir(m_outputFolder).filePath(file);
}
