#pragma once

#include "FbxFixture.h"
#include "Project.h"

#include <QJsonObject>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

class GraphicsModelFile;

// A fresh project in a temporary folder, into which the tests write models and images.
struct ProjectInFolder
{
    QTemporaryDir dir;
    ProjectPtr project = ProjectPtr::create();

    // Saves the fixture under the name, loads it into a new entry and appends the entry to the
    // model list without undo; the entry is null when the load fails.
    GraphicsModelFile* addModel(const FbxFixture& fixture, const QString& fileName);
    GraphicsModelFile* addModelFile(const QString& path);
    // A filled image of the size at the path below the folder, its folders made; answers the path.
    QString writeImage(const QString& relativePath, QSize size) const;
    QString path(const QString& relativePath) const { return dir.filePath(relativePath); }
    QStringList undoTexts() const;
};

// The usage events delivered while it lives, statistics switched on.
class EventSink
{
public:
    EventSink();
    ~EventSink();
    struct Event
    {
        QString name;
        QJsonObject properties;
    };
    QList<Event> events;
};

// A node with a one-square mesh (UV set "UVMap") drawn with the material; answers the node.
qint64 addSquareNode(FbxFixture& fixture, const QByteArray& name, qint64 material);
