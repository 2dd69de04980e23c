#pragma once

#include <QGraphicsScene>

class QGraphicsSceneDragDropEvent;

// Base of the scenes an EditorGraphicsView shows: the view calls the hooks below, all empty
// here. Drags entering the view are never accepted, so the enclosing window can take a drop.
class EditorScene : public QGraphicsScene
{
    Q_OBJECT
public:
    EditorScene();

    virtual void viewResized(const QSize& size);
    virtual void viewEntered();
    virtual void viewLeft();

public slots:
    virtual void scaleFactorChanged(float factor);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
};
