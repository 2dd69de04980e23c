#pragma once

#include "Scene.h"

// A scene whose lists the test fills directly.
class TestScene : public Scene
{
public:
    explicit TestScene(SceneNode* parent = nullptr) : Scene(parent) {}
    using Scene::appendMaterial;
    using Scene::appendNode;
};
