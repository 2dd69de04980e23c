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

#include <functional>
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

// Points the data folder of this process, and with it the account's key, elsewhere while it
// lives: records are then sealed as another account or another computer would seal them.
class OtherDataHome
{
public:
    explicit OtherDataHome(const QString& folder);
    ~OtherDataHome();
    OtherDataHome(const OtherDataHome&) = delete;
    OtherDataHome& operator=(const OtherDataHome&) = delete;

private:
    QByteArray m_previous;
};

QString samplePath(const QString& name);
// The bytes of the file; none when it cannot be read.
QByteArray contentOf(const QString& path);
// Error::toString of what the call throws, "no error" when it throws nothing.
QString errorTextOf(const std::function<void()>& call);
// The files of the last run into the output folder that are still as it wrote them, its manifest
// among them, relative to the folder, sorted.
QStringList ownFiles(const QString& output);
// The regular files below the folder, relative to it, sorted; hidden files included.
QStringList filesBelow(const QString& folder);

} // namespace JobTesting
