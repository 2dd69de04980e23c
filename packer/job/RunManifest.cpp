#include "RunManifest.h"

#include "OutputFolderFiles.h"

#include <Error.h>

#include <QDir>
#include <QFile>
#include <QSet>

const QString RunManifest::fileName = QStringLiteral(".orvanta-run");
const QString RunManifest::texturesFolderName = QStringLiteral("textures");

namespace {

const QByteArray heading =
    QByteArrayLiteral("# Orvanta run: the files below (size, SHA-256, name) are replaced or removed by the next run "
                      "while unchanged");
// The heading of earlier versions, whose entries are bare names one a line.
const QByteArray earlierHeading =
    QByteArrayLiteral("# Orvanta run: the files below are replaced or removed by the next run");
// Far above any real run; a larger file is not ours.
constexpr qint64 maximumSize = 64 * 1024 * 1024;

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && !name.startsWith(QLatin1String(".orvanta-"));
}

std::optional<RunManifest::Entry> entryOf(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<FileIdentity> identity = FileIdentity::parse(fields[0], fields[1]);
    const std::optional<QString> file = RunManifest::Entry::unescaped(fields[2]);
    if (!identity || !file)
        return std::nullopt;
    return RunManifest::Entry{*file, identity};
}

} // namespace

QByteArray RunManifest::Entry::line() const
{
    return identity.value().text() + ' ' + escaped(file);
}

QByteArray RunManifest::Entry::escaped(const QString& file)
{
    return file.toUtf8().toPercentEncoding("/");
}

std::optional<QString> RunManifest::Entry::unescaped(const QByteArray& text)
{
    const QString file = QString::fromUtf8(QByteArray::fromPercentEncoding(text));
    if (!isListablePath(file))
        return std::nullopt;
    return file;
}

RunManifest::RunManifest(const QString& outputFolder)
    : m_folder(outputFolder)
{
}

QString RunManifest::path() const
{
    return QDir(m_folder).filePath(fileName);
}

QList<RunManifest::Entry> RunManifest::read() const
{
    const QString manifest = path();
    if (!OutputFolderFiles::exists(manifest))
        return {};
    const Error notOurs(QStringLiteral("The file was not written by an earlier run; move it or choose another "
                                       "output folder."),
                        manifest);
    QFile file(manifest);
    if (!OutputFolderFiles::isRegularFile(manifest) || file.size() > maximumSize)
        throw notOurs;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Failed to read the list of the earlier run's files: %1").arg(file.errorString()),
                    manifest);
    const std::optional<QList<Entry>> files = parse(file.read(maximumSize));
    if (!files)
        throw notOurs;
    return *files;
}

QStringList RunManifest::unchangedFiles() const
{
    QStringList files;
    for (const Entry& entry : read()) {
        if (entry.identity && FileIdentity::of(QDir(m_folder).filePath(entry.file)) == entry.identity)
            files.append(entry.file);
    }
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
    const bool earlier = lines.first() == earlierHeading;
    if (lines.first() != heading && !earlier)
        return std::nullopt;
    QList<Entry> files;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        std::optional<Entry> entry;
        if (earlier && isListablePath(QString::fromUtf8(lines[i])))
            entry = Entry{QString::fromUtf8(lines[i]), std::nullopt};
        else if (!earlier)
            entry = entryOf(lines[i]);
        if (entry && !seen.contains(entry->file)) {
            seen.insert(entry->file);
            files.append(*entry);
        }
    }
    return files;
}

bool RunManifest::isListablePath(const QString& path)
{
    const QString texturesPrefix = texturesFolderName + QLatin1Char('/');
    return isPlainFileName(path.startsWith(texturesPrefix) ? path.mid(texturesPrefix.size()) : path);
}
