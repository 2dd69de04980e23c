#include "FbxMediaFolder.h"
#include "FbxModelFile.h"
#include "FbxTestFiles.h"
#include "FbxTextureFile.h"
#include "FileSizeLimit.h"
#include "GLogServer.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A small real image file in the format ("png", "jpg").
QByteArray imageBytes(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QStringList assimpNodeNames(const aiNode* node)
{
    QStringList names{QString::fromUtf8(node->mName.C_Str())};
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        names += assimpNodeNames(node->mChildren[i]);
    return names;
}

QStringList assimpTexturePaths(const aiScene* scene)
{
    QStringList paths;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type) {
            for (unsigned t = 0; t < scene->mMaterials[i]->GetTextureCount(aiTextureType(type)); ++t) {
                aiString path;
                scene->mMaterials[i]->GetTexture(aiTextureType(type), t, &path);
                paths.append(QString::fromUtf8(path.C_Str()));
            }
        }
    }
    return paths;
}

// An ASCII scene whose videos embed "hello" under hostile names.
QByteArray hostileMediaScene(const QStringList& names)
{
    QByteArray text = "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n";
    for (int i = 0; i < names.size(); ++i) {
        text += "\tVideo: " + QByteArray::number(100 + i) + ", \"Video::v\", \"Clip\" {\n";
        text += "\t\tRelativeFilename: \"" + names[i].toUtf8() + "\"\n";
        text += "\t\tContent: ,\n \"aGVs\",\n \"bG8=\"\n\t}\n";
        text += "\tTexture: " + QByteArray::number(200 + i) + ", \"Texture::t\", \"\" {\n\t\tFileName: \"x.png\"\n\t}\n";
    }
    text += "}\nConnections:  {\n";
    for (int i = 0; i < names.size(); ++i)
        text += "\tC: \"OO\"," + QByteArray::number(100 + i) + "," + QByteArray::number(200 + i) + "\n";
    return text + "}\n";
}

} // namespace

TEST(FbxModelFileTest, UnchangedSamplesSaveByteForByte)
{
    QTemporaryDir out;
    for (const QString& path : FbxTestFiles::samples()) {
        if (path.endsWith(QStringLiteral("transparentTest.fbx")))
            continue;
        SCOPED_TRACE(path.toStdString());
        FbxModelFile model;
        ASSERT_TRUE(model.load(path));
        // Reading every mesh and UV value changes nothing.
        double u = 0, v = 0;
        for (FbxGraphObject* geometry : model.graph()->objectsOf({FbxGraphObject::Mesh}))
            for (int e = 0; e < model.graph()->mesh(geometry)->uvElementCount(); ++e)
                model.graph()->mesh(geometry)->uvElement(e)->uv(0, &u, &v);
        const QString output = out.filePath(QFileInfo(path).fileName());
        ASSERT_TRUE(model.save(output, false));
        EXPECT_TRUE(FbxTestFiles::read(output) == FbxTestFiles::read(path));
    }
}

class FbxEditTest : public testing::TestWithParam<const char*>
{
};

TEST_P(FbxEditTest, ChangedUvsAndTextureNameReadBackInAssimp)
{
    const QString input = FbxTestFiles::sample(QString::fromUtf8(GetParam()));
    QTemporaryDir out;
    const QString output = out.filePath(QStringLiteral("sub/edited.fbx"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    FbxGraph* graph = model.graph();
    for (FbxGraphObject* geometry : graph->objectsOf({FbxGraphObject::Mesh})) {
        FbxMeshLayer* uv = graph->mesh(geometry)->uvElement(0);
        for (qsizetype i = 0; i < uv->directCount(); ++i) {
            double u = 0, v = 0;
            uv->uv(i, &u, &v);
            uv->setUv(i, 0.25 + u * 0.5, v * 0.5);
        }
    }
    FbxGraphObject* changed = graph->objectsOf({FbxGraphObject::FileTexture}).first();
    const QString oldName = FbxTextureFile(graph, changed).storedRelativeFileName();
    FbxTextureFile(graph, changed).setFileName(QStringLiteral("/packed/sheet 1.png"), QStringLiteral("sheet 1.png"));
    ASSERT_TRUE(model.save(output, false)) << model.errorText().toStdString();

    Assimp::Importer before;
    Assimp::Importer after;
    const aiScene* a = before.ReadFile(input.toStdString(), 0);
    const aiScene* b = after.ReadFile(output.toStdString(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << after.GetErrorString();
    EXPECT_EQ(assimpNodeNames(b->mRootNode), assimpNodeNames(a->mRootNode));
    ASSERT_EQ(b->mNumMeshes, a->mNumMeshes);
    ASSERT_EQ(b->mNumMaterials, a->mNumMaterials);
    for (unsigned m = 0; m < a->mNumMaterials; ++m)
        EXPECT_STREQ(b->mMaterials[m]->GetName().C_Str(), a->mMaterials[m]->GetName().C_Str());
    for (unsigned m = 0; m < a->mNumMeshes; ++m) {
        const aiMesh* ma = a->mMeshes[m];
        const aiMesh* mb = b->mMeshes[m];
        ASSERT_EQ(mb->mNumVertices, ma->mNumVertices);
        ASSERT_TRUE(mb->HasTextureCoords(0));
        EXPECT_STREQ(mb->GetTextureCoordsName(0)->C_Str(), ma->GetTextureCoordsName(0)->C_Str());
        for (unsigned i = 0; i < ma->mNumVertices; ++i) {
            EXPECT_NEAR(mb->mTextureCoords[0][i].x, 0.25 + ma->mTextureCoords[0][i].x * 0.5, 1e-6);
            EXPECT_NEAR(mb->mTextureCoords[0][i].y, ma->mTextureCoords[0][i].y * 0.5, 1e-6);
            EXPECT_EQ(mb->mVertices[i], ma->mVertices[i]);
        }
    }
    QStringList expected = assimpTexturePaths(a);
    int replaced = 0;
    for (QString& path : expected) {
        if (QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')) == oldName) {
            path = QStringLiteral("sheet 1.png");
            ++replaced;
        }
    }
    EXPECT_GT(replaced, 0);
    EXPECT_EQ(assimpTexturePaths(b), expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, FbxEditTest,
                         testing::Values("spider.fbx", "maxPbrMaterial_metalRough.fbx"));

TEST(FbxModelFileTest, OversizedModelIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    // Sparse: two gigabytes that take no disk.
    QFile huge(dir.filePath("huge.fbx"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(2) << 30));
    huge.close();
    FbxModelFile model;
    EXPECT_FALSE(model.load(huge.fileName()));
    EXPECT_EQ(model.errorText(),
              "cannot open the file for reading: the file has 2048 MB, more than the 1024 MB that can be read");
}

TEST(FbxModelFileTest, EmbeddedMediaIsExtractedIntoAPrivateFolder)
{
    const QString input = FbxTestFiles::sample(QStringLiteral("embedded_ascii/box.FBX"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    const QString folder = model.mediaFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    EXPECT_EQ(QFileInfo(FbxMediaFolder::area()).permissions() & ~(owner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions());
    int extracted = 0;
    for (FbxGraphObject* texture : model.graph()->objectsOf({FbxGraphObject::FileTexture})) {
        const QString file = FbxTextureFile(model.graph(), texture).fileName();
        if (!file.startsWith(folder + QLatin1Char('/')))
            continue;
        ++extracted;
        const QByteArray bytes = FbxTestFiles::read(file);
        const FbxGraphObject* video = model.graph()->video(texture);
        EXPECT_EQ(bytes, FbxModelFile::mediaContent(video->record()->child("Content")));
        EXPECT_FALSE(bytes.isEmpty());
    }
    EXPECT_GT(extracted, 0);

    // Unchanged saves, with or without embedding, reproduce the file.
    QTemporaryDir out;
    for (bool embed : {false, true}) {
        const QString output = out.filePath(QStringLiteral("box%1.fbx").arg(embed));
        ASSERT_TRUE(model.save(output, embed));
        EXPECT_TRUE(FbxTestFiles::read(output) == FbxTestFiles::read(input));
    }

    // A second import gets a folder of its own.
    FbxModelFile second;
    ASSERT_TRUE(second.load(input));
    EXPECT_NE(second.mediaFolder(), folder);
    EXPECT_TRUE(QFileInfo(second.mediaFolder()).fileName().endsWith(QStringLiteral("-box.FBX")));
}

TEST(FbxModelFileTest, RepeatedMediaNamesGetNumberedFilesAndExistingFilesAreKept)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("2-a.png")), QByteArray("not ours"));
    QHash<QString, int> namesWritten;
    QStringList written;
    for (int i = 0; i < 4; ++i)
        written.append(QFileInfo(FbxMediaFolder::writeMedia(dir.path(), QStringLiteral("x/a.png"),
                                                            QByteArray::number(i), &namesWritten))
                           .fileName());
    EXPECT_EQ(written, (QStringList{"a.png", "1-a.png", "3-a.png", "4-a.png"}));
    EXPECT_EQ(FbxTestFiles::read(dir.filePath(QStringLiteral("2-a.png"))), QByteArray("not ours"));
    EXPECT_EQ(FbxTestFiles::read(dir.filePath(QStringLiteral("3-a.png"))), QByteArray("2"));
}

TEST(FbxModelFileTest, HostileMediaNamesStayInsideTheExtractionFolder)
{
    const QStringList names{QStringLiteral("../../evil.png"), QStringLiteral("/etc/passwd"),
                            QStringLiteral("..\\\\..\\\\win.png"), QStringLiteral("C:\\\\Windows\\\\x.png"),
                            QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""), QStringLiteral("a/../../b.png"),
                            QStringLiteral(".hidden"), QString(300, QLatin1Char('n')) + QStringLiteral(".png"),
                            QStringLiteral("evil.png"), QStringLiteral("bad\x01name.png")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.fbx"));
    writeFile(path, hostileMediaScene(names));
    FbxModelFile model;
    ASSERT_TRUE(model.load(path)) << model.errorText().toStdString();
    const QString folder = QFileInfo(model.mediaFolder()).canonicalFilePath();
    QSet<QString> files;
    for (FbxGraphObject* texture : model.graph()->objectsOf({FbxGraphObject::FileTexture})) {
        const QString file = FbxTextureFile(model.graph(), texture).fileName();
        const QFileInfo info(file);
        EXPECT_EQ(QFileInfo(info.absolutePath()).canonicalFilePath(), folder) << file.toStdString();
        EXPECT_FALSE(info.fileName().startsWith(QLatin1Char('.'))) << file.toStdString();
        EXPECT_EQ(FbxTestFiles::read(file), QByteArray("hello"));
        files.insert(file);
    }
    EXPECT_EQ(files.size(), names.size());
    QDirIterator it(FbxMediaFolder::area(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_TRUE(QFileInfo(it.next()).absolutePath().startsWith(FbxMediaFolder::area()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.png"))));
}

TEST(FbxModelFileTest, EmbeddingOnSaveTakesTheModelsExistingTextureFiles)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("spider.fbx"));
    ASSERT_TRUE(QFile::copy(FbxTestFiles::sample(QStringLiteral("spider.fbx")), input));
    // Only SpiderTex.jpg exists, found by its base name next to the model.
    const QByteArray jpeg = imageBytes("jpg");
    writeFile(dir.filePath(QStringLiteral("SpiderTex.jpg")), jpeg);
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    const QString embedded = dir.filePath(QStringLiteral("out/embedded.fbx"));
    ASSERT_TRUE(model.save(embedded, true));
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(embedded.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumTextures, 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(scene->mTextures[0]->pcData), int(scene->mTextures[0]->mWidth)),
              jpeg);
    // The model itself is unchanged: saving without embedding gives back the input.
    const QString plain = dir.filePath(QStringLiteral("out/plain.fbx"));
    ASSERT_TRUE(model.save(plain, false));
    EXPECT_TRUE(FbxTestFiles::read(plain) == FbxTestFiles::read(input));

    // Writers that do not embed leave empty Content records; embedding fills them for one save.
    for (FbxGraphObject* video : model.graph()->objectsOf({FbxGraphObject::Video})) {
        auto content = std::make_unique<FbxRecord>("Content");
        content->values().push_back(FbxValue::fromRaw(FbxValue::Binary, QByteArray()));
        video->record()->appendChild(std::move(content));
    }
    const QString filled = dir.filePath(QStringLiteral("out/filled.fbx"));
    ASSERT_TRUE(model.save(filled, true));
    Assimp::Importer again;
    const aiScene* refilled = again.ReadFile(filled.toStdString(), 0);
    ASSERT_NE(refilled, nullptr) << again.GetErrorString();
    EXPECT_EQ(refilled->mNumTextures, 1u);
    FbxModelFile reread;
    ASSERT_TRUE(reread.load(filled));
    int nonEmpty = 0;
    for (FbxGraphObject* video : reread.graph()->objectsOf({FbxGraphObject::Video}))
        nonEmpty += FbxModelFile::mediaContent(video->record()->child("Content")).isEmpty() ? 0 : 1;
    EXPECT_EQ(nonEmpty, 1);
    ASSERT_TRUE(model.save(plain, false));
    FbxModelFile unfilled;
    ASSERT_TRUE(unfilled.load(plain));
    for (FbxGraphObject* video : unfilled.graph()->objectsOf({FbxGraphObject::Video})) {
        ASSERT_NE(video->record()->child("Content"), nullptr);
        EXPECT_TRUE(FbxModelFile::mediaContent(video->record()->child("Content")).isEmpty());
    }
}

// An ASCII scene with one file texture per (FileName, RelativeFilename) pair, named t0, t1, ...
QByteArray texturesScene(const QList<QPair<QString, QString>>& names)
{
    QByteArray text = "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n";
    for (int i = 0; i < names.size(); ++i)
        text += "\tTexture: " + QByteArray::number(200 + i) + ", \"Texture::t" + QByteArray::number(i) + "\", \"\" {\n\t\tFileName: \""
            + names[i].first.toUtf8() + "\"\n\t\tRelativeFilename: \"" + names[i].second.toUtf8() + "\"\n\t}\n";
    return text + "}\nConnections:  {\n}\n";
}

// Collects the log lines written while it lives.
class LogFile
{
public:
    LogFile() { GLogServer::instance()->setLogFile(m_dir.filePath(QStringLiteral("log.txt"))); }
    ~LogFile() { GLogServer::instance()->setLogFile(QString()); }
    QString text() const { return QString::fromUtf8(FbxTestFiles::read(m_dir.filePath(QStringLiteral("log.txt")))); }

private:
    QTemporaryDir m_dir;
};

TEST(FbxModelFileTest, EmbeddingTakesOnlyImagesWhateverFilesTheModelNames)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("private"));
    QDir(dir.path()).mkpath(QStringLiteral("model"));
    const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY----- secret";
    writeFile(dir.filePath(QStringLiteral("private/id_rsa")), secret);
    writeFile(dir.filePath(QStringLiteral("private/hostname.png")), secret);  // an image only by name
    writeFile(dir.filePath(QStringLiteral("model/albedo.png")), imageBytes("png"));
    const QString input = dir.filePath(QStringLiteral("model/scene.fbx"));
    writeFile(input, texturesScene({{dir.filePath(QStringLiteral("private/id_rsa")), QStringLiteral("id_rsa")},
                                    {QStringLiteral("C:/gone/hostname.png"), QStringLiteral("../private/hostname.png")},
                                    {QStringLiteral("C:/art/albedo.png"), QStringLiteral("albedo.png")}}));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input)) << model.errorText().toStdString();
    const QString output = dir.filePath(QStringLiteral("out/embedded.fbx"));
    const LogFile log;
    ASSERT_TRUE(model.save(output, true)) << model.errorText().toStdString();

    const QByteArray written = FbxTestFiles::read(output);
    EXPECT_FALSE(written.contains(secret.toBase64().left(24)));
    EXPECT_FALSE(written.contains(secret));
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(output.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumTextures, 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(scene->mTextures[0]->pcData), int(scene->mTextures[0]->mWidth)),
              imageBytes("png"));
    const QString lines = log.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"t0\" is not embedded: ") + dir.filePath(QStringLiteral("private/id_rsa"))))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"t1\" is not embedded: ") + dir.filePath(QStringLiteral("private/hostname.png"))))
        << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("\"t2\""))) << lines.toStdString();
}

TEST(FbxModelFileTest, OnlyAnImportWithMediaMakesAnExtractionFolder)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fbx"));
    writeFile(bad, "Kaydara FBX Binary  \0\x1a\0garbage");
    const QString plain = dir.filePath(QStringLiteral("plain.fbx"));
    writeFile(plain, texturesScene({{QStringLiteral("a.png"), QStringLiteral("a.png")}}));
    const QDir area(FbxMediaFolder::area());
    const QStringList before = area.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.fbx")), plain}) {
        FbxModelFile model;
        model.load(path);
    }
    EXPECT_EQ(area.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    FbxModelFile withMedia;
    ASSERT_TRUE(withMedia.load(FbxTestFiles::sample(QStringLiteral("embedded_ascii/box.FBX"))));
    EXPECT_TRUE(QFileInfo(withMedia.mediaFolder()).isDir());
    EXPECT_EQ(area.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), before.size() + 1);
}

TEST(FbxModelFileTest, EmbeddingInAsciiAddsVideoObjectsAndConnections)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("scene.fbx"));
    ASSERT_TRUE(QFile::copy(TestPaths::dataDir() + QStringLiteral("/shader_binding.fbx"), input));
    writeFile(dir.filePath(QStringLiteral("bottom.png")), imageBytes("png"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    const QString output = dir.filePath(QStringLiteral("embedded.fbx"));
    ASSERT_TRUE(model.save(output, true));
    FbxModelFile reread;
    ASSERT_TRUE(reread.load(output)) << reread.errorText().toStdString();
    const QList<FbxGraphObject*> videos = reread.graph()->objectsOf({FbxGraphObject::Video});
    ASSERT_EQ(videos.size(), 1);
    const QList<FbxGraphObject*> textures = reread.graph()->destinations(videos.first(), {FbxGraphObject::FileTexture});
    ASSERT_EQ(textures.size(), 1);
    EXPECT_EQ(textures.first()->name(), QStringLiteral("bottom"));
    const QString extracted = FbxTextureFile(reread.graph(), textures.first()).fileName();
    EXPECT_TRUE(extracted.startsWith(reread.mediaFolder()));
    EXPECT_EQ(FbxTestFiles::read(extracted), imageBytes("png"));
    // The source text around the insertions is untouched and the model itself still refers to files.
    EXPECT_TRUE(FbxTestFiles::read(output).startsWith(FbxTestFiles::read(input).left(2000)));
    ASSERT_TRUE(model.save(output, false));
    EXPECT_TRUE(FbxTestFiles::read(output) == FbxTestFiles::read(input));
}

TEST(FbxModelFileTest, EmbeddingFindsAFreeIdWhenTheFileUsesTheLargest)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("scene.fbx"));
    writeFile(input, "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n"
                     "\tTexture: 9223372036854775807, \"Texture::t\", \"\" {\n\t\tFileName: \"t.png\"\n\t}\n"
                     "\tMaterial: 1, \"Material::m\", \"\" {\n\t}\n}\nConnections:  {\n}\n");
    writeFile(dir.filePath(QStringLiteral("t.png")), imageBytes("png"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input)) << model.errorText().toStdString();
    const QString output = dir.filePath(QStringLiteral("embedded.fbx"));
    ASSERT_TRUE(model.save(output, true));
    FbxModelFile reread;
    ASSERT_TRUE(reread.load(output)) << reread.errorText().toStdString();
    const QList<FbxGraphObject*> videos = reread.graph()->objectsOf({FbxGraphObject::Video});
    ASSERT_EQ(videos.size(), 1);
    EXPECT_EQ(videos.first()->id(), 2);
    const QList<FbxGraphObject*> textures = reread.graph()->destinations(videos.first(), {FbxGraphObject::FileTexture});
    ASSERT_EQ(textures.size(), 1);
    EXPECT_EQ(textures.first()->id(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(FbxTestFiles::read(FbxTextureFile(reread.graph(), textures.first()).fileName()),
              imageBytes("png"));
}

TEST(FbxModelFileTest, AssimpReadsMediaEmbeddedInAscii)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("pbr.fbx"));
    ASSERT_TRUE(QFile::copy(FbxTestFiles::sample(QStringLiteral("maxPbrMaterial_metalRough.fbx")), input));
    // The model names Textures\albedo.png; found relative to the model.
    QDir(dir.path()).mkdir(QStringLiteral("Textures"));
    writeFile(dir.filePath(QStringLiteral("Textures/albedo.png")), imageBytes("png"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    const QString output = dir.filePath(QStringLiteral("embedded.fbx"));
    ASSERT_TRUE(model.save(output, true));
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(output.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumTextures, 1u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(scene->mTextures[0]->pcData), int(scene->mTextures[0]->mWidth)),
              imageBytes("png"));
}

TEST(FbxModelFileTest, WindowsTexturePathsResolveOnLinux)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("scene.fbx"));
    ASSERT_TRUE(QFile::copy(TestPaths::dataDir() + QStringLiteral("/shader_binding.fbx"), input));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    FbxGraphObject* texture = model.graph()->objectsOf({FbxGraphObject::FileTexture}).first();
    const FbxTextureFile file(model.graph(), texture);
    // Nothing exists: the stored name, with forward slashes.
    EXPECT_EQ(file.fileName(), QStringLiteral("C:/art/diffuse.png"));
    writeFile(dir.filePath(QStringLiteral("diffuse.png")), "x");
    EXPECT_EQ(file.fileName(), dir.filePath(QStringLiteral("diffuse.png")));
    QDir(dir.path()).mkdir(QStringLiteral("art"));
    writeFile(dir.filePath(QStringLiteral("art/diffuse.png")), "x");
    EXPECT_EQ(file.fileName(), dir.filePath(QStringLiteral("art/diffuse.png")));
}

TEST(FbxModelFileTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("small.fbx"));
    writeFile(input, texturesScene({{QStringLiteral("a.png"), QStringLiteral("a.png")}}));
    FbxModelFile model;
    ASSERT_TRUE(model.load(input));
    const QString output = dir.filePath(QStringLiteral("out.fbx"));
    writeFile(output, "old");
    bool saved = true;
    {
        const FileSizeLimit limit(64);
        saved = model.save(output, false);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(model.errorText(), QStringLiteral("cannot write the file: ") + QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_EQ(FbxTestFiles::read(output), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.fbx", "small.fbx"}));
}

TEST(FbxModelFileTest, FailuresKeepThePreviousModel)
{
    QTemporaryDir dir;
    const QString box = FbxTestFiles::sample(QStringLiteral("box.fbx"));
    // A sound header with version 7400, so that reading fails in the records behind it.
    const QByteArray header = QByteArray("Kaydara FBX Binary  \0\x1a\0", 23) + QByteArray("\xe8\x1c\0\0", 4);
    const struct {
        const char* label;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"garbage behind the header", header + "garbage", ": truncated record header"},
        {"truncated sample", FbxTestFiles::read(box).left(600), "Malformed binary FBX data at byte"},
        {"missing file", QByteArray(), "cannot open the file for reading"},
    };
    FbxModelFile model;
    EXPECT_FALSE(model.save(dir.filePath(QStringLiteral("nothing.fbx")), false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nothing.fbx"))));
    ASSERT_TRUE(model.load(box));
    const FbxDocument* document = model.document();
    const FbxGraph* graph = model.graph();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QString::fromUtf8(c.label) + QStringLiteral(".fbx"));
        if (!c.bytes.isEmpty())
            writeFile(path, c.bytes);
        EXPECT_FALSE(model.load(path));
        EXPECT_TRUE(model.errorText().contains(c.error)) << model.errorText().toStdString();
        EXPECT_EQ(model.document(), document);
        EXPECT_EQ(model.graph(), graph);
        EXPECT_EQ(model.path(), box);
    }
    // A folder in the way of the output file makes saving fail without throwing.
    QDir(dir.path()).mkdir(QStringLiteral("taken.fbx"));
    EXPECT_FALSE(model.save(dir.filePath(QStringLiteral("taken.fbx")), false));
    EXPECT_FALSE(model.errorText().isEmpty());
}
