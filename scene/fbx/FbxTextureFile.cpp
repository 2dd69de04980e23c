/*
 * Reads and changes the file references of one texture and finds its image on disk. The references
 * are held by the texture's record and again by its video, so setFileName() updates both.
 * fileName() asks the graph for extracted media before it tries the disk. Graph and texture are
 * borrowed pointers.
 */
#include "FbxTextureFile.h"

#include "FbxDocument.h"
#include "FbxGraph.h"
#include "FbxRecord.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString slashed(const QByteArray& text)
{
    // fileName() cuts the base name at '/', so a name with backslashes would otherwise count as
    // one long base name.
    return QString::fromUtf8(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

FbxTextureFile::FbxTextureFile(FbxGraph* graph, FbxGraphObject* texture)
    : m_graph(graph)
    , m_texture(texture)
{
}

// A missing record, a missing child and a value that is not a string all give an empty text.
QString FbxTextureFile::childText(const char* name) const
{
    const FbxRecord* child = m_texture->record() ? m_texture->record()->child(name) : nullptr;
    const FbxValue* value = child ? child->value(0) : nullptr;
    return value && value->isString() ? slashed(value->toBytes()) : QString();
}

QString FbxTextureFile::storedFileName() const
{
    return childText("FileName");
}

QString FbxTextureFile::storedRelativeFileName() const
{
    return childText("RelativeFilename");
}

QString FbxTextureFile::fileName() const
{
    if (const FbxGraphObject* video = m_graph->video(m_texture)) {
        const QString extracted = m_graph->extractedMedia(video);
        if (!extracted.isEmpty())
            return extracted;
    }
    const QString stored = storedFileName();
    const QString folder = m_graph->modelFolder();
    // Without a stored name or a model folder there is nothing to search with. isFile() turns down
    // a folder of that name.
    if (stored.isEmpty() || folder.isEmpty() || QFileInfo(stored).isFile())
        return stored;
    const QString relative = storedRelativeFileName();
    if (!relative.isEmpty()) {
        // With the folder "/m/scene", "../tex/a.png" becomes "/m/tex/a.png".
        const QString candidate = QDir::cleanPath(QDir(folder).filePath(relative));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    const QString baseName = stored.section(QLatin1Char('/'), -1);
    const QString candidate = QDir(folder).filePath(baseName);
    // A stored name ending in '/' has an empty base name, which would otherwise stand for the
    // folder itself.
    if (!baseName.isEmpty() && QFileInfo(candidate).isFile())
        return candidate;
    // No file was found, so callers can get a name that does not exist.
    return stored;
}

void FbxTextureFile::setFileName(const QString& fileName, const QString& relativeFileName)
{
    FbxRecord* record = m_texture->record();
    if (!record)
        return;
    FbxDocument* document = m_graph->document();
    const QByteArray absolute = fileName.toUtf8();
    const QByteArray relative = relativeFileName.toUtf8();
    document->setChildString(record, "FileName", absolute);
    document->setChildString(record, "RelativeFilename", relative);
    FbxGraphObject* video = m_graph->video(m_texture);
    if (!video || !video->record())
        return;
    // The video's child is spelled "Filename" and the texture's "FileName"; record names are
    // compared exactly, so both spellings matter.
    document->setChildString(video->record(), "Filename", absolute);
    document->setChildString(video->record(), "RelativeFilename", relative);
    // These two change only properties the video itself holds and do nothing when it has none.
    video->properties().setString("Path", absolute);
    video->properties().setString("RelPath", relative);
    if (FbxRecord* content = video->record()->child("Content"))
        document->removeRecord(content);
    // fileName() prefers extracted media, so an entry kept here would hide the new name.
    m_graph->forgetExtractedMedia(video);
}

QString FbxTextureFile::uvSet() const
{
    return m_texture->properties().text("UVSet", QStringLiteral("default"));
}

// The fallback applies to each component alone: a Scaling with the single number 2 gives scaleU()
// 2 and scaleV() 1.
double FbxTextureFile::component(const char* property, int index, double fallback) const
{
    const QList<double> values = m_texture->properties().vector(property);
    return index < values.size() ? values[index] : fallback;
}

QList<int> FbxTextureFile::cropping() const
{
    QList<int> result{0, 0, 0, 0};
    const FbxRecord* record = m_texture->record() ? m_texture->record()->child("Cropping") : nullptr;
    if (!record)
        return result;
    // Missing values keep their 0, so the list has four entries in every case.
    for (int i = 0; i < 4; ++i)
        if (const FbxValue* value = record->value(i))
            result[i] = int(value->toInt());
    return result;
}

bool FbxTextureFile::swapUV() const
{
    return m_texture->properties().boolean("UVSwap");
}
