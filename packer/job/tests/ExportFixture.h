#pragma once

#include "OwnTypeMappings.h"

#include <ExportSettings.h>
#include <GraphicsModelFileFbx.h>
#include <PackedSheet.h>
#include <PackerInput.h>
#include <TextureSetGroupTable.h>

#include <QDir>
#include <QList>
#include <QString>

#include <memory>

namespace JobTesting {

// An Assimp sample model copied into a folder of its own, its textures pointed at generated
// images beside it, each material's types mapped to themselves.
class SampleModel
{
public:
    // False when the sample does not load or has no texture. The copy takes the sample's name
    // unless another is given.
    bool load(const QString& sampleName, const QString& folder, quint32 seed, const QString& copyName = QString());
    GraphicsModelFileFbx* model() const { return m_model.get(); }

private:
    std::unique_ptr<GraphicsModelFileFbx> m_model;
    SceneTesting::OwnTypeMappings m_typeMappings;
};

// The analysis and packing of a run over the models, as the job does it.
class PackedRun
{
public:
    explicit PackedRun(const QList<GraphicsModelFileFbx*>& models);

    PackerInput input;
    QList<PackedSheet> sheets;

private:
    TextureSetGroupTable m_table;
};

QString samplePath(const QString& name);
// The regular files below the folder, relative to it, sorted; hidden files included.
QStringList filesBelow(const QString& folder);

} // namespace JobTesting
