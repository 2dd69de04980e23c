/*
 * Turns the files a run wrote into manifest text and back, and finds which of them are still
 * unchanged on disk. On reading, RunRecords first opens the sealed record, parse() then checks the
 * heading and drops every entry whose name breaks the path rule, and ownFiles() compares the rest
 * with the files as they are now. text() does not apply the path rule, so callers must pass names
 * that isListablePath() accepts, or the next run will not find them.
 */
#include "RunManifest.h"

#include <QDir>
#include <QSet>

const QString RunManifest::fileName = QStringLiteral(".orvanta-run");
const QString RunManifest::texturesFolderName = QStringLiteral("textures");

namespace {

const QByteArray heading =
    QByteArrayLiteral("# Orvanta run: the files below (size, SHA-256, name) are replaced or removed by the next run "
                      "while unchanged");

// Backslash and NUL are refused along with the slash, so an accepted name holds no separator and
// cannot be cut short when it reaches a system call. Refusing the ".orvanta-" prefix keeps
// manifests, journals and work folders from being listed as outputs.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && !name.startsWith(QLatin1String(".orvanta-"));
}

std::optional<RunManifest::Entry> entryOf(const QByteArray& line)
{
    // Escaping turns a space into %20, so a well-formed line splits into exactly three fields:
    // "wood 1.png" is stored as "wood%201.png".
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<FileIdentity> identity = FileIdentity::parse(fields[0], fields[1]);
    const std::optional<QString> file = RunManifest::Entry::unescaped(fields[2]);
    if (!identity || !file)
        return std::nullopt;
    return RunManifest::Entry{*file, *identity};
}

} // namespace

QByteArray RunManifest::Entry::line() const
{
    return identity.text() + ' ' + escaped(file);
}

QByteArray RunManifest::Entry::escaped(const QString& file)
{
    // The slash is left unescaped, so "textures/wood.png" stays readable; a line feed becomes %0A.
    return file.toUtf8().toPercentEncoding("/");
}

std::optional<QString> RunManifest::Entry::unescaped(const QByteArray& text)
{
    // The path rule is applied after decoding; otherwise "%2E%2E" would pass as a plain name and
    // then turn into "..".
    const QString file = QString::fromUtf8(QByteArray::fromPercentEncoding(text));
    if (!isListablePath(file))
        return std::nullopt;
    return file;
}

RunManifest::RunManifest(const QString& outputFolder, const RunRecords& records)
    : m_folder(outputFolder)
    , m_records(records)
{
}

QString RunManifest::path() const
{
    return QDir(m_folder).filePath(fileName);
}

QList<RunManifest::Entry> RunManifest::ownFiles() const
{
    const std::optional<RunRecords::Record> manifest = m_records.read(path());
    if (!manifest)
        return {};
    const std::optional<QList<Entry>> listed = parse(manifest->text);
    if (!listed)
        throw RunRecords::notWrittenByRun(path());
    QList<Entry> files;
    for (const Entry& entry : *listed) {
        // A listed file that was edited or replaced since the run drops out here and so stays the
        // user's.
        if (FileIdentity::of(QDir(m_folder).filePath(entry.file)) == entry.identity)
            files.append(entry);
    }
    // The manifest cannot list itself, since its text would have to contain its own hash. Its
    // identity comes from the same read that gave the text.
    files.append(Entry{fileName, manifest->identity});
    return files;
}

QByteArray RunManifest::text(const QList<Entry>& files)
{
    QByteArray text = heading + '\n';
    for (const Entry& entry : files)
        text += entry.line() + '\n';
    return text;
}

std::optional<QList<RunManifest::Entry>> RunManifest::parse(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.first() != heading)
        return std::nullopt;
    QList<Entry> files;
    QSet<QString> seen;
    // Lines that are no valid entry are skipped, among them the empty piece after the last line
    // feed. Of two entries for one file the first counts.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<Entry> entry = entryOf(lines[i]);
        if (entry && !seen.contains(entry->file)) {
            seen.insert(entry->file);
            files.append(*entry);
        }
    }
    return files;
}

bool RunManifest::isListablePath(const QString& path)
{
    // The prefix is taken off once: "textures/a.png" is judged as "a.png", while "textures/"
    // leaves an empty name and "textures/b/a.png" keeps a slash, so both are refused.
    const QString texturesPrefix = texturesFolderName + QLatin1Char('/');
    return isPlainFileName(path.startsWith(texturesPrefix) ? path.mid(texturesPrefix.size()) : path);
}
