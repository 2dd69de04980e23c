#include "RunManifest.h"

#include <FileTools.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

const QString RunManifest::fileName = QStringLiteral(".orvanta-run");

namespace {

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != RunManifest::fileName;
}

} // namespace

RunManifest::RunManifest(const QString& folder)
    : m_folder(folder)
{
}

QString RunManifest::path() const
{
    return QDir(m_folder).filePath(fileName);
}

QStringList RunManifest::read() const
{
    QFile file(path());
    const QFileInfo info(file.fileName());
    if (info.isSymLink() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QStringList RunManifest::parse(const QByteArray& text)
{
    QStringList names;
    QSet<QString> seen;
    for (const QByteArray& line : text.split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (isPlainFileName(name) && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

void RunManifest::write(const QStringList& fileNames) const
{
    QByteArray text;
    for (const QString& name : fileNames)
        text += name.toUtf8() + '\n';
    FileTools::writeFileAtomic(path(), text);
}

void RunManifest::removeListedFiles() const
{
    const QDir folder(m_folder);
    for (const QString& name : read()) {
        const QFileInfo info(folder.filePath(name));
        if (!info.isSymLink() && info.isFile())
            QFile::remove(info.filePath());
    }
    const QFileInfo manifest(path());
    if (manifest.isFile() || manifest.isSymLink())
        QFile::remove(manifest.filePath());
}

bool RunManifest::lists(const QString& name) const
{
    return read().contains(name);
}
