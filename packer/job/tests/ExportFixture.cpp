/*
 * Prepares models and packed sheets for export tests and reads back what an export left on disk.
 * SampleModel copies a model and gives it generated textures, PackedRun turns such models into
 * packer input and sheets, and the free functions list files, read them or turn a thrown Error
 * into text. A PackedRun is built from models that already carry their final texture paths, so
 * SampleModel::load has to come first.
 */
#include "ExportFixture.h"

#include "JobTestScene.h"

#include <AccountKey.h>
#include <Error.h>
#include <Material.h>
#include <MaterialTextureSet.h>
#include <Mesh.h>
#include <PolygonList.h>
#include <RunManifest.h>
#include <RunRecords.h>
#include <Scene.h>
#include <ShapePacker.h>
#include <Texture.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace JobTesting {

bool SampleModel::load(const QString& sampleName, const QString& folder, quint32 seed, const QString& copyName)
{
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(copyName.isEmpty() ? sampleName : copyName);
    // QFile::copy does not overwrite, so loading the same sample twice into one folder fails
    // unless the second copy gets another name.
    if (!QFile::copy(samplePath(sampleName), copy))
        return false;
    m_model = std::make_unique<GraphicsModelFileFbx>(nullptr, nullptr);
    if (!m_model->load(copy) || !m_model->scene())
        return false;
    // The result is only returned at the end: an untextured sample yields false although its model
    // is loaded.
    const bool textured = m_typeMappings.apply(m_model->scene()->materials());
    const QList<Texture*> textures = m_model->scene()->textures();
    for (int i = 0; i < textures.size(); ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("source-%1.png").arg(i));
        // Each texture gets its own noise: seed 10 with three textures uses 10, 11 and 12.
        if (!noiseImage(QSize(64, 64), seed + quint32(i)).save(file))
            return false;
        textures[i]->setFileName(file);
    }
    return textured;
}

PackedRun::PackedRun(const QList<GraphicsModelFileFbx*>& models)
{
    for (GraphicsModelFileFbx* model : models) {
        for (SceneNode* node : model->scene()->nodes()) {
            if (const Mesh* mesh = dynamic_cast<const Mesh*>(node)) {
                for (PolygonList* list : mesh->polygonLists())
                    m_table.addPolygonList(list);
            }
        }
    }
    // Shapes are computed once, after the polygon lists of all models are in the table, so one run
    // can pack several models together.
    m_table.computeShapes();
    input = buildPackerInput(buildMaterialTextureSets(m_table));
    ShapePacker packer(512, 2, QStringLiteral("POT"), nullptr, 1);
    sheets = packer.pack(input);
}

OtherDataHome::OtherDataHome(const QString& folder)
    : m_previous(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
}

OtherDataHome::~OtherDataHome()
{
    qputenv("XDG_DATA_HOME", m_previous);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString errorTextOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.toString();
    }
    return QStringLiteral("no error");
}

QString samplePath(const QString& name)
{
    return QStringLiteral("/usr/share/assimp/models/FBX/") + name;
}

QStringList ownFiles(const QString& output)
{
    QStringList files;
    for (const RunManifest::Entry& entry : RunManifest(output, RunRecords(AccountKey::ofThisAccount())).ownFiles())
        files.append(entry.file);
    files.sort();
    return files;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order, so sorting is what lets two listings be compared directly.
    files.sort();
    return files;
}

} // namespace JobTesting
