#include "SwapJournal.h"

#include "RunManifest.h"

#include <QRegularExpression>

const QString SwapJournal::fileName = QStringLiteral(".orvanta-swap");
const QString SwapJournal::workFolderPrefix = QStringLiteral(".orvanta-work-");

namespace {

const QByteArray heading = QByteArrayLiteral("# Orvanta swap journal: a run into this folder is under way or was stopped");

const QList<std::pair<SwapJournal::State, QByteArray>> stateNames{
    {SwapJournal::State::Staging, "staging"}, {SwapJournal::State::Swapping, "swapping"}, {SwapJournal::State::Done, "done"}};

bool isListedFile(const QString& file)
{
    return RunManifest::isListablePath(file) || file == RunManifest::fileName;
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
        text += "previous " + file.toUtf8() + '\n';
    for (const QString& file : newFiles)
        text += "new " + file.toUtf8() + '\n';
    return text;
}

std::optional<SwapJournal> SwapJournal::parse(const QByteArray& text)
{
    // Every line ends with a line feed: a journal cut short is none.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    if (lines.size() < 3 || lines[0] != heading)
        return std::nullopt;
    SwapJournal journal;
    static const QRegularExpression workName(QStringLiteral("^\\.orvanta-work-[A-Za-z0-9]{6}$"));
    if (!lines[1].startsWith("work "))
        return std::nullopt;
    journal.workFolderName = QString::fromUtf8(lines[1].mid(5));
    if (!workName.match(journal.workFolderName).hasMatch())
        return std::nullopt;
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
        const qsizetype space = lines[i].indexOf(' ');
        const QByteArray key = lines[i].left(space);
        const QString file = QString::fromUtf8(lines[i].mid(space + 1));
        if (space < 0 || !isListedFile(file))
            return std::nullopt;
        if (key == "previous")
            journal.previousFiles.append(file);
        else if (key == "new")
            journal.newFiles.append(file);
        else
            return std::nullopt;
    }
    return journal;
}
