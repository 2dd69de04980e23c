#pragma once

#include <ITextureTypeMapping.h>
#include <Material.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace SceneTesting {

// Maps each material's texture types to themselves, as a project whose type mappings nobody
// changed does; the mappings live as long as this object.
class OwnTypeMappings
{
public:
    // Whether any of the materials has a texture type.
    bool apply(const QList<Material*>& materials)
    {
        bool textured = false;
        for (Material* material : materials) {
            QList<ITextureTypeMapping*> mappings;
            for (const QString& type : material->originalTextureTypes()) {
                m_mappings.push_back(std::make_unique<OwnTypeMapping>(type));
                mappings.append(m_mappings.back().get());
            }
            material->setTypeMappings(mappings);
            textured = textured || !mappings.isEmpty();
        }
        return textured;
    }

private:
    class OwnTypeMapping : public ITextureTypeMapping
    {
    public:
        explicit OwnTypeMapping(const QString& type) : m_type(type) {}
        QString mappedTypeName() const override { return m_type; }
        QString originalTypeName() const override { return m_type; }

    private:
        QString m_type;
    };

    std::vector<std::unique_ptr<OwnTypeMapping>> m_mappings;
};

} // namespace SceneTesting
