/*
 * Reads the textures connected to an FBX material and offers them under the project's output
 * types. The constructor fills m_textureMap, keyed by the model's own type names, either from a
 * shader implementation or from the material's properties. Lookups by output type go through
 * m_typeMappings to such a key and then into the map, so they find nothing until mappings have
 * been set or added. Adding and removing a texture keep the two in step.
 */
#include "MaterialFbx.h"

#include "ChangeManager.h"
#include "Error.h"
#include "FbxGraph.h"
#include "FbxShaderBinding.h"
#include "ISceneProject.h"
#include "ITextureTypeMapping.h"
#include "SceneFbx.h"
#include "Texture.h"
#include "TextureFbx.h"

#include <algorithm>

namespace {

// Ends the bulk change in its destructor, so the begin and end calls stay paired even when an
// exception leaves the scope. Copying is ruled out because a copy would end it twice.
class BulkNotification
{
public:
    BulkNotification() { ChangeManager::instance()->beginBulk(); }
    ~BulkNotification() { ChangeManager::instance()->endBulk(); }
    BulkNotification(const BulkNotification&) = delete;
    BulkNotification& operator=(const BulkNotification&) = delete;
};

} // namespace

MaterialFbx::MaterialFbx(SceneFbx* parent, FbxGraphObject* material, const QString& name)
    : Material(parent)
    , m_name(name)
    , m_scene(parent)
    , m_fbxMaterial(material)
{
    // The two sources exclude each other: with an implementation, the standard channels are not
    // read, even if its bindings yield no texture.
    if (FbxGraphObject* implementation = parent->fbxGraph()->implementation(material))
        readShaderImplementation(implementation);
    else
        readStandardChannels();
}

QString MaterialFbx::logPrefix() const
{
    const QString parentPrefix = parentNode() ? parentNode()->logPrefix() : QString();
    return parentPrefix + QStringLiteral("Material '") + m_name + QStringLiteral("': ");
}

void MaterialFbx::readStandardChannels()
{
    const QList<QByteArray>& channels = FbxGraph::textureChannels();
    for (const QByteArray& channel : channels)
        readPropertyTexture(QString::fromUtf8(channel), m_fbxMaterial, channel);
    // Physically based materials (3ds Max, Maya Stingray, ...) connect their maps to properties
    // of their own, such as "3dsMax|main|base_color_map".
    QList<QByteArray> otherProperties;
    // Each property is collected once, however many connections it has. Reading it twice would
    // find its key already in the map and report a multiple definition.
    for (const FbxGraph::Connection& connection : m_scene->fbxGraph()->connections()) {
        if (connection.destination == m_fbxMaterial->id() && !connection.property.isEmpty()
            && !channels.contains(connection.property) && !otherProperties.contains(connection.property))
            otherProperties.append(connection.property);
    }
    for (const QByteArray& property : std::as_const(otherProperties))
        readPropertyTexture(QString::fromUtf8(property), m_fbxMaterial, property);
    m_description = QStringLiteral("Shading model: ") + m_scene->fbxGraph()->shadingModel(m_fbxMaterial);
}

void MaterialFbx::readShaderImplementation(FbxGraphObject* implementation)
{
    const FbxGraph* graph = m_scene->fbxGraph();
    const FbxShaderBinding binding(graph, implementation);
    bool maya = false;
    for (const FbxShaderBinding::Entry& entry : binding.entries()) {
        const FbxGraphObject* owner = nullptr;
        QByteArray property = entry.source;
        // A binding entry counts only if its source exists, on the material as a property or on
        // the implementation as a constant; other entries are skipped.
        if (entry.sourceKind == "FbxPropertyEntry" && graph->hasProperty(m_fbxMaterial, entry.source)) {
            owner = m_fbxMaterial;
        } else if (entry.sourceKind == "FbxConstantEntry" && binding.hasConstant(entry.source)) {
            owner = implementation;
            // The prefix serves the lookup on the implementation only. The texture's key stays the
            // plain source name, so it looks the same for both kinds of entry.
            property = "Constants|" + entry.source;
        }
        if (!owner)
            continue;
        readPropertyTexture(QString::fromUtf8(entry.source), owner, property);
        if (entry.source.startsWith("Maya|"))
            maya = true;
    }
    m_description = QStringLiteral("Implementation: %1 %2, %3 %4")
                        .arg(binding.shaderLanguage(), binding.shaderLanguageVersion(), binding.renderApi(),
                             binding.renderApiVersion());
    if (maya)
        m_description += QStringLiteral(" (Maya)");
}

// Stores at most one file texture for a key. Without a connected texture it returns silently;
// several textures or a layered one are recorded as errors on the material.
void MaterialFbx::readPropertyTexture(const QString& key, const FbxGraphObject* owner, const QByteArray& property)
{
    const FbxGraph* graph = m_scene->fbxGraph();
    const QList<FbxGraphObject*> connected = graph->propertySources(
        owner, property,
        {FbxGraphObject::FileTexture, FbxGraphObject::LayeredTexture, FbxGraphObject::ProceduralTexture});
    if (connected.isEmpty())
        return;
    if (connected.size() > 1)
        addError(key + QStringLiteral(": more than one FbxTexture object found"));
    const auto isKind = [](FbxGraphObject::Kind kind) {
        return [kind](const FbxGraphObject* object) { return object->kind() == kind; };
    };
    if (std::any_of(connected.cbegin(), connected.cend(), isKind(FbxGraphObject::LayeredTexture)))
        addError(key + QStringLiteral(": unsupported FbxLayeredTexture"));
    const auto file = std::find_if(connected.cbegin(), connected.cend(), isKind(FbxGraphObject::FileTexture));
    // hasErrors() asks about the material, not this property, so an error recorded for an earlier
    // key also keeps later textures out of the map.
    if (file == connected.cend() || hasErrors())
        return;
    // The first texture stays when two shader entries name the same source.
    if (m_textureMap.contains(key))
        addError(key + QStringLiteral(": multiple texture definitions found"));
    else
        m_textureMap.insert(key, m_scene->findTexture(*file));
}

// One name per mapping, in mapping order; if two original types map to "Albedo", it appears twice.
QList<QString> MaterialFbx::textureTypes() const
{
    QList<QString> types;
    types.reserve(m_typeMappings.size());
    for (const ITextureTypeMapping* mapping : m_typeMappings)
        types.append(mapping->mappedTypeName());
    return types;
}

Texture* MaterialFbx::texture(const QString& type) const
{
    // The first mapping with this output type decides. If its original type has no texture, the
    // answer is null, even if a later mapping with the same output type has one.
    for (const ITextureTypeMapping* mapping : m_typeMappings)
        if (mapping->mappedTypeName() == type)
            return m_textureMap.value(mapping->originalTypeName());
    return nullptr;
}

void MaterialFbx::addTexture(Texture* texture, const QString& originalType)
{
    // Checked before anything changes, so a material outside a project is left untouched by the
    // exception.
    ISceneProject* sceneProject = project();
    if (!sceneProject)
        throw Error(QStringLiteral("Cannot add texture ") + originalType + QStringLiteral(" to material ") + m_name
                        + QStringLiteral(": the model belongs to no project"),
                    QString(), -1);
    // Lives to the end of the function, so creating the mapping and updating the map and the scene
    // fall into one bulk change.
    const BulkNotification bulk;
    ITextureTypeMapping* mapping = sceneProject->findOrAddTextureTypeMapping(originalType);
    m_textureMap.insert(originalType, texture);
    if (mapping) {
        m_typeMappings.append(mapping);
        // Keeps the order independent of when textures were added: "NormalMap" added before
        // "DiffuseColor" still ends up after it. Mappings with equal names keep their relative
        // order.
        std::stable_sort(m_typeMappings.begin(), m_typeMappings.end(),
                         [](const ITextureTypeMapping* a, const ITextureTypeMapping* b) {
                             return a->originalTypeName() < b->originalTypeName();
                         });
    }
    // A texture may serve several types of a material, or several materials, but is listed in the
    // scene once.
    if (!m_scene->textures().contains(texture))
        m_scene->addTexture(texture);
}

void MaterialFbx::removeTexture(const QString& originalType)
{
    Texture* texture = m_textureMap.value(originalType);
    // Refuses both an unknown type and a texture read from the FBX file itself; other textures can
    // be removed. The throw comes before any change.
    if (!texture || dynamic_cast<TextureFbx*>(texture))
        throw Error(QStringLiteral("Cannot remove texture ") + originalType + QStringLiteral(" from material ") + m_name,
                    QString(), -1);
    m_textureMap.remove(originalType);
    for (qsizetype i = 0; i < m_typeMappings.size(); ++i) {
        if (m_typeMappings[i]->originalTypeName() == originalType) {
            // Drops just the pointer: the mapping belongs to the project and may serve other
            // materials. The texture likewise stays in the scene's list.
            m_typeMappings.removeAt(i);
            // Leaving the loop here also matters because removeAt has shifted the later entries
            // down by one.
            break;
        }
    }
}
