/*
 * Implements the helpers shared by the project tests: a temporary project to fill with models and
 * images, a recorder of metrics events and a textured square for FbxFixture. addModel saves the
 * fixture and goes on through addModelFile, so generated and copied models are loaded the same
 * way.
 */
#include "ProjectTestSupport.h"

#include "GraphicsModelFile.h"
#include "PropertyListT.h"

#include <Metrics.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUndoStack>

GraphicsModelFile* ProjectInFolder::addModel(const FbxFixture& fixture, const QString& fileName)
{
    return addModelFile(fixture.save(dir.path(), fileName));
}

GraphicsModelFile* ProjectInFolder::addModelFile(const QString& path)
{
    auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
    // Loading comes before appending, so a failed entry is released here and the project's list
    // stays unchanged.
    if (!entry->load(path))
        return nullptr;
    project->modelFileList()->appendSharedNoUndo(entry);
    return entry.data();
}

QString ProjectInFolder::writeImage(const QString& relativePath, QSize size) const
{
    const QString file = dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(file);
    return file;
}

QStringList ProjectInFolder::undoTexts() const
{
    QStringList texts;
    const QUndoStack* stack = project->undoStack();
    for (int i = 0; i < stack->count(); ++i)
        texts.append(stack->text(i));
    return texts;
}

EventSink::EventSink()
{
    Metrics::initialize();
    Metrics::instance()->setTrackingEnabled(true);
    Metrics::setSubmitObserver([this](const QString& name, const QJsonObject& properties) {
        events.append({name, properties});
    });
}

EventSink::~EventSink()
{
    // The observer captured this sink, so it must be cleared before the sink is gone.
    Metrics::setSubmitObserver({});
    Metrics::shutdown();
}

qint64 addSquareNode(FbxFixture& fixture, const QByteArray& name, qint64 material)
{
    // The UV indices 0 to 3 give the four corners (0,0), (1,0), (1,1) and (0,1).
    const qint64 mesh = fixture.addMesh({{0, 1, 3, 2}}, {FbxFixture::uvLayer("UVMap", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3})},
                                        {FbxFixture::materialLayer("AllSame", {0})});
    return fixture.addNode(name, 0, mesh, {material});
}
