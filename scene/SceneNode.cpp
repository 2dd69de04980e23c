/*
 * Supplies the defaults of the tree: questions about the model file, scene or mesh climb from
 * parent to parent until a class that overrides them answers, and give null past the root. Errors
 * and warnings stay on the node that received them.
 */
#include "SceneNode.h"

#include "GProject.h"
#include "ISceneProject.h"

SceneNode::SceneNode(SceneNode* parent)
    : Property(parent ? parent->Property::project() : nullptr)
    , m_parent(parent)
{
}

SceneNode::SceneNode(GProject* project)
    : Property(project)
{
}

SceneNode::~SceneNode() = default;

void SceneNode::accept(PropertyVisitor&)
{
}

bool SceneNode::valueEquals(const Property&) const
{
    return false;
}

bool SceneNode::isComparable() const
{
    return false;
}

IModelFileEntry* SceneNode::graphicsModelFile() const
{
    return m_parent ? m_parent->graphicsModelFile() : nullptr;
}

Scene* SceneNode::scene() const
{
    return m_parent ? m_parent->scene() : nullptr;
}

Mesh* SceneNode::mesh() const
{
    return m_parent ? m_parent->mesh() : nullptr;
}

bool SceneNode::hasChildErrors() const
{
    return false;
}

ISceneProject* SceneNode::project() const
{
    return dynamic_cast<ISceneProject*>(Property::project());
}

void SceneNode::addError(const QString& message)
{
    m_hasErrors = true;
    // An empty string that is not null is still recorded as a message.
    if (!message.isNull())
        m_errors.append(message);
}

void SceneNode::addWarning(const QString& message)
{
    m_warnings.append(message);
}
