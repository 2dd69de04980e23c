#include "TextureFileList.h"

#include "FolderWalk.h"
#include "GraphicsModelFile.h"
#include "Project.h"
#include "ProjectItemTags.h"
#include "Scene.h"
#include "Texture.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Key -> mapping over the list; of several mappings of one key the last one wins.
QHash<QString, TextureFileMapping*> mappingsByKey(const TextureFileList& list)
{
    QHash<QString, TextureFileMapping*> byKey;
    for (int i = 0; i < list.count(); ++i) {
        TextureFileMapping* mapping = list.at(i);
        byKey.insert(mapping->key(), mapping);
    }
    return byKey;
}

} // namespace

TextureFileList::TextureFileList(Project* project)
    : PropertyListT<TextureFileMapping>(project, false, ProjectItemTags::textureFile)
    , m_project(project)
{
}

TextureFileList::~TextureFileList() = default;

void TextureFileList::linkModelTextures(GraphicsModelFile* modelFile)
{
    QHash<QString, TextureFileMapping*> byKey = mappingsByKey(*this);
    const QList<Texture*> textures = modelFile->scene()->textures();
    // One walk finds every missing file: a large tree is read once, not once per texture.
    QStringList missing;
    QSet<QString> newKeys;
    for (const Texture* texture : textures) {
        const QString key = texture->mappingKey();
        if (byKey.contains(key) || newKeys.contains(key))
            continue;
        newKeys.insert(key);
        const QString stored = texture->originalFileName();
        if (!QFileInfo::exists(stored))
            missing.append(QFileInfo(stored).fileName());
    }
    const QHash<QString, QString> found = searchTextureFiles(modelFile, missing);
    for (Texture* texture : textures) {
        const QString key = texture->mappingKey();
        if (!byKey.contains(key)) {
            auto mapping = QSharedPointer<TextureFileMapping>::create(m_project, key);
            const QString stored = texture->originalFileName();
            if (!QFileInfo::exists(stored))
                mapping->setMappedFileName(found.value(QFileInfo(stored).fileName()));
            appendShared(mapping, QStringLiteral("add texture file"));
            byKey.insert(key, mapping.data());
        }
        texture->setFileMapping(byKey.value(key));
    }
}

QString TextureFileList::searchTextureFile(const GraphicsModelFile* modelFile, const QString& fileName)
{
    return searchTextureFiles(modelFile, {fileName}).value(fileName);
}

QHash<QString, QString> TextureFileList::searchTextureFiles(const GraphicsModelFile* modelFile,
                                                           const QStringList& fileNames)
{
    QSet<QString> wanted;
    // "." and ".." would name a folder, never a texture.
    for (const QString& name : fileNames)
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            wanted.insert(name);
    QHash<QString, QString> found;
    if (wanted.isEmpty())
        return found;
    const QString modelFolder = QFileInfo(modelFile->fileName(false)).absolutePath();
    QStringList start{modelFolder};
    start += FolderWalk::subfolders(modelFolder + QStringLiteral("/.."),
                                    {QStringLiteral("*tex*"), QStringLiteral("*Tex*"), QStringLiteral("*material*")});
    FolderWalk walk(start);
    for (QString folder = walk.next(); !folder.isNull() && !wanted.isEmpty(); folder = walk.next()) {
        const QStringList entries = QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& entry : entries) {
            const QString candidate = folder + QLatin1Char('/') + entry;
            // A dangling link is listed but is no file.
            if (wanted.contains(entry) && QFileInfo::exists(candidate)) {
                found.insert(entry, QDir::cleanPath(QFileInfo(candidate).absoluteFilePath()));
                wanted.remove(entry);
            }
        }
        walk.enqueueSubfolders(folder);
    }
    return found;
}

QMultiHash<TextureFileMapping*, GraphicsModelFile*> TextureFileList::usedMappings(Project* project) const
{
    const QHash<QString, TextureFileMapping*> byKey = mappingsByKey(*this);
    QMultiHash<TextureFileMapping*, GraphicsModelFile*> used;
    for (GraphicsModelFile* modelFile : project->modelFiles(false)) {
        for (const Texture* texture : modelFile->scene()->textures()) {
            TextureFileMapping* mapping = byKey.value(texture->mappingKey());
            if (mapping && !used.contains(mapping, modelFile))
                used.insert(mapping, modelFile);
        }
    }
    return used;
}

void TextureFileList::removeUnused(Project* project, const QString& undoText)
{
    const QMultiHash<TextureFileMapping*, GraphicsModelFile*> used = usedMappings(project);
    QSet<QString> unloadedModels;
    for (const GraphicsModelFile* modelFile : project->modelFiles(true))
        if (!modelFile->scene())
            unloadedModels.insert(modelFile->fileName(false));
    for (int i = count() - 1; i >= 0; --i) {
        TextureFileMapping* mapping = at(i);
        const bool keep = !mapping->key().isEmpty()
            && (used.contains(mapping) || unloadedModels.contains(mapping->modelFileName()));
        if (keep)
            continue;
        if (undoText.isEmpty())
            removeAtNoUndo(i);
        else
            removeAt(i, undoText);
    }
}

void TextureFileList::relinkMissingTextures(Project* project, const QString& folder)
{
    QHash<QString, QString> files;
    FolderWalk walk({folder});
    for (QString current = walk.next(); !current.isNull(); current = walk.next()) {
        const QDir dir(current);
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Unsorted))
            files.insert(file.fileName(), file.absoluteFilePath());
        walk.enqueueSubfolders(current, true);
    }
    for (GraphicsModelFile* modelFile : project->modelFiles(false)) {
        for (const Texture* texture : modelFile->scene()->textures()) {
            auto* mapping = dynamic_cast<TextureFileMapping*>(texture->fileMapping());
            if (!mapping || QFileInfo::exists(texture->fileName(false)))
                continue;
            const QString found = files.value(texture->fileName(true));
            if (!found.isEmpty())
                mapping->setMappedFileName(found);
        }
    }
}
