#include "OutputSwap.h"

#include "OutputFolderFiles.h"
#include "RunManifest.h"

#include <Error.h>
#include <FileTools.h>
#include <GLogStream.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString newPart = QStringLiteral("new");
const QString previousPart = QStringLiteral("previous");
const QString journalDraftName = QStringLiteral("journal");
const QRegularExpression workFolderForm(QStringLiteral("^\\.orvanta-work-[A-Za-z0-9]{6}$"));
// Far above any real journal; a larger file is not ours.
constexpr qint64 maximumJournalSize = 64 * 1024 * 1024;

QString inWorkFolder(const QString& outputFolder, const SwapJournal& journal, const QString& part, const QString& file)
{
    return QDir(outputFolder).filePath(journal.workFolderName + QLatin1Char('/') + part + QLatin1Char('/') + file);
}

Error notOurs(const QString& path)
{
    return Error(QStringLiteral("The file was not written by an earlier run; move it or choose another output folder."),
                 path);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Throws Error naming the first entry that a run does not make in its work folder: anything but
// the user's own folders and regular files in the run's layout. Links are never followed.
void checkRunsLayout(const QString& workFolder)
{
    const auto refused = [](const QString& path) {
        return Error(QStringLiteral("A run does not leave this in its work folder; nothing was moved. Move it or "
                                    "choose another output folder."),
                     path);
    };
    if (!OutputFolderFiles::isOwnFolder(workFolder))
        throw refused(workFolder);
    for (const QString& part : entriesOf(workFolder)) {
        const QString partPath = QDir(workFolder).filePath(part);
        if (part == journalDraftName && OutputFolderFiles::isOwnRegularFile(partPath))
            continue;
        if ((part != newPart && part != previousPart) || !OutputFolderFiles::isOwnFolder(partPath))
            throw refused(partPath);
        for (const QString& entry : entriesOf(partPath)) {
            const QString entryPath = QDir(partPath).filePath(entry);
            if (entry == RunManifest::texturesFolderName && OutputFolderFiles::isOwnFolder(entryPath)) {
                for (const QString& texture : entriesOf(entryPath)) {
                    if (!OutputFolderFiles::isOwnRegularFile(QDir(entryPath).filePath(texture)))
                        throw refused(QDir(entryPath).filePath(texture));
                }
            } else if (!OutputFolderFiles::isOwnRegularFile(entryPath)) {
                throw refused(entryPath);
            }
        }
    }
}

} // namespace

void OutputSwap::recover(const QString& outputFolder)
{
    const QString path = QDir(outputFolder).filePath(SwapJournal::fileName);
    if (!OutputFolderFiles::exists(path)) {
        removeOrphanWorkFolders(outputFolder);
        return;
    }
    QFile file(path);
    if (!OutputFolderFiles::isRegularFile(path) || file.size() > maximumJournalSize)
        throw notOurs(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Failed to read the journal of a stopped run: %1").arg(file.errorString()), path);
    const std::optional<SwapJournal> journal = SwapJournal::parse(file.read(maximumJournalSize));
    if (!journal)
        throw notOurs(path);
    gInfo() << QStringLiteral("Output folder %1: restoring the files of the run before a stopped run.")
                   .arg(outputFolder)
                   .toUtf8()
                   .constData();
    const QString workFolder = QDir(outputFolder).filePath(journal->workFolderName);
    if (OutputFolderFiles::exists(workFolder))
        checkRunsLayout(workFolder);
    if (journal->state == SwapJournal::State::Swapping)
        undo(outputFolder, *journal);
    removeWorkFolder(outputFolder, *journal);
    if (!QFile::remove(path))
        throw Error(QStringLiteral("Failed to remove the journal of a stopped run"), path);
    removeOrphanWorkFolders(outputFolder);
}

OutputSwap::OutputSwap(const QString& outputFolder, StepHook hook)
    : m_outputFolder(outputFolder)
    , m_hook(std::move(hook))
{
    m_workFolder = OutputFolderFiles::createUniqueFolder(outputFolder, SwapJournal::workFolderPrefix);
    m_journal.workFolderName = QDir(m_workFolder).dirName();
    const QString journal = outputPath(SwapJournal::fileName);
    bool journalPlaced = false;
    try {
        for (const QString& part : {newPart, previousPart}) {
            OutputFolderFiles::ensureFolder(QDir(m_workFolder).filePath(part));
            OutputFolderFiles::ensureFolder(
                QDir(m_workFolder).filePath(part + QLatin1Char('/') + RunManifest::texturesFolderName));
        }
        step(QStringLiteral("created work folder"));
        const QString draft = QDir(m_workFolder).filePath(journalDraftName);
        FileTools::writeFile(draft, m_journal.text());
        if (OutputFolderFiles::exists(journal))
            throw notOurs(journal);
        OutputFolderFiles::moveToFreeName(draft, journal);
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

void OutputSwap::begin(const QStringList& previousFiles)
{
    for (const QString& file : previousFiles) {
        if (OutputFolderFiles::isRegularFile(outputPath(file)))
            m_journal.previousFiles.append(file);
    }
    // Set before the journal is written: undoing a swap that has not begun changes nothing.
    m_journal.state = SwapJournal::State::Swapping;
    writeJournal(m_journal);
    for (const QString& file : std::as_const(m_journal.previousFiles)) {
        OutputFolderFiles::moveToFreeName(outputPath(file), inWorkFolder(m_outputFolder, m_journal, previousPart, file));
        step(QStringLiteral("moved aside ") + file);
    }
}

void OutputSwap::place(const QStringList& files)
{
    for (const QString& file : files) {
        const std::optional<FileIdentity> identity = FileIdentity::of(stagedPath(file));
        if (!identity)
            throw Error(QStringLiteral("Failed to read a written file back"), stagedPath(file));
        m_journal.newFiles.append(RunManifest::Entry{file, identity});
        m_placedIdentities.insert(file, *identity);
    }
    writeJournal(m_journal);
    for (const QString& file : files) {
        OutputFolderFiles::moveToFreeName(stagedPath(file), outputPath(file));
        step(QStringLiteral("placed ") + file);
    }
}

void OutputSwap::withdraw(const QStringList& files)
{
    for (const QString& file : files) {
        OutputFolderFiles::moveToFreeName(outputPath(file), stagedPath(file));
        step(QStringLiteral("withdrew ") + file);
    }
}

void OutputSwap::commit()
{
    SwapJournal done = m_journal;
    done.state = SwapJournal::State::Done;
    writeJournal(done);
    m_open = false;
    removeWorkFolder(m_outputFolder, m_journal);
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
    for (auto entry = journal.newFiles.crbegin(); entry != journal.newFiles.crend(); ++entry) {
        const QString staged = inWorkFolder(outputFolder, journal, newPart, entry->file);
        const QString placed = QDir(outputFolder).filePath(entry->file);
        if (previousFiles.contains(entry->file)
            && !OutputFolderFiles::exists(inWorkFolder(outputFolder, journal, previousPart, entry->file)))
            continue;
        if (FileIdentity::of(placed) != entry->identity)
            continue;
        if (OutputFolderFiles::areOneFile(staged, placed))
            OutputFolderFiles::removeFile(placed);
        else if (!OutputFolderFiles::exists(staged))
            OutputFolderFiles::moveToFreeName(placed, staged);
    }
    for (const QString& file : journal.previousFiles) {
        const QString aside = inWorkFolder(outputFolder, journal, previousPart, file);
        const QString original = QDir(outputFolder).filePath(file);
        if (OutputFolderFiles::areOneFile(aside, original))
            OutputFolderFiles::removeFile(aside);
        else if (OutputFolderFiles::isRegularFile(aside))
            OutputFolderFiles::moveToFreeName(aside, original);
    }
}

void OutputSwap::removeWorkFolder(const QString& outputFolder, const SwapJournal& journal)
{
    FileTools::removeDirectoryRecursively(QDir(outputFolder).filePath(journal.workFolderName));
}

// No journal names them: their runs were killed before writing it, or a run's own removal of
// them was stopped. A folder of that name that a run does not lay out so is the user's.
void OutputSwap::removeOrphanWorkFolders(const QString& outputFolder)
{
    for (const QString& name : QDir(outputFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = QDir(outputFolder).filePath(name);
        if (!workFolderForm.match(name).hasMatch())
            continue;
        try {
            checkRunsLayout(path);
        } catch (const Error&) {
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
    const QString draft = QDir(m_workFolder).filePath(journalDraftName);
    FileTools::writeFile(draft, journal.text());
    OutputFolderFiles::moveReplacing(draft, outputPath(SwapJournal::fileName));
}

void OutputSwap::step(const QString& name) const
{
    if (m_hook)
        m_hook(name);
}

QString OutputSwap::outputPath(const QString& file) const
{
    return QDir(m_outputFolder).filePath(file);
}
