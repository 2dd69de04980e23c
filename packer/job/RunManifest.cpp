#include "RunManifest.h"

#include "OutputFolderFiles.h"

#include <Error.h>

#include <QDir>
#include <QFile>
#include <QSet>

const QString RunManifest::fileName = QStringLiteral(".orvanta-run");
const QString RunManifest::texturesFolderName = QStringLiteral("textures");

namespace {

const QByteArray heading = QByteArrayLiteral("# Orvanta run: the files below are replaced or removed by the next run");
// Far above any real run; a larger file is not ours.
constexpr qint64 maximumSize = 64 * 1024 * 1024;

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && !name.startsWith(QLatin1String(".orvanta-"));
}

} // namespace

RunManifest::RunManifest(const QString& outputFolder)
    : m_folder(outputFolder)
{
}

QString RunManifest::path() const
{
    return QDir(m_folder).filePath(fileName);
}

QStringList RunManifest::read() const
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
    const std::optional<QStringList> files = parse(file.read(maximumSize));
    if (!files)
        throw notOurs;
    return *files;
}

QByteArray RunManifest::text(const QStringList& files)
{
    QByteArray text = heading + '\n';
    for (const QString& file : files)
        text += file.toUtf8() + '\n';
    return text;
}

std::optional<QStringList> RunManifest::parse(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.first() != heading)
        return std::nullopt;
    QStringList files;
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString file = QString::fromUtf8(lines[i]);
        if (isListablePath(file) && !seen.contains(file)) {
            seen.insert(file);
            files.append(file);
        }
    }
    return files;
}

bool RunManifest::isListablePath(const QString& path)
{
    const QString texturesPrefix = texturesFolderName + QLatin1Char('/');
    return isPlainFileName(path.startsWith(texturesPrefix) ? path.mid(texturesPrefix.size()) : path);
}
