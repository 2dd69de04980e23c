/*
 * Supplies empty hooks for the view to call and refuses drags that enter the scene.
 */
#include "EditorScene.h"

#include <QGraphicsSceneDragDropEvent>

EditorScene::EditorScene() : QGraphicsScene(nullptr) {}

void EditorScene::viewResized(const QSize&) {}

void EditorScene::viewEntered() {}

void EditorScene::viewLeft() {}

void EditorScene::scaleFactorChanged(float) {}

void EditorScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    QGraphicsScene::dragEnterEvent(event);
    // The base handler accepts the event, so the refusal must follow it.
    event->ignore();
}
