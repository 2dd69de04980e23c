/*
 * Tests the project file itself: what DataModelWriter puts into it and what DataModelReader makes
 * of files that are sound, damaged or out of range. TwoModelProject builds a project on disk
 * through a ProjectController, for the tests that save, move and reopen it; projectText wraps a
 * few elements in the frame of a project file, for tests that read handwritten input. Paths are
 * written relative to the folder of the project file and resolved against it when read, so it
 * matters where the files lie.
 */
#include "CustomTexture.h"
#include "CustomTextureList.h"
#include "DataModelReader.h"
#include "DataModelWriter.h"
#include "GraphicsModelFile.h"
#include "LogCapture.h"
#include "Material.h"
#include "OutputSettings.h"
#include "ProjectController.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "PropertyListT.h"
#include "Scene.h"
#include "TestFifo.h"
#include "TestPaths.h"
#include "ThrownMessage.h"
#include "TextureFileList.h"
#include "TextureTypeList.h"
#include "TextureTypeMapping.h"

#include <Error.h>
#include <FileTools.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>


namespace {

// xmllint reads the file as the independent judge; its answer or its complaint.
QString xmllint(const QStringList& arguments)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments);
    // Also false when the program could not be started. The text returned then is not empty, so a
    // check for "no complaint" fails instead of passing unnoticed.
    if (!lint.waitForFinished(10000))
        return QStringLiteral("xmllint did not run");
    // Both outputs are joined, so with --noout an empty answer means that xmllint had nothing to
    // object to.
    return QString::fromUtf8(lint.readAllStandardOutput() + lint.readAllStandardError()).trimmed();
}

QString xpath(const QString& file, const QString& expression)
{
    // string() takes the text of the first node that matches and gives an empty string when there
    // is none, so a missing element shows as "".
    return xmllint({QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(expression), file});
}

QString goldenFile(const QString& name)
{
    return TestPaths::dataDir() + QStringLiteral("/project-files/") + name;
}

// Two models, one inside the project folder ("proj") and one beside it ("assets"), with a texture
// found by search, a mapping to another file, a custom texture, an edited type mapping and output
// settings that differ from the defaults everywhere.
struct TwoModelProject
{
    // root is declared first and so removed last, after the project and the controller that work
    // in it are gone.
    QTemporaryDir root;
    ProjectController controller;
    ProjectPtr project;

    QString path(const QString& relative) const { return root.filePath(relative); }

    TwoModelProject()
    {
        project = controller.newProject();
        FbxFixture chair;
        const qint64 wood = chair.addMaterial("Wood");
        chair.connectToProperty(chair.addTexture("d", "wood.png"), wood, "DiffuseColor");
        addSquareNode(chair, "Chair", wood);
        FbxFixture table;
        const qint64 stone = table.addMaterial("Stone");
        table.connectToProperty(table.addTexture("n", "stone_n.png"), stone, "NormalMap");
        addSquareNode(table, "Table", stone);
        QDir().mkpath(path("proj/models"));
        QDir().mkpath(path("assets"));
        // The images are in place before the models are added, so the search for textures can find
        // wood.png, which lies in a folder beside that of its model.
        writeImage("proj/textures/wood.png");
        writeImage("proj/textures/height.png");
        writeImage("assets/stone_n.png");
        // The order fixes the indexes used below and in the tests: the chair and its wood texture
        // are 0, the table and its stone texture 1.
        const QList<GraphicsModelFile*> added = controller.addModelFiles(
            {chair.save(path("proj/models"), "chair.fbx"), table.save(path("assets"), "table.fbx")});

        TextureFileMapping* stoneMapping = project->textureFileList()->at(1);
        stoneMapping->setMappedFileName(path("proj/textures/wood.png"));
        stoneMapping->setScaleFactor(0.5);
        // The custom texture belongs to a material of the loaded scene, so the model must have
        // been added and loaded before.
        Material* woodMaterial = added.at(0)->scene()->materials().first();
        auto custom = QSharedPointer<CustomTexture>::create(project.data(), woodMaterial, QStringLiteral("HeightMap"));
        custom->setTextureFileName(path("proj/textures/height.png"));
        custom->setUvSet(QStringLiteral("UVMap"));
        // Nine digits after the point, to show that the file keeps them all: it is written as
        // 0.333333333.
        custom->setScaleFactor(0.333333333);
        project->customTextureList()->appendShared(custom, QStringLiteral("add custom texture"));
        custom->setPresentedNoUndo(true);
        project->textureTypeList()->find(QStringLiteral("NormalMap"))->setMappedTypeName(QStringLiteral("Normals"));

        OutputSettings* output = project->outputSettings();
        // The folder of the project file itself, which the file stores as "./".
        output->setOutputDirectory(path("proj"));
        output->setImageFormat(QStringLiteral("tga"));
        output->setImageQuality(55);
        output->setMaxTextureSize(4096);
        output->setSizeConstraints(QStringLiteral("AnySize"));
        output->setMeshDistance(3);
        output->setEmbedMedia(true);
    }

    void writeImage(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(path(relative));
    }
};

TEST(ProjectFileTest, SavedProjectReopensAndSavesToTheSameBytes)
{
    TwoModelProject p;
    const QString file = p.path("proj/project.ovx");
    p.controller.saveProject(file);
    const QByteArray saved = FileTools::readFile(file);
    // Compared as text, so that a difference is printed readably. A change to what the writer puts
    // out needs the golden file changed with it.
    EXPECT_EQ(QString::fromUtf8(saved), QString::fromUtf8(FileTools::readFile(goldenFile("two_models.ovx"))));
    EXPECT_EQ(xmllint({QStringLiteral("--noout"), file}), QString());
    // These values are read by xmllint and not by the project's own reader, so a mistake that
    // writer and reader share would still show. A model below the project folder is stored as
    // "models/chair.fbx", one beside it as "../assets/table.fbx".
    const struct {
        const char* expression;
        const char* value;
    } values[] = {
        {"/orvanta_project/@ovx_version", "1.4.0"},
        {"/orvanta_project/@version", "1.0"},
        {"/orvanta_project/filename", "project.ovx"},
        {"/orvanta_project/model_files/model_file[1]/filename", "models/chair.fbx"},
        {"/orvanta_project/model_files/model_file[2]/filename", "../assets/table.fbx"},
        {"/orvanta_project/texture_files/texture_file[2]/mapped_file_name", "textures/wood.png"},
        {"/orvanta_project/texture_files/texture_file[2]/scale_factor", "0.5"},
        {"/orvanta_project/custom_textures/custom_texture/scale_factor", "0.333333333"},
        {"/orvanta_project/output_settings/output_directory", "./"},
        {"/orvanta_project/output_settings/embed_media", "true"},
    };
    for (const auto& v : values)
        EXPECT_EQ(xpath(file, v.expression), v.value) << v.expression;

    ProjectController reopened;
    const ProjectPtr project = reopened.openProject(file);
    EXPECT_FALSE(reopened.isModified());
    EXPECT_EQ(project->modelFiles(false).size(), 2);
    // Without the old file, the bytes compared below can only come from the second save.
    ASSERT_TRUE(QFile::remove(file));
    reopened.saveProject(file);
    EXPECT_EQ(FileTools::readFile(file), saved);
}

TEST(ProjectFileTest, MovingTheFolderWithItsModelsKeepsEveryPath)
{
    TwoModelProject p;
    p.controller.saveProject(p.path("proj/project.ovx"));
    QTemporaryDir moved;
    // Both folders, proj and assets, are copied, so "../assets/table.fbx" holds in the new place
    // too. Deleting the originals makes a stored absolute path fail.
    FileTools::copyDirectory(p.root.path(), moved.path());
    ASSERT_TRUE(QDir(p.root.path()).removeRecursively());

    ProjectController controller;
    const ProjectPtr project = controller.openProject(moved.filePath("proj/project.ovx"));
    const QList<GraphicsModelFile*> models = project->modelFiles(true);
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0]->fileName(false), moved.filePath("proj/models/chair.fbx"));
    EXPECT_EQ(models[1]->fileName(false), moved.filePath("assets/table.fbx"));
    EXPECT_NE(models[0]->scene(), nullptr);
    EXPECT_NE(models[1]->scene(), nullptr);
    EXPECT_EQ(project->textureFileList()->at(1)->mappedFileName(), moved.filePath("proj/textures/wood.png"));
    EXPECT_EQ(project->customTextureList()->at(0)->textureFileName(false), moved.filePath("proj/textures/height.png"));
    EXPECT_EQ(project->outputSettings()->outputDirectory(), moved.filePath("proj"));
}

// A project file of the given members under the root, as the writer frames it.
QByteArray projectText(const QByteArray& members, const QByteArray& attributes = "ovx_version=\"1.4.0\" version=\"1.0\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvanta_project " + attributes + ">\n" + members
           + "</orvanta_project>\n";
}

TEST(ProjectFileTest, BrokenFilesGiveExactErrors)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.ovx");
    // The nested case does not close its 40 elements: the limit of 32 must stop the reader before
    // the end of the file does. In the version cases the given attributes replace the usual ones;
    // "2" is newer than 1.4.0 although it has a single part, while "1.4.0-beta" is no version at
    // all.
    const struct {
        const char* name;
        QByteArray text;
        QString error; // %1 is the path
    } cases[] = {
        {"other root", "<project/>", "'%1' is not a Orvanta project file"},
        {"root differs in case", "<Orvanta_Project/>", "'%1' is not a Orvanta project file"},
        {"unknown list item",
         projectText("<model_files>\n<foo/>\n</model_files>\n"),
         "Failed to read list 'model_file' from XML!\n(Unknown list element 'foo')\nin element 'model_files/foo' at line 4"},
        {"item under the wrong list",
         projectText("<model_files>\n<texture_file>\n<texture>a.png</texture>\n</texture_file>\n</model_files>\n"),
         "Failed to read list 'model_file' from XML!\n(cannot add property to list (expected item tag 'model_file'): "
         "wrong type)\nin element 'model_files/texture_file' at line 4"},
        {"preset collections hold none",
         projectText("<preset_collections>\n<item/>\n</preset_collections>\n"),
         "Failed to read list 'item' from XML!\n(Unknown list element 'item')\nin element 'preset_collections/item' at line 4"},
        {"number of the wrong type",
         projectText("<texture_files>\n<texture_file>\n<scale_factor> 1,5 </scale_factor>\n</texture_file>\n</texture_files>\n"),
         "Failed to read list 'texture_file' from XML!\n(Invalid number '1,5')\n"
         "in element 'texture_files/texture_file/scale_factor' at line 5"},
        {"newer program", projectText("", "ovx_version=\"1.5.0\" version=\"1.0\""),
         "'%1' was saved by a newer version of Orvanta (1.5.0) and cannot be opened by this one (1.4.0)"},
        {"newer major program", projectText("", "ovx_version=\"2\""),
         "'%1' was saved by a newer version of Orvanta (2) and cannot be opened by this one (1.4.0)"},
        {"unreadable program version", projectText("", "ovx_version=\"1.4.0-beta\""),
         "'%1' has an unknown project file version '1.4.0-beta'"},
        {"empty program version", projectText("", "ovx_version=\"\""), "'%1' has an unknown project file version ''"},
        {"nested deeper than any project", projectText("<model_files>\n" + QByteArray("<a>").repeated(40)),
         "XML parser error: elements nested more than 32 levels deep (line 4)"},
        {"more models than a project holds",
         projectText("<model_files>\n" + QByteArray("<model_file/>\n").repeated(10001) + "</model_files>\n"),
         "'%1' lists 10001 model files, more than the 10000 a project can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileTools::writeFile(file, c.text);
        // replace() leaves a text without %1 as it is, where arg() would warn of a missing
        // argument.
        EXPECT_EQ(thrownMessage([&] { DataModelReader().load(file); }).toStdString(), QString(c.error).replace("%1", file).toStdString());
    }
    const TestFifo fifo(dir.filePath("pipe.ovx"));
    ASSERT_TRUE(fifo.created());
    // Sparse: a gigabyte that takes no disk, refused before a byte of it is read.
    QFile huge(dir.filePath("huge.ovx"));
    // Resizing to 2^30 bytes gives the 1024 MB that the message names.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    huge.close();
    // The missing file is reported in the system's own words for ENOENT, so these are asked for
    // instead of written out.
    const std::pair<QString, QString> unreadable[] = {
        {dir.filePath("missing.ovx"), QString::fromLocal8Bit(strerror(ENOENT))},
        {dir.path(), "is a folder, not a file"},
        {dir.filePath("pipe.ovx"), "is a pipe (FIFO), not a regular file"},
        {dir.filePath("huge.ovx"), "the file has 1024 MB, more than the 64 MB that can be read"},
    };
    for (const auto& [path, reason] : unreadable)
        EXPECT_EQ(thrownMessage([&] { DataModelReader().load(path); }),
                  QStringLiteral("Failed to open file '%1': %2").arg(path, reason));
    for (const QByteArray& text : {QByteArray(), QByteArray("<orvanta_project>\n<model_files>\n")}) {
        FileTools::writeFile(file, text);
        const QString error = thrownMessage([&] { DataModelReader().load(file); });
        EXPECT_TRUE(error.startsWith("XML parser error: ") && error.endsWith(QStringLiteral(" (line %1)").arg(text.count('\n') + 1)))
            << error.toStdString();
    }
}

TEST(ProjectFileTest, AsManyModelsAsAProjectHoldsAreRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.ovx");
    // The reader skips a second list, so its entries do not count.
    const QByteArray list = "<model_files>\n" + QByteArray("<model_file/>\n").repeated(10000) + "</model_files>\n";
    // The first list holds exactly the maximum; one entry more in the same list is refused, as the
    // test above shows.
    FileTools::writeFile(file, projectText(list + "<model_files>\n<model_file/>\n</model_files>\n"));
    EXPECT_EQ(DataModelReader().load(file)->modelFileList()->count(), 10000);
}

TEST(ProjectFileTest, OutputSettingsBeyondTheirEditorsAreReplacedByTheNearestAllowedValueAndListed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.ovx");
    const struct {
        const char* name;
        QByteArray settings;
        // Expected after opening; 80, 2048 and 8 are the defaults of a new project.
        int quality, size, distance;
        QStringList repairs;
        // Has a default, so that just the case that reads true needs to give it.
        bool embed = false;
    } cases[] = {
        {"all allowed", "<max_texture_size>128</max_texture_size>\n<mesh_distance>64</mesh_distance>\n", 80, 128, 64, {}},
        {"below and above, the first of two elements counts",
         "<mesh_distance>-500</mesh_distance>\n<image_quality> 500 </image_quality>\n<image_quality>50</image_quality>\n",
         100, 2048, 0,
         {"element 'output_settings/image_quality' at line 5: 500 is not between 1 and 100; 100 is used",
          "element 'output_settings/mesh_distance' at line 4: -500 is not between 0 and 64; 0 is used"}},
        {"size below its range", "<max_texture_size>-1</max_texture_size>\n", 80, 128, 8,
         {"element 'output_settings/max_texture_size' at line 4: -1 is not a power of two between 128 and 16384; 128 is used"}},
        {"size above its range", "<max_texture_size>2147483647</max_texture_size>\n", 80, 16384, 8,
         {"element 'output_settings/max_texture_size' at line 4: 2147483647 is not a power of two between 128 and 16384; "
          "16384 is used"}},
        {"size nearer the lower power", "<max_texture_size>3000</max_texture_size>\n", 80, 2048, 8,
         {"element 'output_settings/max_texture_size' at line 4: 3000 is not a power of two between 128 and 16384; "
          "2048 is used"}},
        {"size nearer the upper power", "<max_texture_size>3100</max_texture_size>\n", 80, 4096, 8,
         {"element 'output_settings/max_texture_size' at line 4: 3100 is not a power of two between 128 and 16384; "
          "4096 is used"}},
        {"size halfway takes the lower", "<max_texture_size>384</max_texture_size>\n", 80, 256, 8,
         {"element 'output_settings/max_texture_size' at line 4: 384 is not a power of two between 128 and 16384; "
          "256 is used"}},
        {"no number keeps the default, a later element too",
         "<image_quality>high</image_quality>\n<image_quality>50</image_quality>\n<mesh_distance>99</mesh_distance>\n",
         80, 2048, 64,
         {"element 'output_settings/image_quality' at line 4: 'high' is not a whole number; 80 is used",
          "element 'output_settings/mesh_distance' at line 6: 99 is not between 0 and 64; 64 is used"}},
        {"no such choice keeps the default", "<size_constraints>pot</size_constraints>\n", 80, 2048, 8,
         {"element 'output_settings/size_constraints' at line 4: 'pot' is not one of POT, AnySize; POT is used"}},
        {"a boolean between blanks", "<embed_media> true </embed_media>\n", 80, 2048, 8, {}, true},
        {"no boolean keeps the default, a later element too",
         "<embed_media>maybe</embed_media>\n<embed_media>true</embed_media>\n", 80, 2048, 8,
         {"element 'output_settings/embed_media' at line 4: 'maybe' is not true or false; false is used"}},
        {"a long value is shortened to one line", "<image_format>\n" + QByteArray(100, 'x') + "</image_format>\n", 80,
         2048, 8,
         {"element 'output_settings/image_format' at line 4: '" + QString(59, 'x') + QChar(0x2026)
          + "' is not one of png, jpeg, tiff, tga; png is used"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileTools::writeFile(file, projectText("<output_settings>\n" + c.settings + "</output_settings>\n"));
        ProjectController controller;
        const ProjectPtr project = controller.openProject(file);
        EXPECT_EQ(controller.openRepairs(), c.repairs);
        EXPECT_EQ(project->outputSettings()->imageQuality(), c.quality);
        EXPECT_EQ(project->outputSettings()->maxTextureSize(), c.size);
        EXPECT_EQ(project->outputSettings()->meshDistance(), c.distance);
        EXPECT_EQ(project->outputSettings()->embedMedia(), c.embed);
        // Repaired, the project differs from its file: it counts as modified until saved.
        EXPECT_EQ(controller.isModified(), !c.repairs.isEmpty());
        // Repairs are not edits of the user, so none of them may be undoable.
        EXPECT_EQ(project->undoStack()->count(), 0);
        controller.saveProject(file);
        EXPECT_FALSE(controller.isModified());
        // Read from the saved file: the repaired value must be stored, not the one first read.
        EXPECT_EQ(xpath(file, "/orvanta_project/output_settings/max_texture_size"), QString::number(c.size));
        ProjectController reopened;
        // Once saved, the values are all allowed, so a second open has nothing to repair.
        reopened.openProject(file);
        EXPECT_TRUE(reopened.openRepairs().isEmpty());
    }
}

TEST(ProjectFileTest, ValuesAreReadAsTheFileGivesThem)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("sub"));
    const QString file = dir.filePath("sub/p.ovx");
    // The attribute version is 2.0 and ovx_version is missing, yet the file is read: the check for
    // a newer program goes by ovx_version.
    FileTools::writeFile(file, projectText("<unknown>x</unknown>\n"
                                           "<filename>elsewhere.ovx</filename>\n"
                                           "<texture_files>\n<texture_file>\n<texture>   </texture>\n</texture_file>\n</texture_files>\n"
                                           "<output_settings>\n"
                                           "<output_directory>./</output_directory>\n"
                                           "<image_quality> 100 </image_quality>\n"
                                           "<max_texture_size>128</max_texture_size>\n"
                                           "<mesh_distance>3</mesh_distance>\n"
                                           "<mesh_distance>4</mesh_distance>\n"
                                           "<embed_media>TRUE</embed_media>\n"
                                           "<colour>red</colour>\n"
                                           "</output_settings>\n",
                                           "version=\"2.0\""));
    LogCapture log;
    const ProjectPtr project = DataModelReader().load(file);
    EXPECT_EQ(project->filenameProperty()->value().path(), file) << "the file's own name replaces the stored one";
    // A text of blanks alone is read as empty.
    EXPECT_EQ(project->textureFileList()->at(0)->texture(), QString());
    const OutputSettings* output = project->outputSettings();
    // "./" is resolved against the folder of the project file, here sub, and comes back without a
    // trailing slash.
    EXPECT_EQ(output->outputDirectory(), dir.filePath("sub"));
    EXPECT_EQ(output->imageQuality(), 100) << "the limits themselves are values of the range";
    EXPECT_EQ(output->maxTextureSize(), 128);
    EXPECT_EQ(output->meshDistance(), 3) << "the first of two wins";
    // The word is matched with its case, so "TRUE" does not count as true.
    EXPECT_FALSE(output->embedMedia());
    EXPECT_EQ(output->imageFormat(), QStringLiteral("png")) << "a missing member keeps its default";
    EXPECT_EQ(project->undoStack()->count(), 0);
    EXPECT_EQ(log.linesWith("Ignored element").size(), 3) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.linesWith("Ignored element 'output_settings/colour' in line 17").size(), 1);

    FileTools::writeFile(file, projectText("<model_files/>\n"));
    EXPECT_EQ(DataModelReader().load(file)->outputSettings()->imageQuality(), 80)
        << "a file without output settings has the defaults";
}

TEST(ProjectFileTest, OpenedProjectIsNamedByItsCanonicalPath)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    QDir().mkpath(dir.filePath("other"));
    const QString file = dir.filePath("real/p.ovx");
    FileTools::writeFile(file, projectText(""));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    // Asked of Qt rather than put together from dir, since the temporary folder may itself lie
    // behind a link.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // Three ways to one file: direct, through "..", and through a linked folder.
    for (const QString& path : {file, dir.filePath("other/../real/p.ovx"), dir.filePath("link/p.ovx")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(DataModelReader().load(path)->filenameProperty()->value().path(), canonical);
    }
}

TEST(ProjectFileTest, EntitiesInTheFileReadNoOtherFile)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("secret.txt");
    FileTools::writeFile(secret, "secret-content");
    const QString file = dir.filePath("p.ovx");
    // The entity s refers to a second file, and its use in the texture name would bring that
    // file's text into the project.
    FileTools::writeFile(file, "<?xml version=\"1.0\"?>\n<!DOCTYPE orvanta_project [<!ENTITY s SYSTEM \"" + secret.toUtf8()
                                   + "\">]>\n<orvanta_project>\n<texture_files>\n<texture_file>\n<texture>&s;</texture>\n"
                                     "</texture_file>\n</texture_files>\n</orvanta_project>\n");
    // Two results are allowed: the file is read without the entity's content, or it is refused
    // with an error. The error may name the path, which has "secret" in it, so it is searched for
    // the whole content, "secret-content", instead.
    try {
        const ProjectPtr project = DataModelReader().load(file);
        EXPECT_FALSE(project->textureFileList()->at(0)->texture().contains("secret"));
    } catch (const Error& error) {
        EXPECT_FALSE(error.toString().contains("secret-content"));
    }
}

TEST(ProjectFileTest, WriterFramesValuesAsDescribed)
{
    QTemporaryDir dir;
    const ProjectPtr project = ProjectPtr::create();
    // The file name must be set before anything is written; paths are stored relative to its
    // folder.
    EXPECT_EQ(thrownMessage([&] { DataModelWriter().serialize(project.data()); }), "No filename set on project");
    project->filenameProperty()->setValueNoUndo(GFileName(dir.filePath("p.ovx")));
    // The part after the colon is the texture name, here two blanks. It is written as an empty
    // element, so reading it back gives an empty name.
    auto mapping = QSharedPointer<TextureFileMapping>::create(project.data(), dir.filePath("m.fbx") + QStringLiteral(":  "));
    project->textureFileList()->appendSharedNoUndo(mapping);
    DataModelWriter().save(project.data());
    const QByteArray text = FileTools::readFile(dir.filePath("p.ovx"));
    // The spaces and line breaks are part of the check: the elements of a mapping are indented by
    // twelve blanks.
    EXPECT_TRUE(text.contains("\n            <texture/>\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n            <model_file_name>m.fbx</model_file_name>\n"));
    // A whole number is written without a decimal point.
    EXPECT_TRUE(text.contains("\n            <scale_factor>1</scale_factor>\n"));
    EXPECT_TRUE(DataModelReader().load(dir.filePath("p.ovx"))->textureFileList()->at(0)->texture().isEmpty());
}

} // namespace
