/*
 * Converts the swap journal to text and back. The heading, the work folder and the state stand in
 * fixed places on the first three lines, followed by any number of "previous" and "new" lines.
 * Unlike the manifest, which skips a bad line, parse() gives up on the whole text at the first
 * line it cannot read, since an undo based on half a list could leave the folder mixed.
 */
#include "SwapJournal.h"

#include "RunRecords.h"

const QString SwapJournal::fileName = QStringLiteral(".orvanta-swap");

namespace {

// Journals of earlier versions, with bare names, are not read: they are no journals.
const QByteArray heading =
    QByteArrayLiteral("# Orvanta swap journal 2: a run into this folder is under way or was stopped");

// Used in both directions, so a new state needs an entry here: without one, text() writes no state
// line and parse() refuses the result.
const QList<std::pair<SwapJournal::State, QByteArray>> stateNames{
    {SwapJournal::State::Staging, "staging"}, {SwapJournal::State::Swapping, "swapping"}, {SwapJournal::State::Done, "done"}};

// The manifest is moved along with the outputs, but its ".orvanta-" name is refused by
// unescaped(), so it is let through first. Its name has no character that escaping changes, so the
// stored form can be compared directly.
std::optional<QString> listedFile(const QByteArray& escaped)
{
    if (escaped == RunManifest::fileName.toUtf8())
        return RunManifest::fileName;
    return RunManifest::Entry::unescaped(escaped);
}

} // namespace

QByteArray SwapJournal::text() const
{
    QByteArray text = heading + '\n';
    text += "work " + workFolderName.toUtf8() + '\n';
    for (const auto& [value, name] : stateNames) {
        if (value == state)
            text += "state " + name + '\n';
    }
    for (const QString& file : previousFiles)
        text += "previous " + RunManifest::Entry::escaped(file) + '\n';
    for (const RunManifest::Entry& entry : newFiles)
        text += "new " + entry.line() + '\n';
    return text;
}

std::optional<SwapJournal> SwapJournal::parse(const QByteArray& text)
{
    // Every line ends with a line feed: a journal cut short is none.
    QList<QByteArray> lines = text.split('\n');
    // Splitting "a\nb\n" gives "a", "b" and an empty piece; "a\nb" ends in "b" and is refused.
    if (!lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    // Three lines at least, so the fixed places read below exist.
    if (lines.size() < 3 || lines[0] != heading)
        return std::nullopt;
    SwapJournal journal;
    if (!lines[1].startsWith("work "))
        return std::nullopt;
    journal.workFolderName = QString::fromUtf8(lines[1].mid(5));
    // The form allows no slash, so the name cannot point outside the output folder.
    if (!RunRecords::isWorkFolderName(journal.workFolderName))
        return std::nullopt;
    // Needed because a new journal already starts as Staging, which would hide an unknown state
    // word.
    bool knownState = false;
    for (const auto& [value, name] : stateNames) {
        if (lines[2] == "state " + name) {
            journal.state = value;
            knownState = true;
        }
    }
    if (!knownState)
        return std::nullopt;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        // Escaped names hold no spaces, so the field count is exact: two for "previous" and its
        // name, four for "new" with size, hash and name.
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 2 && fields[0] == "previous") {
            const std::optional<QString> file = listedFile(fields[1]);
            if (!file)
                return std::nullopt;
            journal.previousFiles.append(*file);
        } else if (fields.size() == 4 && fields[0] == "new") {
            const std::optional<FileIdentity> identity = FileIdentity::parse(fields[1], fields[2]);
            const std::optional<QString> file = listedFile(fields[3]);
            if (!identity || !file)
                return std::nullopt;
            journal.newFiles.append(RunManifest::Entry{*file, *identity});
        } else {
            return std::nullopt;
        }
    }
    return journal;
}
