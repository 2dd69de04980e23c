/*
 * Builds the document's tree of keyed members and answers questions that span all of its models.
 * Most queries start from modelFiles(), which filters the model list by whether an entry has a
 * scene, and then walk from entry to scene to materials, textures or nodes. Nothing is cached but
 * the poly table, so each answer reflects the models as they are at the call. The two overrides at
 * the end offer the same data through interface types.
 */
#include "Project.h"

#include "AddMember.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "GraphicsModelFile.h"
#include "GraphicsModelFileFbx.h"
#include "Material.h"
#include "OutputSettings.h"
#include "PolyTable.h"
#include "ProjectItemTags.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureFileList.h"
#include "TextureTypeList.h"
#include "TextureTypeMapping.h"

#include <Error.h>
#include <ImageCache.h>

#include <algorithm>

const QString Project::modelFilesKey = QStringLiteral("model_files");
const QString Project::outputSettingsKey = QStringLiteral("output_settings");

// Each member receives the project while it is still being filled, so a member's constructor must
// not look up one that is added after it. The accessors below rely on these keys and types and do
// not test for a missing member.
Project::Project()
    : GProject({})
{
    addMember(this, QStringLiteral("filename"), std::make_unique<PropertyFilename>(this));
    addMember(this, modelFilesKey,
              std::make_unique<PropertyListT<GraphicsModelFile>>(this, false, ProjectItemTags::modelFile));
    addMember(this, QStringLiteral("texture_files"), std::make_unique<TextureFileList>(this));
    addMember(this, QStringLiteral("custom_textures"), std::make_unique<CustomTextureList>(this));
    addMember(this, QStringLiteral("texture_types"), std::make_unique<TextureTypeList>(this));
    addMember(this, outputSettingsKey, std::make_unique<OutputSettings>(this));
}

// Defined here because the header only forward-declares PolyTable, and the unique_ptr needs the
// complete type to delete it.
Project::~Project() = default;

PropertyFilename* Project::filenameProperty() const
{
    return get<PropertyFilename>(QStringLiteral("filename"));
}

PropertyListT<GraphicsModelFile>* Project::modelFileList() const
{
    return get<PropertyListT<GraphicsModelFile>>(modelFilesKey);
}

TextureFileList* Project::textureFileList() const
{
    return get<TextureFileList>(QStringLiteral("texture_files"));
}

CustomTextureList* Project::customTextureList() const
{
    return get<CustomTextureList>(QStringLiteral("custom_textures"));
}

TextureTypeList* Project::textureTypeList() const
{
    return get<TextureTypeList>(QStringLiteral("texture_types"));
}

OutputSettings* Project::outputSettings() const
{
    return get<OutputSettings>(outputSettingsKey);
}

// The result is a separate list of pointers that it does not own; later changes to the model list
// do not show in it. Asking without unloaded entries guarantees that scene() is not null, which
// textureTypeNames() and largestTextureSize() rely on when they dereference it unchecked.
QList<GraphicsModelFile*> Project::modelFiles(bool includeUnloaded) const
{
    QList<GraphicsModelFile*> result;
    const PropertyListT<GraphicsModelFile>* list = modelFileList();
    // The count is read again at every step: a caller may change the list meanwhile.
    for (int i = 0; i < list->count(); ++i) {
        GraphicsModelFile* entry = list->at(i);
        if (includeUnloaded || entry->scene())
            result.append(entry);
    }
    return result;
}

QStringList Project::textureTypeNames() const
{
    QStringList names;
    for (const GraphicsModelFile* entry : modelFiles(false)) {
        for (const Material* material : entry->scene()->materials()) {
            for (const QString& type : material->originalTextureTypes()) {
                // This skips the type for this material only. If one material has a custom texture
                // for a type and another has an ordinary one, the second still adds the name.
                if (dynamic_cast<CustomTextureAdapter*>(material->textureByOriginalType(type)))
                    continue;
                if (!names.contains(type))
                    names.append(type);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

QSize Project::largestTextureSize() const
{
    QSize largest(0, 0);
    qint64 largestArea = 0;
    for (const GraphicsModelFile* entry : modelFiles(false)) {
        for (const Texture* texture : entry->scene()->textures()) {
            try {
                const QSize size = ImageCache::imageSize(texture->fileName(false));
                // Widened before multiplying, because 65536 x 65536 is 2^32 and would overflow an
                // int.
                const qint64 area = qint64(size.width()) * qint64(size.height());
                // Strictly greater, so a 2048 x 1024 texture met first is not replaced by a 1024 x
                // 2048 one.
                if (area > largestArea) {
                    largest = size;
                    largestArea = area;
                }
            } catch (const Error&) {
                // An unreadable texture has no size to offer.
            }
        }
    }
    return largest;
}

// Unloaded entries are asked too, so a model without a scene can still count. A project with no
// models has no errors.
bool Project::hasErrors() const
{
    const QList<GraphicsModelFile*> entries = modelFiles(true);
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const GraphicsModelFile* entry) { return entry->hasErrors(); });
}

QList<Property*> Project::allItems() const
{
    QList<Property*> items;
    for (GraphicsModelFile* entry : modelFiles(true)) {
        items.append(entry);
        // Entries without a scene are listed as well, hence the null test; such an entry
        // contributes only itself.
        if (const Scene* scene = entry->scene()) {
            for (SceneNode* node : scene->nodes())
                items.append(node);
            for (Material* material : scene->materials())
                items.append(material);
        }
    }
    return items;
}

// The project keeps ownership, and the same object is refreshed in place. A pointer from an
// earlier call therefore sees the new contents, and anything read from the table before may be
// outdated after this call.
PolyTable* Project::polyTable()
{
    if (m_polyTable)
        m_polyTable->update();
    else
        m_polyTable = std::make_unique<PolyTable>(this);
    return m_polyTable.get();
}

void Project::removeTemporaryFiles()
{
    GraphicsModelFileFbx::removeEmbeddedMediaFolders();
}

QList<IModelFileEntry*> Project::modelFileEntries(bool includeUnloaded) const
{
    const QList<GraphicsModelFile*> entries = modelFiles(includeUnloaded);
    // A list of derived pointers does not convert to a list of interface pointers, so the range
    // constructor converts element by element.
    return QList<IModelFileEntry*>(entries.cbegin(), entries.cend());
}

ITextureTypeMapping* Project::findOrAddTextureTypeMapping(const QString& originalType)
{
    return textureTypeList()->findOrAddMapping(originalType);
}
