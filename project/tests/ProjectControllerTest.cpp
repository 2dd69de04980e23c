/*
 * Drives ProjectController through whole operations on files in temporary folders: adding models,
 * expanding folders, removing a selection, opening and saving. Failures come back as exceptions
 * whose text thrownMessage returns, and the tests compare that text as well as the project left
 * behind, since a call that throws can still have added some of its files. ControllerInFolder
 * gives a test its folder, controller and new project; modelWithTextures builds the FBX content.
 * An EventSink created before a call collects the usage events sent during it.
 */
#include "ChangeManager.h"
#include "CustomTextureList.h"
#include "FileSizeLimit.h"
#include "GraphicsModelFile.h"
#include "ItemSelectionModel.h"
#include "OutputSettings.h"
#include "ProjectController.h"
#include "ProjectFileFormat.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "PropertyListT.h"
#include "TestFifo.h"
#include "TextureFileList.h"
#include "ThrownMessage.h"

#include <Error.h>
#include <FileTools.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>

namespace {

// A model with one material whose diffuse texture refers to each of the given files.
FbxFixture modelWithTextures(const QList<QByteArray>& files)
{
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    // The file at index i is connected to channel i, so {"a.png", "b.png"} gives a DiffuseColor
    // and a NormalMap texture. With four channels, callers may pass at most four files.
    const QList<QByteArray> channels{"DiffuseColor", "NormalMap", "EmissiveColor", "SpecularColor"};
    for (int i = 0; i < files.size(); ++i)
        fixture.connectToProperty(fixture.addTexture("t" + QByteArray::number(i), files[i]), material, channels[i]);
    addSquareNode(fixture, "Node", material);
    return fixture;
}

QStringList fileNames(const QList<GraphicsModelFile*>& entries)
{
    QStringList names;
    for (const GraphicsModelFile* entry : entries)
        names.append(entry->fileName(true));
    return names;
}

QList<EventSink::Event> eventsNamed(const EventSink& sink, const QString& name)
{
    QList<EventSink::Event> found;
    for (const EventSink::Event& event : sink.events)
        if (event.name == name)
            found.append(event);
    return found;
}

// The order of the members matters: project is made by controller, so controller must be declared
// before it, and dir comes first so that the folder outlives both.
struct ControllerInFolder
{
    QTemporaryDir dir;
    ProjectController controller;
    ProjectPtr project = controller.newProject();

    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Makes the missing folders of the path first and returns the path of the saved model, ready
    // for addModelFiles. Without a fixture the model has a material but no textures.
    QString saveModel(const QString& relative, const FbxFixture& fixture = modelWithTextures({})) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        return fixture.save(QFileInfo(path(relative)).absolutePath(), QFileInfo(relative).fileName());
    }
    // One byte of content makes a file that exists but is no model: with the suffix fbx it is
    // found and then fails to load.
    void touch(const QString& relative) const { FileTools::writeFile(path(relative), "x"); }
};

TEST(ProjectControllerTest, AddingModelFilesReportsWhatCouldNotBeAdded)
{
    const QString failed = QStringLiteral("Failed to add following files:\n\n");
    const QString onlyFbx = QStringLiteral("\n\n(Only FBX model files supported)");
    const struct {
        const char* name;
        QStringList paths; // relative to the folder
        QStringList added;
        QString error; // %1 is the folder; empty for none
    } cases[] = {
        {"folder and sub-folders; images skipped", {"art"}, {"chair.fbx", "TABLE.FBX"}, ""},
        {"FBX and a model of another format", {"chair.fbx", "table.obj"}, {"chair.fbx"},
         failed + "%1/table.obj" + onlyFbx},
        {"missing FBX", {"missing.fbx", "chair.fbx"}, {"chair.fbx"}, failed + "%1/missing.fbx: File not found"},
        {"not a model at all", {"notes.txt", "image.png"}, {}, ""},
        {"one file twice", {"chair.fbx", "chair.fbx"}, {"chair.fbx", "chair.fbx"}, ""},
        {"suffix in capitals", {"art/sub/TABLE.FBX"}, {"TABLE.FBX"}, ""},
    };
    // Each case gets a new folder with the same files, so that what one case adds cannot reach the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerInFolder f;
        f.saveModel("chair.fbx");
        f.saveModel("art/chair.fbx");
        f.saveModel("art/sub/TABLE.FBX");
        f.touch("art/image.png");
        f.touch("table.obj");
        f.touch("notes.txt");
        f.touch("image.png");
        QStringList paths;
        for (const QString& relative : c.paths)
            paths.append(f.path(relative));
        // With an error expected, the call throws and its return value is lost; the files that
        // could be added are then read from the project below.
        if (c.error.isEmpty()) {
            EXPECT_EQ(fileNames(f.controller.addModelFiles(paths)), c.added);
        } else {
            EXPECT_EQ(thrownMessage([&] { f.controller.addModelFiles(paths); }), c.error.arg(f.dir.path()));
        }
        EXPECT_EQ(fileNames(f.project->modelFiles(true)), c.added);
        EXPECT_EQ(f.project->undoStack()->count() == 0, c.added.isEmpty());
    }
}

TEST(ProjectControllerTest, EachFileThatCannotBeAddedIsListedWithItsReason)
{
    ControllerInFolder f;
    f.saveModel("chair.fbx");
    f.touch("broken.fbx");
    // Opening a pipe for reading waits for a writer, so an importer that opened it like a plain
    // file would hang here.
    const TestFifo fifo(f.path("pipe.fbx"));
    ASSERT_TRUE(fifo.created());
    const QString error = thrownMessage([&] {
        f.controller.addModelFiles({f.path("missing.fbx"), f.path("broken.fbx"), f.path("pipe.fbx"), f.path("chair.fbx")});
    });
    // The reasons stand in the order of the paths passed, one line each. The closing hint on
    // supported formats is absent, since all four names end in fbx.
    EXPECT_EQ(error.toStdString(), QStringLiteral("Failed to add following files:\n\n"
                                                  "%1/missing.fbx: File not found\n"
                                                  "%1/broken.fbx: Malformed ASCII FBX data in line 1: expected a record name\n"
                                                  "%1/pipe.fbx: cannot open the file for reading: is a pipe (FIFO), not a regular file")
                                       .arg(f.dir.path())
                                       .toStdString());
    EXPECT_EQ(fileNames(f.project->modelFiles(true)), QStringList({"chair.fbx"}));
}

TEST(ProjectControllerTest, AFullProjectTakesNoFurtherModel)
{
    ControllerInFolder f;
    // One notice for all: the selection model looks over every item at each.
    ChangeManager::instance()->beginBulk();
    // Counts from 1, so it adds 9999 entries and stops one below the maximum of 10000: "last"
    // takes the free place and "refused" is the first too many.
    for (int i = 1; i < ProjectFileFormat::maxModelFiles; ++i)
        f.project->modelFileList()->appendNoUndo(new GraphicsModelFile(f.project.data()));
    ChangeManager::instance()->endBulk();
    const QString last = f.saveModel("last.fbx");
    const QString refused = f.saveModel("refused.fbx");
    EXPECT_EQ(thrownMessage([&] { f.controller.addModelFiles({last, refused}); }),
              QStringLiteral("Failed to add following files:\n\n%1: a project holds at most 10000 model files").arg(refused));
    EXPECT_EQ(f.project->modelFileList()->count(), ProjectFileFormat::maxModelFiles);
    EXPECT_EQ(f.project->modelFileList()->at(ProjectFileFormat::maxModelFiles - 1)->fileName(false), last);
}

TEST(ProjectControllerTest, EveryOtherModelSuffixIsNamedInTheError)
{
    const QStringList suffixes{
        "gltf",  "obj",    "blend",  "dae",  "3dmf",   "3dm",    "3mf",  "3ds",  "abc",   "ac",   "amf",  "an8",
        "aoi",   "asm",    "b3d",    "block", "bmd3",  "bdl4",   "brres", "bfres", "c4d", "cal3d", "ccp4", "cfl",
        "cob",   "core3d", "ctm",    "dff",  "dpm",    "dts",    "egg",  "fact", "g",     "glb",  "glm",  "io",
        "iob",   "jas",    "jmesh",  "ldr",  "lwo",    "lws",    "lxf",  "lxo",  "m3d",   "ma",   "max",  "mb",
        "mpd",   "md2",    "md3",    "md5",  "mdx",    "mesh",   "mm3d", "mpo",  "mrc",   "nif",  "off",  "ogex",
        "ply",   "prc",    "prt",    "pov",  "r3d",    "rwx",    "sia",  "sib",  "skp",   "sldasm", "sldprt", "smd",
        "u3d",   "usd",    "usda",   "usdc", "usdz",   "vim",    "vrml97", "vue", "vwx",  "wings", "w3d", "x",
        "x3d",   "z3d",    "zbmx"};
    ASSERT_EQ(suffixes.size(), 87);
    EXPECT_EQ(ProjectController::otherModelSuffixes(), suffixes);
    ControllerInFolder f;
    QStringList files;
    for (int i = 0; i < suffixes.size(); ++i) {
        // Every other one in capitals: the comparison is made after lower-casing.
        const QString name = QStringLiteral("m%1.%2").arg(i).arg(i % 2 ? suffixes[i].toUpper() : suffixes[i]);
        f.touch(name);
        files.append(f.path(name));
    }
    // Neither may be listed: an image is passed over, and in "m.fbx.bak" it is the last suffix
    // that counts, which is no model's.
    f.touch("m.png");
    f.touch("m.fbx.bak");
    EventSink sink;
    const QString error = thrownMessage([&] { f.controller.addModelFiles({f.dir.path()}); });
    const QString head = QStringLiteral("Failed to add following files:\n\n");
    const QString tail = QStringLiteral("\n\n(Only FBX model files supported)");
    ASSERT_TRUE(error.startsWith(head) && error.endsWith(tail)) << error.toStdString();
    const QStringList listed = error.mid(head.size(), error.size() - head.size() - tail.size()).split('\n');
    // Compared as sets, because the order in which a folder lists its files is not fixed.
    EXPECT_EQ(QSet<QString>(listed.cbegin(), listed.cend()), QSet<QString>(files.cbegin(), files.cend()));
    QSet<QString> types;
    for (const EventSink::Event& event : eventsNamed(sink, "model file dropped"))
        types.insert(event.properties.value("type").toString());
    // The types are in lower case even for "m1.OBJ", and no type for the image or the backup file
    // may be among them.
    EXPECT_EQ(types, QSet<QString>(suffixes.cbegin(), suffixes.cend()));
}

TEST(ProjectControllerTest, UsageEventsDescribeEachFile)
{
    ControllerInFolder f;
    QImage(4, 4, QImage::Format_RGB32).save(f.path("a.png"));
    QImage(4, 4, QImage::Format_RGB32).save(f.path("b.png"));
    // Two of the three textures exist, and the event reports 70: two thirds, 66.7 percent, rounded
    // to tens.
    f.saveModel("three.fbx", modelWithTextures({"a.png", "b.png", "gone.png"}));
    f.saveModel("none.fbx", modelWithTextures({}));
    f.touch("broken.fbx");
    f.touch("chair.OBJ");
    EventSink sink;
    // The call throws because of the last two files; the message is of no interest here, and
    // catching it lets the test go on to the events.
    thrownMessage([&] {
        f.controller.addModelFiles({f.path("three.fbx"), f.path("none.fbx"), f.path("broken.fbx"), f.path("chair.OBJ")});
    });
    QStringList dropped;
    for (const EventSink::Event& event : eventsNamed(sink, "model file dropped"))
        dropped.append(event.properties.value("type").toString());
    EXPECT_EQ(dropped, QStringList({"fbx", "fbx", "fbx", "obj"})) << "sent before any load";
    EXPECT_EQ(sink.events.first().name, QStringLiteral("model file dropped"));
    const QList<EventSink::Event> added = eventsNamed(sink, "model file added");
    // One event for each FBX file, the failed load included, but none for the OBJ file, which is
    // refused for its suffix.
    ASSERT_EQ(added.size(), 3);
    // A model without textures counts as complete with 100; one that did not load has 0.
    const struct {
        const char* error;
        int ratio;
    } expected[] = {{"none", 70}, {"none", 100}, {"load error", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(added[i].properties.value("error").toString(), expected[i].error);
        EXPECT_EQ(added[i].properties.value("found texture ratio").toInt(), expected[i].ratio);
        EXPECT_TRUE(added[i].properties.value("found texture ratio").isDouble());
    }
}

TEST(ProjectControllerTest, FolderExpansionGoesLevelByLevelAndEndsLinkCycles)
{
    ControllerInFolder f;
    f.touch("top.fbx");
    QDir().mkpath(f.path("a/b/c"));
    f.touch("a/one.fbx");
    f.touch("a/b/two.fbx");
    f.touch("a/b/c/three.fbx");
    f.touch("a/.hidden.fbx");
    // Closes a cycle: "up", inside a/b/c, leads back to "a". A walk that did not remember the
    // folders it has seen would go round again and again.
    ASSERT_TRUE(QFile::link(f.path("a"), f.path("a/b/c/up")));
    // A second name for a/b on the same level, so that its files could turn up twice.
    ASSERT_TRUE(QFile::link(f.path("a/b"), f.path("a/sideways")));
    const QStringList files = ProjectController::collectFiles({f.path("a"), f.path("top.fbx"), f.path("missing.fbx")});
    // Five: the two paths given as files and the three models in the tree. The hidden file is left
    // out and no model appears under two names.
    ASSERT_EQ(files.size(), 5) << files.join('\n').toStdString();
    // Paths that are not folders come first, in the order given. The missing file is kept, so that
    // adding it can report the error.
    EXPECT_EQ(files.mid(0, 2), QStringList({f.path("top.fbx"), f.path("missing.fbx")}));
    EXPECT_EQ(files[2], f.path("a/one.fbx"));
    EXPECT_TRUE(files[3] == f.path("a/b/two.fbx") || files[3] == f.path("a/sideways/two.fbx")) << "whichever comes first";
    EXPECT_TRUE(files[4].endsWith("/c/three.fbx"));
}

TEST(ProjectControllerTest, RemovingSelectedModelsIsOneUndoStep)
{
    ControllerInFolder f;
    const QList<GraphicsModelFile*> added = f.controller.addModelFiles(
        {f.saveModel("a.fbx", modelWithTextures({"a.png"})), f.saveModel("b.fbx", modelWithTextures({"b.png"})),
         f.saveModel("c.fbx", modelWithTextures({"c.png"}))});
    ASSERT_EQ(added.size(), 3);
    QUndoStack* stack = f.project->undoStack();
    const int steps = stack->count();
    EXPECT_EQ(stack->text(steps - 1), QStringLiteral("add model file")) << "each entry its own step, after its mappings";
    // Takes the first and the third, so that undo has to put them back on both sides of the one
    // that stays.
    f.controller.selectionModel()->setSelection({added[0], added[2]});
    f.controller.removeSelectedModelFiles();
    EXPECT_EQ(fileNames(f.project->modelFiles(true)), QStringList({"b.fbx"}));
    // The mappings of the removed models go with them in the same step: three before, one after,
    // three again after the undo.
    EXPECT_EQ(f.project->textureFileList()->count(), 1);
    EXPECT_TRUE(f.controller.selectionModel()->selectedProperties().isEmpty());
    EXPECT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("remove model"));
    stack->undo();
    EXPECT_EQ(fileNames(f.project->modelFiles(true)), QStringList({"a.fbx", "b.fbx", "c.fbx"}));
    EXPECT_EQ(f.project->textureFileList()->count(), 3);

    f.controller.selectionModel()->clearSelection();
    const int before = stack->count();
    f.controller.removeSelectedModelFiles();
    EXPECT_EQ(stack->count(), before) << "nothing selected, nothing done";
}

TEST(ProjectControllerTest, OpenedProjectLoadsItsModelsAndIsNotModified)
{
    ControllerInFolder f;
    // Both models must exist when they are added and saved; gone.fbx is deleted afterwards, so
    // that the project file names a model that is no longer there.
    f.controller.addModelFiles({f.saveModel("chair.fbx", modelWithTextures({"wood.png"})), f.saveModel("gone.fbx")});
    EXPECT_TRUE(f.controller.isModified());
    f.controller.saveProject(f.path("p.ovx"));
    EXPECT_FALSE(f.controller.isModified());
    ASSERT_TRUE(QFile::remove(f.path("gone.fbx")));

    ProjectController controller;
    const ProjectPtr project = controller.openProject(f.path("p.ovx"));
    EXPECT_FALSE(controller.isModified()) << "the mappings loading made are not edits";
    const QList<GraphicsModelFile*> entries = project->modelFiles(true);
    ASSERT_EQ(entries.size(), 2);
    // The entry of a missing model stays in the project, without a scene and with an error,
    // instead of making the open fail.
    EXPECT_NE(entries[0]->scene(), nullptr);
    EXPECT_EQ(entries[1]->scene(), nullptr);
    EXPECT_TRUE(entries[1]->hasErrors());
    controller.selectionModel()->setSelection({entries[0]});
    EXPECT_EQ(controller.selectionModel()->selectedModelFiles().size(), 1) << "the selection follows the opened project";

    FileTools::writeFile(f.path("broken.ovx"), "<orvanta_project>");
    EXPECT_TRUE(thrownMessage([&] { controller.openProject(f.path("broken.ovx")); }).startsWith("XML parser error"));
    EXPECT_EQ(controller.selectionModel()->selectedModelFiles().size(), 1) << "a failed open changes nothing";
    // An edit to the earlier project must still mark the controller as modified, which shows that
    // the failed open did not replace it.
    entries[0]->filenameProperty()->setValue(GFileName(f.path("other.fbx")), QStringLiteral("edit"));
    EXPECT_TRUE(controller.isModified()) << "still the same project";
    project->undoStack()->undo();
    EXPECT_FALSE(controller.isModified()) << "back at the saved state";
}

TEST(ProjectControllerTest, EntriesNamingOneModelAreRefusedBeforeAnyModelLoads)
{
    ControllerInFolder f;
    const QString model = f.saveModel("m/x.fbx");
    ASSERT_TRUE(QFile::link(model, f.path("m/link.fbx")));
    // A hard link has a canonical path of its own, so the identity of the file can tell that it is
    // the same model, but its path cannot.
    ASSERT_EQ(::link(QFile::encodeName(model).constData(), QFile::encodeName(f.path("m/hard.fbx")).constData()), 0);
    f.saveModel("m/y.fbx");
    const QList<QByteArray> spellings{"m/x.fbx", "m/./x.fbx", "m//x.fbx", "m/link.fbx", "m/../m/x.fbx", "m/hard.fbx"};
    QByteArray entries;
    // The 6000 entries use six spellings of one file, 1000 times each. Five of them resolve to
    // x.fbx and the sixth is the hard link, so the message counts all of them together and names
    // two paths.
    for (int i = 0; i < 6000; ++i)
        entries += "<model_file><filename>" + spellings[i % spellings.size()] + "</filename></model_file>\n";
    entries += "<model_file><filename>m/other.fbx</filename></model_file>\n"
               "<model_file><filename>m/y.fbx</filename></model_file>\n";
    FileTools::writeFile(f.path("p.ovx"),
                         "<orvanta_project>\n<model_files>\n" + entries + "</model_files>\n</orvanta_project>\n");

    ProjectController controller;
    // The message gives canonical paths, and the temporary folder may itself lie behind a link.
    const QString folder = QFileInfo(f.path("m")).canonicalFilePath();
    EXPECT_EQ(thrownMessage([&] { controller.openProject(f.path("p.ovx")); }),
              QStringLiteral("'%1' lists the same model file more than once:\n    %2/x.fbx (listed 6000 times, also as "
                             "%2/hard.fbx)")
                  .arg(f.path("p.ovx"), folder));
}

TEST(ProjectControllerTest, SavingDropsUnusedMappingsWithoutAnUndoStep)
{
    ControllerInFolder f;
    f.controller.addModelFiles({f.saveModel("chair.fbx", modelWithTextures({"wood.png"}))});
    // A mapping is named by its model file and its texture, joined by a colon. No model of the
    // project is old.fbx, which makes this one unused.
    auto unused = QSharedPointer<TextureFileMapping>::create(f.project.data(), f.path("old.fbx") + QStringLiteral(":x.png"));
    f.project->textureFileList()->appendShared(unused, QStringLiteral("add texture file"));
    const int steps = f.project->undoStack()->count();
    f.controller.saveProject(f.path("p.ovx"));
    EXPECT_EQ(f.project->textureFileList()->count(), 1);
    EXPECT_EQ(f.project->undoStack()->count(), steps);
    EXPECT_FALSE(f.controller.isModified());
    EXPECT_EQ(f.project->filenameProperty()->value().path(), f.path("p.ovx"));
}

// Takes from this thread the right to pass over file permissions, so that a read-only folder is
// read-only for the root user too; restored when it goes.
class WithoutPermissionOverride
{
public:
    // Clears the three rights in the effective set alone. They stay in the permitted set, from
    // which the destructor may raise them again.
    WithoutPermissionOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutPermissionOverride() { syscall(SYS_capset, &m_header, m_saved); }

private:
    // Process id 0 means the calling thread. Version 3 of the interface carries 64 bits as two
    // structures, hence the arrays of two; the three rights have numbers below 32 and so lie in
    // the first.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

TEST(ProjectControllerTest, FailedSaveKeepsTheOldFileAndName)
{
    // A folder needs the execute right for its entries to be reached; without the write right, no
    // file can be created in it or renamed into it.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;
    const struct {
        const char* name;
        const char* target; // relative; "locked" is read-only while saving
        bool sizeLimit;
    } cases[] = {
        {"over itself on a full device", "p.ovx", true},
        {"into a read-only folder", "locked/new.ovx", false},
        {"over a file in a read-only folder", "locked/old.ovx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerInFolder f;
        f.controller.addModelFiles({f.saveModel("chair.fbx")});
        f.controller.saveProject(f.path("p.ovx"));
        QDir().mkpath(f.path("locked"));
        FileTools::writeFile(f.path("locked/old.ovx"), "old");
        // An edit after the first save, so that a successful save would change p.ovx and the
        // project counts as modified.
        f.project->outputSettings()->setImageQuality(12);
        const QByteArray before = FileTools::readFile(f.path("p.ovx"));
        const QString target = f.path(QString::fromUtf8(c.target));
        QString error;
        {
            // The folder is locked before the rights are dropped and unlocked after they are
            // restored. The end of the block ends both guards, the size limit first, so that the
            // checks below run under normal conditions.
            ASSERT_TRUE(QFile::setPermissions(f.path("locked"), readOnly));
            WithoutPermissionOverride permissions;
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace();
            error = thrownMessage([&] { f.controller.saveProject(target); });
        }
        ASSERT_TRUE(QFile::setPermissions(f.path("locked"), writable));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to write %1: ").arg(target))) << error.toStdString();
        EXPECT_EQ(FileTools::readFile(f.path("p.ovx")), before);
        EXPECT_EQ(FileTools::readFile(f.path("locked/old.ovx")), "old");
        // Hidden files are listed too, so that a temporary file left behind by the failed save
        // would show up.
        EXPECT_EQ(QDir(f.path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList({"old.ovx"}));
        EXPECT_EQ(QDir(f.dir.path()).entryList({"*.ovx*"}, QDir::Files | QDir::Hidden), QStringList({"p.ovx"}));
        EXPECT_EQ(f.project->filenameProperty()->value().path(), f.path("p.ovx"));
        EXPECT_TRUE(f.controller.isModified());
    }
}

} // namespace
