#pragma once

#include "FbxDocument.h"
#include "FbxGraph.h"

#include <QFileInfo>
#include <QString>
#include <memory>

// An FBX model file in memory: its document and scene graph, with embedded media extracted
// on load and, when asked, the model's texture files that are images embedded on save. Load and
// save never throw: a failure is a false answer and errorText(), which the caller reports once,
// naming the model it failed on. A texture file that is not an image is left out of the embedded
// media with a warning naming its texture.
class FbxModelFile
{
public:
    FbxModelFile();
    ~FbxModelFile();

    // Keeps the previous document when loading fails.
    bool load(const QString& path);
    bool save(const QString& path, bool embedMedia);

    QString path() const { return m_path; }
    QString errorText() const { return m_errorText; }
    FbxDocument* document() const { return m_document.get(); }
    FbxGraph* graph() const { return m_graph.get(); }
    // Where the embedded media of the last load went; empty when there were none.
    QString mediaFolder() const { return m_mediaFolder; }

    // The bytes of a video's Content record (binary data, or base64 text pieces in ASCII).
    static QByteArray mediaContent(const FbxRecord* content);

    static constexpr qint64 maxEmbeddedFileSize = qint64(1) << 30;
    // Far above real models; a larger file is refused before a byte of it is read, since the
    // document takes several times the file in memory.
    static constexpr qint64 maxModelFileSize = qint64(1) << 30;

private:
    // Answers the folder the media went to, in the extraction area; empty without media.
    QString extractMedia(FbxGraph* graph, const QString& folderName);
    // The file's bytes when it is an image our loader decodes, else empty.
    static QByteArray embeddableImage(const QFileInfo& info);
    // Embeds the texture files that are images; logs a warning naming each texture whose file is not.
    void addEmbeddedMedia(const QString& path, QList<FbxGraphObject*>* addedVideos,
                          QList<FbxRecord*>* addedContents, QList<QPair<FbxRecord*, FbxValue>>* filledContents);
    bool fail(const QString& message);

    std::unique_ptr<FbxDocument> m_document;
    std::unique_ptr<FbxGraph> m_graph;
    QString m_path;
    QString m_errorText;
    QString m_mediaFolder;
};
