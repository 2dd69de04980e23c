/*
 * Loads an FBX document with its graph, extracts embedded media to temporary files, and writes the
 * document back, with the referenced images embedded on request. load() builds everything in local
 * variables and swaps it in at the end, so a failed load keeps the previous model. save() alters
 * the live document while embedding, serialises it to memory and takes the embedding back before
 * it touches the disk. Both return false on failure and leave the reason in the error text.
 */
#include "FbxModelFile.h"

#include "Error.h"
#include "FbxMediaFolder.h"
#include "FbxTextureFile.h"
#include "GLogStream.h"
#include "ImageLoader.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The graph is built on the document's pointer, so m_document must be declared before m_graph.
FbxModelFile::FbxModelFile()
    : m_document(std::make_unique<FbxDocument>())
    , m_graph(std::make_unique<FbxGraph>(m_document.get()))
{
}

FbxModelFile::~FbxModelFile() = default;

bool FbxModelFile::fail(const QString& message)
{
    m_errorText = message;
    return false;
}

bool FbxModelFile::load(const QString& path)
{
    // Taken before anything can fail, so a failed load uses up a number too.
    const QString folderName = FbxMediaFolder::importFolderName(path);
    QByteArray data;
    try {
        data = RegularFile::read(path, maxModelFileSize);
    } catch (const Error& error) {
        return fail(QStringLiteral("cannot open the file for reading: %1").arg(error.message()));
    }
    auto document = std::make_unique<FbxDocument>();
    if (!document->read(data))
        return fail(document->errorText());
    auto graph = std::make_unique<FbxGraph>(document.get());
    graph->setModelFolder(QFileInfo(path).absolutePath());
    // Media that cannot be extracted do not fail the load; their videos just get no extracted
    // path.
    const QString folder = extractMedia(graph.get(), folderName);
    // The graph goes first: the old one points into the old document, which must still exist while
    // that graph is destroyed.
    m_graph = std::move(graph);
    m_document = std::move(document);
    m_path = path;
    m_mediaFolder = folder;
    m_errorText.clear();
    return true;
}

QByteArray FbxModelFile::mediaContent(const FbxRecord* content)
{
    if (!content)
        return QByteArray();
    const FbxValue* first = content->value(0);
    // Binary content is a single raw value and needs no decoding.
    if (first && first->encoding() == FbxValue::Binary)
        return first->isString() ? first->toBytes() : QByteArray();
    // ASCII content is base64 that may be split over several strings. They are joined before
    // decoding because a split can fall inside a group of four: "Qk" and "0=" make "Qk0=", the two
    // bytes "BM".
    QByteArray base64;
    for (const FbxValue& value : content->values())
        if (value.isString())
            base64 += value.toBytes();
    return QByteArray::fromBase64(base64);
}

QString FbxModelFile::extractMedia(FbxGraph* graph, const QString& folderName)
{
    QString folder;
    QHash<QString, int> namesWritten;
    for (FbxGraphObject* video : graph->objectsOf({FbxGraphObject::Video})) {
        const QByteArray bytes = mediaContent(video->record()->child("Content"));
        if (bytes.isEmpty())
            continue;
        // The area is made only for a model that brings media.
        if (folder.isEmpty()) {
            const QString area = FbxMediaFolder::area();
            // The same empty path would come back for each further video, so the loop ends here.
            if (area.isEmpty())
                return QString();
            folder = area + QLatin1Char('/') + folderName;
        }
        QString name;
        // The relative name wins, then the absolute one, then the object's own name. Folders in it
        // do not matter, since writeMedia() keeps only the last part.
        for (const char* key : {"RelativeFilename", "Filename"}) {
            const FbxRecord* record = video->record()->child(key);
            if (name.isEmpty() && record && record->value(0) && record->value(0)->isString())
                name = QString::fromUtf8(record->value(0)->toBytes());
        }
        if (name.isEmpty())
            name = video->name();
        const QString extracted = FbxMediaFolder::writeMedia(folder, name, bytes, &namesWritten);
        if (!extracted.isEmpty())
            graph->setExtractedMedia(video, extracted);
    }
    // Empty if no video had content; otherwise the name is returned even when a write failed.
    return folder;
}

QByteArray FbxModelFile::embeddableImage(const QFileInfo& info)
{
    // A model from a stranger may name any file (a key, a password store); only images go into
    // the file the user ships, so whatever else it names is never copied.
    if (info.size() > maxEmbeddedFileSize)
        return QByteArray();
    try {
        // The decoded image is thrown away. The call is made for the Error it raises on a file
        // that is no readable image, which leads to the empty result below.
        QtUniversalImageLoader::imageLoader()->read(info.filePath(), QString());
        const QByteArray bytes = RegularFile::read(info.filePath(), maxEmbeddedFileSize);
        // A size other than the one seen at the start means the file changed in between, and it is
        // left out.
        return bytes.size() == info.size() ? bytes : QByteArray();
    } catch (const Error&) {
        return QByteArray();
    }
}

// Notes each change to the document in one of the lists, so that save() can undo it after writing:
// videos created here, Content records appended, and Content values overwritten together with
// their originals.
void FbxModelFile::addEmbeddedMedia(const QString& path, QList<FbxGraphObject*>* addedVideos,
                                    QList<FbxRecord*>* addedContents,
                                    QList<QPair<FbxRecord*, FbxValue>>* filledContents)
{
    const FbxValue::Encoding encoding = m_document->encoding();
    for (FbxGraphObject* texture : m_graph->objectsOf({FbxGraphObject::FileTexture})) {
        FbxGraphObject* video = m_graph->video(texture);
        FbxRecord* emptyContent = video ? video->record()->child("Content") : nullptr;
        // Past this test a Content record, if there is one, holds no media; a video with media
        // keeps its own.
        if (emptyContent && !mediaContent(emptyContent).isEmpty())
            continue;
        const FbxTextureFile textureFile(m_graph.get(), texture);
        const QFileInfo info(textureFile.fileName());
        if (!info.isFile())
            continue;
        const QByteArray bytes = embeddableImage(info);
        if (bytes.isEmpty()) {
            gWarningAs("FbxModelFile") << QStringLiteral("FBX file %1: texture \"%2\" is not embedded: %3 is not an "
                                                         "image of a supported format")
                                              .arg(path, texture->name(), info.filePath())
                                              .toUtf8()
                                              .constData();
            continue;
        }
        if (!video) {
            const qint64 id = m_graph->unusedId();
            // Binary files store the name, the bytes 0 and 1, then the class; ASCII files store
            // the class first, as in "Video::wood". The explicit length 7 is needed because the
            // literal begins with a zero byte, where a plain conversion would stop.
            const QByteArray name = encoding == FbxValue::Binary ? texture->rawName() + QByteArray("\x00\x01Video", 7)
                                                                 : "Video::" + texture->rawName();
            auto record = std::make_unique<FbxRecord>("Video");
            record->values().push_back(FbxValue::fromInt64(encoding, id));
            record->values().push_back(FbxValue::fromString(encoding, name));
            record->values().push_back(FbxValue::fromString(encoding, "Clip"));
            for (const auto& [key, text] : {std::pair<const char*, QString>{"Type", QStringLiteral("Clip")},
                                            {"Filename", textureFile.storedFileName()},
                                            {"RelativeFilename", textureFile.storedRelativeFileName()}}) {
                auto child = std::make_unique<FbxRecord>(key);
                child->values().push_back(FbxValue::fromString(encoding, text.toUtf8()));
                record->appendChild(std::move(child));
            }
            video = m_graph->addObject(std::move(record));
            // A video that was not added has nothing to connect or to undo.
            if (!video)
                continue;
            // The video is the source and the texture the destination.
            m_graph->connect(video->id(), texture->id());
            addedVideos->append(video);
        }
        // Writers that do not embed may leave an empty Content record; in binary files it
        // takes the bytes for this save. ASCII files keep it, and the file stays a reference.
        if (emptyContent) {
            // Just one value is saved and restored, so a record with none or several is left as it
            // is.
            if (encoding == FbxValue::Ascii || emptyContent->values().size() != 1)
                continue;
            filledContents->append({emptyContent, emptyContent->values().front()});
            emptyContent->values().front() = FbxValue::fromRaw(encoding, bytes);
            continue;
        }
        auto content = std::make_unique<FbxRecord>("Content");
        // The data is thus the second value in ASCII and the first in binary.
        if (encoding == FbxValue::Ascii)
            content->values().push_back(FbxValue::emptyAscii());
        content->values().push_back(FbxValue::fromRaw(encoding, bytes));
        // The tree owns the record now; the list keeps the pointer for the removal in save().
        addedContents->append(video->record()->appendChild(std::move(content)));
    }
}

bool FbxModelFile::save(const QString& path, bool embedMedia)
{
    // Only a successful load sets m_path, so the empty document made by the constructor cannot be
    // saved.
    if (m_path.isEmpty())
        return fail(QStringLiteral("no model has been loaded"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Edited UVs sit in the mesh layers until now; without this, write() would put out the old
    // ones.
    m_graph->flush();
    QList<FbxGraphObject*> addedVideos;
    QList<FbxRecord*> addedContents;
    QList<QPair<FbxRecord*, FbxValue>> filledContents;
    if (embedMedia)
        addEmbeddedMedia(path, &addedVideos, &addedContents, &filledContents);
    // Everything is serialised before the undo, and the undo runs before the first return below,
    // so even a failed save leaves the model without the embedded bytes.
    const QByteArray data = m_document->write();
    for (const auto& [content, original] : filledContents)
        content->values().front() = original;
    // Embedding belongs to this one output; the model itself keeps referring to files.
    for (FbxRecord* content : addedContents)
        m_document->removeRecord(content);
    // Last, because an appended Content record may belong to one of these videos and has to be
    // removed while its parent still exists.
    for (FbxGraphObject* video : addedVideos)
        m_graph->removeObject(video);
    if (data.isEmpty())
        return fail(QStringLiteral("the model is too large for FBX version %1").arg(m_document->version()));
    // QSaveFile writes to a temporary file and replaces the target in commit(), so an early return
    // keeps an existing file intact.
    QSaveFile file(path);
    // Unbuffered: commit() flushes a buffer without noticing that the flush failed, and would
    // put a truncated file in place as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open the file for writing: %1").arg(file.errorString()));
    // A short write reports no reason; the next attempt, which writes nothing, does.
    for (qsizetype written = 0; written < data.size();) {
        // A write may accept less than it was offered: if 6 of 10 bytes go out, the next round
        // offers the 4 from offset 6.
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0)
            return fail(QStringLiteral("cannot write the file: %1").arg(file.errorString()));
        written += count;
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write the file: %1").arg(file.errorString()));
    // m_path is not changed: the model still belongs to the path it was loaded from.
    m_errorText.clear();
    return true;
}
