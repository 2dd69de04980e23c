#pragma once

#include "Property.h"

#include <QList>
#include <QString>

class GProject;
class IModelFileEntry;
class ISceneProject;
class Mesh;
class Scene;

// A node of a loaded model's tree. Every node records the model file's problems that concern
// it: errors mark it faulty, warnings record what an adapter repaired. The lists hold bare
// messages; Logger adds the node's prefix when a message is logged.
class SceneNode : public Property
{
public:
    explicit SceneNode(SceneNode* parent);
    // A root node, given the project directly.
    explicit SceneNode(GProject* project);
    ~SceneNode() override;

    void accept(PropertyVisitor& visitor) override;
    bool valueEquals(const Property& other) const override;
    bool isComparable() const override;

    virtual QString logPrefix() const = 0;
    virtual SceneNode* parentNode() const { return m_parent; }
    virtual IModelFileEntry* graphicsModelFile() const;
    virtual Scene* scene() const;
    virtual Mesh* mesh() const;
    virtual bool hasChildErrors() const;

    // The project as the scene sees it; null when the node has none or it offers no scene services.
    ISceneProject* project() const;

    bool hasErrors() const { return m_hasErrors; }
    QList<QString> errors() const { return m_errors; }
    QList<QString> warnings() const { return m_warnings; }
    // A null message only sets the error flag.
    void addError(const QString& message);
    void addWarning(const QString& message);

private:
    SceneNode* m_parent = nullptr;
    bool m_hasErrors = false;
    QList<QString> m_errors;
    QList<QString> m_warnings;
};
