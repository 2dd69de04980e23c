/*
 * Runs the export from loaded models to finished output folders and checks the files, the saved
 * models and the errors. A typical test loads two samples, packs them with PackedRun and gives the
 * sheets to a TextureExportPlan, calling exportPacked, exportCopied and saveModels in that order.
 * Results are then read back through the manifest, a reloaded model, assimp or Blender. Tests of
 * failing runs first make a good export, take a FolderSnapshot of it and expect the same files and
 * bytes after the failure. Two tests use OutputModelWriter without a plan to check the moved UVs
 * corner by corner.
 */
#include "ExportFixture.h"
#include "JobTestScene.h"

#include <AbortException.h>
#include <Error.h>
#include <FileSizeLimit.h>
#include <IAbortCheck.h>
#include <ImageCache.h>
#include <Material.h>
#include <Mesh.h>
#include <OutputModelWriter.h>
#include <PolygonList.h>
#include <Scene.h>
#include <Texture.h>
#include <TextureExportPlan.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace JobTesting;

namespace {

// Tried in this order until two have loaded with textures; the third is a reserve.
const QStringList sampleCandidates{"spider.fbx", "box_orphant_embedded_texture.fbx", "maxPbrMaterial_metalRough.fbx"};

// The lists come in the order of the scene's nodes, so results taken before and after a change can
// be compared by index.
QList<PolygonList*> polygonListsOf(const GraphicsModelFileFbx* model)
{
    QList<PolygonList*> lists;
    for (SceneNode* node : model->scene()->nodes())
        if (const Mesh* mesh = dynamic_cast<const Mesh*>(node))
            lists += mesh->polygonLists();
    return lists;
}

QList<QList<QPolygonF>> uvsOf(const GraphicsModelFileFbx* model)
{
    QList<QList<QPolygonF>> uvs;
    for (const PolygonList* list : polygonListsOf(model))
        uvs.append(list->uvPolygons());
    return uvs;
}

QStringList textureFilesOf(const GraphicsModelFileFbx* model)
{
    QStringList files;
    for (const Texture* texture : model->scene()->textures())
        files.append(texture->fileName(false));
    return files;
}

class ExportPlanTest : public testing::Test
{
protected:
    // The cache is shared by the whole process, so it is emptied before another test begins.
    void TearDown() override { ImageCache::clear(); }

    // Two textured sample models, each in a folder of its own below the temporary folder.
    bool loadTwoSamples()
    {
        for (const QString& name : sampleCandidates) {
            auto sample = std::make_unique<SampleModel>();
            // A rejected sample leaves samples.size() as it was, so the next candidate uses the
            // same folder name and seed. That works because the candidates have different file
            // names. The two accepted samples get seeds 0 and 10.
            if (sample->load(name, folder.filePath("in" + QString::number(samples.size())), quint32(samples.size()) * 10))
                samples.push_back(std::move(sample));
            if (samples.size() == 2)
                return true;
        }
        return false;
    }

    // The pointers still belong to samples and are valid only as long as it keeps its elements.
    QList<GraphicsModelFileFbx*> models() const
    {
        QList<GraphicsModelFileFbx*> list;
        for (const auto& sample : samples)
            list.append(sample->model());
        return list;
    }

    // Differs from errorTextOf in that a call without an error fails the test. The test still goes
    // on, with an empty text.
    QString expectErrorText(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const Error& error) {
            return error.toString();
        }
        ADD_FAILURE() << "no error";
        return QString();
    }

    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: the models are gone by the time their
    // files are removed.
    std::vector<std::unique_ptr<SampleModel>> samples;
};

TEST_F(ExportPlanTest, UnsafeOutputsAreRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(loadTwoSamples());
    const QString inputFolder = QFileInfo(samples[0]->model()->path()).absolutePath();

    // The output folder is the first model's own folder.
    const QString sameFolder = expectErrorText([&]() { TextureExportPlan(ExportSettings{inputFolder}, models()); });
    // Constructing the plan is enough to be refused; no export method has been called yet.
    EXPECT_TRUE(sameFolder.startsWith(samples[0]->model()->path() + ": The output model would replace its source"))
        << sameFolder.toStdString();

    // A source texture inside the textures folder of the output.
    const QString output = folder.filePath("out");
    const QString inside = output + "/textures/source.png";
    QDir().mkpath(output + "/textures");
    ASSERT_TRUE(QFile::copy(textureFilesOf(samples[1]->model()).first(), inside));
    // Only the second model's first texture is moved into the output, so the message has to single
    // out that file.
    samples[1]->model()->scene()->textures().first()->setFileName(inside);
    const QString textureInside = expectErrorText([&]() { TextureExportPlan(ExportSettings{output}, models()); });
    EXPECT_TRUE(textureInside.startsWith(inside + ": The texture lies in the output's textures folder"))
        << textureInside.toStdString();
    // The file placed by the test is the only one there, so the refused plan left nothing of its
    // own behind.
    EXPECT_EQ(filesBelow(output), QStringList({"textures/source.png"}));
}

TEST_F(ExportPlanTest, TwoModelsWithOneFileNameAreRefusedNamingBoth)
{
    // Both copies are called spider.fbx, so in one output folder they would claim the same file.
    SampleModel first;
    SampleModel second;
    ASSERT_TRUE(first.load("spider.fbx", folder.filePath("a"), 1));
    ASSERT_TRUE(second.load("spider.fbx", folder.filePath("b"), 2));
    const QString output = folder.filePath("out");
    const QString text = expectErrorText(
        [&]() { TextureExportPlan(ExportSettings{output}, {first.model(), second.model()}); });
    EXPECT_TRUE(text.contains(first.model()->path()) && text.contains(second.model()->path())) << text.toStdString();
    // The refusal comes before even the output folder is created.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(ExportPlanTest, WritersChangeOnlyTheirOwnModelAndNameLeftoversUnused)
{
    ASSERT_TRUE(loadTwoSamples());
    const PackedRun run(models());
    ASSERT_FALSE(run.sheets.isEmpty());
    QStringList paths;
    QList<QStringList> sheetPaths;
    // sheetPaths[n][i] is the name for texture i of sheet n. The test writes no image there, since
    // the writer is only asked to put these names into the model.
    for (int n = 0; n < run.sheets.size(); ++n) {
        sheetPaths.append(QStringList());
        for (int i = 0; i < run.sheets[n].textures().size(); ++i)
            sheetPaths[n].append(folder.filePath(QStringLiteral("sheet%1-%2.png").arg(n).arg(i)));
        paths += sheetPaths[n];
    }

    // Taken before the writer runs. The sheets hold shapes of both models, so a writer that
    // ignored which model it belongs to would alter these.
    const QList<QList<QPolygonF>> otherUvs = uvsOf(samples[1]->model());
    const QStringList otherTextures = textureFilesOf(samples[1]->model());
    const QList<PolygonList*> ownLists = polygonListsOf(samples[0]->model());
    // The polygon lists are changed in place, so their old UVs have to be copied now for the
    // comparison below.
    QList<QList<QPolygonF>> ownUvs;
    for (const PolygonList* list : ownLists)
        ownUvs.append(list->uvPolygons());

    OutputModelWriter writer(samples[0]->model());
    for (int n = 0; n < run.sheets.size(); ++n) {
        writer.applySheetTextures(run.sheets[n], sheetPaths[n]);
        writer.applySheetUvs(run.sheets[n]);
    }

    EXPECT_EQ(uvsOf(samples[1]->model()), otherUvs);
    EXPECT_EQ(textureFilesOf(samples[1]->model()), otherTextures);
    // Every moved corner lies where the placement of its shape puts it.
    int moved = 0;
    for (const PackedSheet& sheet : run.sheets) {
    for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
        const QList<ShapePlacement> placements = sheet.placementsOf(group);
        for (int k = 0; k < group->shapes().size(); ++k) {
            for (const PolygonRef& ref : group->shapes()[k].polygons()) {
                // The index is -1 for a polygon list of the other model, which this writer must
                // leave alone and which is therefore skipped.
                const int listIndex = int(ownLists.indexOf(ref.polygonList()));
                if (listIndex < 0)
                    continue;
                for (const int index : ref.indices()) {
                    const QPolygonF before = ownUvs[listIndex][index];
                    const QPolygonF after = ref.polygonList()->uvPolygons()[index];
                    ASSERT_EQ(before.size(), after.size());
                    for (int c = 0; c < before.size(); ++c) {
                        const ShapePlacement& p = placements[k];
                        const double u = before[c].x();
                        const double v = before[c].y();
                        // Turns the corner about the origin before scaling and moving it. For
                        // (0.2, 0.4) the pair a, b is (-0.4, 0.2) at 90 degrees, (-0.2, -0.4) at
                        // 180, (0.4, -0.2) at 270 and unchanged at 0.
                        const double a = p.rotation() == 90 ? -v : p.rotation() == 180 ? -u : p.rotation() == 270 ? v : u;
                        const double b = p.rotation() == 90 ? u : p.rotation() == 180 ? -v : p.rotation() == 270 ? -u : v;
                        EXPECT_NEAR(after[c].x(), p.offsetU() + p.scaleU() * a, 1e-5);
                        EXPECT_NEAR(after[c].y(), p.offsetV() + p.scaleV() * b, 1e-5);
                        ++moved;
                    }
                }
            }
        }
    }
    }
    // Without this the loops above would also pass when not a single corner was compared.
    EXPECT_GT(moved, 0);

    // Comes after the last sheet, because only then is it settled which textures no sheet has
    // taken over.
    writer.renameUnusedTextures();
    for (const Texture* texture : samples[0]->model()->scene()->textures()) {
        const QString file = texture->fileName(false);
        EXPECT_TRUE(paths.contains(file) || file == "unused") << file.toStdString();
        // A texture must be listed as used exactly when it carries a sheet path. The cast only
        // serves the lookup; the texture is not changed.
        EXPECT_EQ(writer.usedTextures().contains(const_cast<Texture*>(texture)), paths.contains(file));
    }
}

TEST_F(ExportPlanTest, AModelThatCannotBeSavedNamesItsPathAndTheSystemsReason)
{
    ASSERT_TRUE(loadTwoSamples());
    // A run names the model by its final path, not by the one it is staged under.
    const QString output = folder.filePath("out");
    const PackedRun run(models());
    TextureExportPlan plan(ExportSettings{output, "png", 100, 2, false}, models());
    // Both texture steps run before the size limit is set, so the limit can only affect the saving
    // of the models.
    plan.exportPacked(run.sheets);
    plan.exportCopied(run.input);
    QString text;
    {
        // Files may grow no larger than the run's journal, as on a full disk.
        const FileSizeLimit limit(4096);
        // The limit ends with this block, so the files created further down are not subject to it.
        text = expectErrorText([&]() { plan.saveModels(); });
    }
    EXPECT_EQ(text, output + "/" + QFileInfo(samples[0]->model()->path()).fileName() +
                        ": Failed to save model file: cannot write the file: File too large");

    // A regular file takes the place of a folder, so opening anything below it fails with "Not a
    // directory", whatever rights the user has.
    const QString blocker = folder.filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OutputModelWriter writer(samples[0]->model());
    const QString path = blocker + "/model.fbx";
    EXPECT_EQ(expectErrorText([&]() { writer.save(path, false, blocker); }),
              path + ": Failed to save model file: cannot open the file for writing: Not a directory");
}

// The texture file names that the run's manifest lists.
QStringList writtenTextures(const QString& output)
{
    QStringList names;
    for (const QString& file : ownFiles(output)) {
        // The prefix "textures/" has nine characters, so mid(9) leaves the bare name:
        // "textures/a.png" becomes "a.png".
        if (file.startsWith("textures/"))
            names.append(file.mid(9));
    }
    return names;
}

// Exports the models into the output folder.
void exportRun(const QList<GraphicsModelFileFbx*>& models, const QString& output)
{
    const PackedRun run(models);
    TextureExportPlan plan(ExportSettings{output, "png", 100, 2, false}, models);
    plan.exportPacked(run.sheets);
    plan.exportCopied(run.input);
    plan.saveModels();
    // Checked while the plan still exists, so the manifest has to be complete when saveModels
    // returns and not only once the plan is destroyed. Its texture entries must match the plan's
    // own counts.
    EXPECT_EQ(plan.packedTextureCount() + plan.copiedTextureCount(), writtenTextures(output).size());
}

TEST_F(ExportPlanTest, ExportedModelsLoadAndPointAtWrittenSheetsAndASecondRunReplacesOnlyTheFirst)
{
    ASSERT_TRUE(loadTwoSamples());
    const QString output = folder.filePath("out");
    // A user's file whose name looks like an output.
    const QString photo = output + "/textures/001-photo.jpg";
    QDir().mkpath(output + "/textures");
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(photo).open(QIODevice::WriteOnly);

    exportRun(models(), output);
    const QStringList firstRun = writtenTextures(output);
    EXPECT_FALSE(firstRun.isEmpty());
    for (const auto& sample : samples) {
        const QString saved = output + "/" + QFileInfo(sample->model()->path()).fileName();
        // assimp reads the saved file as a separate program, and exit code 0 means it could load
        // it.
        EXPECT_EQ(runProgram("assimp", {"info", saved}), 0) << saved.toStdString();
        GraphicsModelFileFbx reloaded(nullptr, nullptr);
        ASSERT_TRUE(reloaded.load(saved));
        for (const Texture* texture : reloaded.scene()->textures()) {
            const QString name = QFileInfo(texture->fileName(false)).fileName();
            // Textures that no output file stands for are named "unused", so there is no file to
            // look for.
            if (name == "unused")
                continue;
            EXPECT_TRUE(firstRun.contains(name)) << name.toStdString();
            EXPECT_TRUE(QFileInfo(output + "/textures/" + name).isFile()) << name.toStdString();
        }
        for (const PolygonList* list : polygonListsOf(&reloaded)) {
            const Material* material = list->material();
            // A material counts as packed when its first texture's file name does not start with
            // "u", which leaves out "unused". Lists without a material or textures are left out
            // too.
            const bool packed = material && !material->textures().isEmpty()
                                && !QFileInfo(material->textures().first()->fileName(false)).fileName().startsWith('u');
            if (!packed)
                continue;
            for (const QPolygonF& polygon : list->uvPolygons())
                for (const QPointF& uv : polygon)
                    EXPECT_TRUE(uv.x() >= -1e-6 && uv.x() <= 1 + 1e-6 && uv.y() >= -1e-6 && uv.y() <= 1 + 1e-6);
        }
    }

    // The second run packs only the first model.
    SampleModel again;
    // Loads the first sample again under its old file name, so the second run's model replaces the
    // first run's model of that name.
    ASSERT_TRUE(again.load(QFileInfo(samples[0]->model()->path()).fileName(), folder.filePath("again"), 99));
    exportRun({again.model()}, output);
    // The manifest now describes the second run only. With the user's photo added it must equal
    // the whole folder, so a leftover of the first run, such as the second model's file, would
    // show up as a difference.
    QStringList expected = ownFiles(output);
    expected << "textures/001-photo.jpg";
    expected.sort();
    EXPECT_EQ(filesBelow(output), expected);
    // Hidden folders are listed as well, so a working folder left behind by a run would be
    // noticed.
    EXPECT_EQ(QDir(output).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"textures"}));
}

} // namespace

namespace {

// Aborts from the given poll on.
class AbortAfter : public IAbortCheck
{
public:
    explicit AbortAfter(int polls) : m_polls(polls) {}
    // Counts down before comparing: with 0 the first poll already aborts, with 1 the first passes
    // and the second aborts. Later polls keep aborting.
    int isAborted() const override { return --m_polls < 0 ? 1 : 0; }
    int remaining() const { return m_polls; }

private:
    // Mutable because isAborted is const but has to count.
    mutable int m_polls;
};

// The files below a folder, each with its bytes, to tell that a failed run left them as they were.
struct FolderSnapshot
{
    explicit FolderSnapshot(const QString& folder)
        : folder(folder)
        , files(filesBelow(folder))
    {
        for (const QString& file : files)
            contents.append(contentOf(file));
    }

    // Takes a path relative to the snapshot's folder and, inside this struct, hides the function
    // of the same name that takes a full path.
    QByteArray contentOf(const QString& file) const
    {
        QFile opened(folder + "/" + file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }

    void expectUnchanged() const
    {
        // The lists must agree before contents are compared by index. A failed assertion leaves
        // only this method, not the calling test.
        ASSERT_EQ(filesBelow(folder), files);
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(contentOf(files[i]), contents[i]) << files[i].toStdString();
    }

    QString folder;
    QStringList files;
    QList<QByteArray> contents;
};

TEST_F(ExportPlanTest, AnAbortedRunLeavesThePreviousOutputsAsTheyWere)
{
    ASSERT_TRUE(loadTwoSamples());
    const QString output = folder.filePath("out");
    exportRun(models(), output);
    const FolderSnapshot before(output);

    // A run into another folder counts the polls; the last ones come while models are saved,
    // after the new textures have taken their final names.
    int pollCount = 0;
    {
        SampleModel first;
        SampleModel second;
        ASSERT_TRUE(first.load("spider.fbx", folder.filePath("count/a"), 7));
        ASSERT_TRUE(second.load("box_orphant_embedded_texture.fbx", folder.filePath("count/b"), 8));
        const PackedRun run({first.model(), second.model()});
        // Starts so high that it is not expected to abort. If 12 polls are made, 99988 remain and
        // pollCount becomes 12.
        const AbortAfter counter(100000);
        TextureExportPlan plan(ExportSettings{folder.filePath("count/out"), "png", 100, 2, false},
                               {first.model(), second.model()}, &counter);
        plan.exportPacked(run.sheets);
        plan.exportCopied(run.input);
        plan.saveModels();
        pollCount = 100000 - counter.remaining();
    }
    // Keeps pollCount - 1 at 2 or more, so it is a different case from the 0 and 1 tried below.
    ASSERT_GE(pollCount, 3);
    // The run is stopped at its first poll, at its second and at its last: of 12 polls,
    // AbortAfter(11) lets eleven pass and stops the twelfth. The value 1000 is the control that
    // should run to its end.
    for (const int polls : {0, 1, pollCount - 1, 1000}) {
        SCOPED_TRACE(polls);
        SampleModel first;
        SampleModel second;
        // The poll count is part of the folder name because a sample cannot be copied over the
        // copy of an earlier round.
        ASSERT_TRUE(first.load("spider.fbx", folder.filePath("again%1a").arg(polls), 7));
        ASSERT_TRUE(second.load("box_orphant_embedded_texture.fbx", folder.filePath("again%1b").arg(polls), 8));
        const PackedRun run({first.model(), second.model()});
        const AbortAfter abort(polls);
        try {
            TextureExportPlan plan(ExportSettings{output, "png", 100, 2, false}, {first.model(), second.model()}, &abort);
            plan.exportPacked(run.sheets);
            plan.exportCopied(run.input);
            plan.saveModels();
            // Getting here means that nothing aborted, which is right only for the control value.
            ASSERT_EQ(polls, 1000) << "not aborted";
            // The completed run has replaced the outputs, so comparing with the snapshot no longer
            // applies. This is also why 1000 stands last in the list.
            continue;
        } catch (const AbortException&) {
        }
        // The plan was local to the try block, so its destructor has already run and any clearing
        // up it does is included in the comparison.
        before.expectUnchanged();
    }
}

TEST_F(ExportPlanTest, ASourceTextureThatCannotBeReadEndsTheExportNamingItAndLeavesThePreviousOutputs)
{
    ASSERT_TRUE(loadTwoSamples());
    const QString output = folder.filePath("out");
    exportRun(models(), output);
    const FolderSnapshot before(output);

    SampleModel first;
    SampleModel second;
    ASSERT_TRUE(first.load("spider.fbx", folder.filePath("brokenA"), 7));
    ASSERT_TRUE(second.load("box_orphant_embedded_texture.fbx", folder.filePath("brokenB"), 8));
    const PackedRun run({first.model(), second.model()});
    ASSERT_FALSE(run.sheets.isEmpty());
    // A texture of the last sheet, so that earlier textures are being written when it fails.
    const QString broken = run.sheets.last().groups().last()->textureSet().last().filePath();
    // The file is damaged after packing, so the sheets are complete and the fault is first met
    // when the export reads the pixels.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not an image");
    file.close();
    // An image still held from before the damage could otherwise be used in place of the file.
    ImageCache::clear();
    {
        TextureExportPlan plan(ExportSettings{output, "png", 100, 2, false}, {first.model(), second.model()});
        EXPECT_EQ(expectErrorText([&]() { plan.exportPacked(run.sheets); }),
                  "Failed to read texture " + broken + ": the file is damaged: not a PNG file");
    }
    // Compared after the plan's scope has closed, so the state checked is the one left once the
    // plan is gone.
    before.expectUnchanged();
}

TEST_F(ExportPlanTest, EmbeddedMediaRemovesTheTextureFilesOnceTheModelsCarryThem)
{
    ASSERT_TRUE(loadTwoSamples());
    const QString output = folder.filePath("out");
    const PackedRun run(models());
    // The last setting is true here and false in the other exports; it asks for textures inside
    // the model files.
    TextureExportPlan plan(ExportSettings{output, "png", 100, 2, true}, models());
    plan.exportPacked(run.sheets);
    plan.exportCopied(run.input);
    plan.saveModels();
    EXPECT_TRUE(plan.warnings().isEmpty()) << plan.warnings().join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(output + "/textures"));
    // The first sample has packed textures; the second's texture is not used by its material.
    QByteArray info;
    const QString saved = output + "/" + QFileInfo(samples[0]->model()->path()).fileName();
    ASSERT_EQ(runProgram("assimp", {"info", saved}, &info), 0);
    // assimp prints the number of embedded textures, and the line with a count of zero must not
    // appear.
    EXPECT_FALSE(info.contains("Textures (embed.):  0")) << info.toStdString();
}

} // namespace

namespace {

// Blender as a second, independent reader of the exported model; skipped where it is not installed.
TEST_F(ExportPlanTest, BlenderFindsEveryTextureOfTheExportedModel)
{
    const QString blender = QStandardPaths::findExecutable(QStringLiteral("blender"));
    if (blender.isEmpty())
        GTEST_SKIP() << "blender is not installed";
    ASSERT_TRUE(loadTwoSamples());
    const QString output = folder.filePath("out");
    exportRun(models(), output);
    const QString saved = output + "/" + QFileInfo(samples[0]->model()->path()).fileName();
    // Each image path is printed behind the mark "IMAGE|" so it can be told from Blender's own
    // messages. The path is made absolute and resolved first, since Blender may store it relative
    // to its file.
    const QString script = QStringLiteral("import bpy, os\n"
                                          "bpy.ops.import_scene.fbx(filepath='%1')\n"
                                          "for i in bpy.data.images:\n"
                                          "    if i.filepath:\n"
                                          "        print('IMAGE|' + os.path.realpath(bpy.path.abspath(i.filepath)))\n")
                               .arg(saved);
    QByteArray printed;
    // The exit code option turns a Python exception into code 3, so a failed import is caught
    // here. The factory settings keep the user's own configuration out of the result.
    ASSERT_EQ(runProgram(blender, {"-b", "--factory-startup", "--python-exit-code", "3", "--python-expr", script}, &printed),
              0);
    const QStringList written = writtenTextures(output);
    int images = 0;
    for (const QString& line : QString::fromUtf8(printed).split('\n')) {
        if (!line.startsWith("IMAGE|"))
            continue;
        // Takes everything after the first bar: "IMAGE|/out/textures/a.png" gives
        // "/out/textures/a.png".
        const QString path = line.section('|', 1);
        if (QFileInfo(path).fileName() == "unused")
            continue;
        ++images;
        EXPECT_TRUE(written.contains(QFileInfo(path).fileName())) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }
    // An import that found no images would otherwise pass without a single path being checked.
    EXPECT_GT(images, 0);
}

} // namespace

namespace {

TEST_F(ExportPlanTest, AQuarterTurnMovesUvsAsTheExamplePlacementSays)
{
    ASSERT_TRUE(loadTwoSamples());
    PolygonList* list = polygonListsOf(samples[0]->model()).first();
    const QList<QPolygonF> before = list->uvPolygons();
    // No file a.png is needed, because only UVs are applied and no image is painted. The size
    // matters, as the scale is derived from it.
    auto group = QSharedPointer<TextureSetGroup>::create(TextureSet{TextureSetEntry("Albedo", "a.png", QSize(128, 64))});
    group->addPolygonList(list);
    group->computeShapes();
    ASSERT_FALSE(group->shapes().isEmpty());
    // Offset (0.5, 0) and scale (0.25, 0.5) at 90 degrees on a 256 x 256 sheet.
    QList<HandPlacement> placements;
    // Every shape gets the same placement, so one formula holds for all corners of the polygon
    // list.
    for (int k = 0; k < group->shapes().size(); ++k)
        placements.append({group, k, QSize(128, 64), QPoint(128, 0), 90});
    const PackedSheet sheet = handPackedSheet(placements, {sheetSlot("Albedo", QSize(256, 256), QSize(256, 256))},
                                              QSize(256, 256));
    // After the quarter turn the 128 x 64 texture covers 64 x 128 pixels of the sheet: the scales
    // are 64 / 256 = 0.25 and 128 / 256 = 0.5, and the offset is 128 / 256 = 0.5 across and 0
    // down.
    const ShapePlacement placement = sheet.placementsOf(group).first();
    EXPECT_DOUBLE_EQ(placement.offsetU(), 0.5);
    EXPECT_DOUBLE_EQ(placement.offsetV(), 0.0);
    EXPECT_DOUBLE_EQ(placement.scaleU(), 0.25);
    EXPECT_DOUBLE_EQ(placement.scaleV(), 0.5);

    // Changes the list in place; the copy taken in before keeps the old corners for the
    // comparison.
    OutputModelWriter(samples[0]->model()).applySheetUvs(sheet);
    const QList<QPolygonF> after = list->uvPolygons();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        for (int c = 0; c < before[i].size(); ++c) {
            // (0.2, 0.4) becomes (0.5 - 0.25 * 0.4, 0.5 * 0.2) = (0.4, 0.1).
            EXPECT_NEAR(after[i][c].x(), 0.5 - 0.25 * before[i][c].y(), 1e-5);
            EXPECT_NEAR(after[i][c].y(), 0.5 * before[i][c].x(), 1e-5);
        }
    }
}

} // namespace
