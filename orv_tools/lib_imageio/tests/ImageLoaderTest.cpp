/*
 * Checks how the image loader picks a plugin from a file suffix, a format name and the wanted
 * capability, and what it reports when none fits. Writing goes by the format name and reading by
 * the suffix, so tests that mix the two rename files in between. pluginName() and errorOf() turn a
 * lookup or a thrown Error into text that can be compared directly. The last test builds an
 * ImageLoader of its own because it destroys a plugin.
 */
#include "Error.h"
#include "ImageLoader.h"
#include "ImageLoaderPlugin.h"
#include "TestImages.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;

namespace {

QString pluginName(const QString& text, bool needRead, bool needWrite)
{
    const ImageLoaderPlugin* plugin = imageLoader()->pluginFor(text, needRead, needWrite);
    return plugin ? plugin->name() : QStringLiteral("none");
}

// An exception of another type than Error passes through and fails the test instead of looking
// like "no error".
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

TEST(ImageLoader, registersThePluginsInOrderWithTheirSuffixes)
{
    QStringList names;
    const QList<ImageLoaderPlugin*> plugins = imageLoader()->plugins();
    for (const ImageLoaderPlugin* plugin : plugins)
        names.append(plugin->name());
    // The order is part of the contract: the fallback test below finds qt-fallback with
    // plugins().last().
    EXPECT_EQ(names, QStringList({"TGA", "PSD", "KTX", "PKM", "PVR", "PNG", "WEBP", "qt-fallback"}));
    // Only the first 15 suffixes are fixed; those after them depend on the image formats of the
    // installed Qt.
    EXPECT_EQ(imageLoader()->allExtensions().mid(0, 15),
              QStringList({"tga", "psd", "ktx", "ktx2", "zktx", "pkm", "pvr", "pvr.ccz", "pvr.gz", "pvrtc", "dds",
                           "basis", "astc", "png", "webp"}));
}

TEST(ImageLoader, fallbackTakesWhatEarlierPluginsCannotBothReadAndWrite)
{
    const QStringList fallback = imageLoader()->plugins().last()->extensions();
    for (const char* taken : {"tga", "webp", "dds", "ktx", "pvr"})
        EXPECT_FALSE(fallback.contains(taken)) << taken;
    for (const char* offered : {"png", "jpg", "jpeg", "bmp", "gif", "tiff"}) {
        EXPECT_EQ(fallback.contains(offered), QImageReader::supportedImageFormats().contains(offered)) << offered;
    }
    const QMap<QString, QString> formats = imageLoader()->plugins().last()->formats();
    EXPECT_EQ(formats.value("jpg"), "Joint Photographic Experts Group");
    EXPECT_EQ(formats.value("png"), "Portable Network Graphics");
    EXPECT_FALSE(formats.contains("tga"));
}

TEST(ImageLoader, choosesPluginsBySuffixAndCapability)
{
    // /a/photo.PNG goes to qt-fallback for reading and to PNG for writing; with neither asked for,
    // the earlier plugin wins. PSD is returned for a write request although psd cannot be written,
    // so finding a plugin is no proof of the capability. "ccz" without a dot is a file name, not a
    // suffix.
    struct Case
    {
        const char* text;
        bool read;
        bool write;
        const char* plugin;
    } cases[] = {
        {"/a/photo.PNG", true, false, "qt-fallback"},
        {"/a/photo.png", false, true, "PNG"},
        {"/a/photo.png", false, false, "PNG"},
        {"/a/atlas.pvr.ccz", true, false, "PVR"},
        {"/a/atlas.PVR.GZ", true, false, "PVR"},
        {"/a/ball.zktx", true, false, "KTX"},
        {"/a/ball.ktx2", false, true, "KTX"},
        {"/a/skin.TGA", true, true, "TGA"},
        {"/a/layers.psd", false, true, "PSD"},
        {"/a/pic.webp", true, true, "WEBP"},
        {"/a/pic.jpeg", true, true, "qt-fallback"},
        {"/a/notes.txt", true, false, "none"},
        {"/a/ccz", true, false, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pluginName(c.text, c.read, c.write), c.plugin) << c.text;
    EXPECT_TRUE(imageLoader()->canReadFormat("TGA"));
    EXPECT_FALSE(imageLoader()->canWriteFormat("psd"));
    EXPECT_FALSE(imageLoader()->canReadFormat("txt"));
    EXPECT_EQ(imageLoader()->formats(true).value("tga"), "Targa image format");
    EXPECT_EQ(imageLoader()->formats(true).value("png"), "Portable Network Graphics");
    EXPECT_EQ(imageLoader()->formats(false).value("png"), "Portable Network Graphics");
    EXPECT_FALSE(imageLoader()->formats(false).contains("psd"));
}

TEST(ImageLoader, namesEveryFailureOfChoice)
{
    const ImageLoader* loader = imageLoader();
    const QImage image = TestImages::pattern(4, 4, QImage::Format_ARGB32);
    EXPECT_EQ(errorOf([&] { loader->read("/x/notes.txt", {}); }), "/x/notes.txt: Unknown file type");
    EXPECT_EQ(errorOf([&] { loader->write("", "png", image, {}); }), "No filename set for writing image data.");
    EXPECT_EQ(errorOf([&] { loader->write("/x/a.psd", "PSD", image, {}); }), "Format 'PSD' is only supported for reading.");
    EXPECT_EQ(errorOf([&] { loader->write("/x/a.foo", "foo", image, {}); }),
              "Unsupported file format for writing: 'foo'");
}

TEST(ImageLoader, writesByFormatNameNotBySuffix)
{
    QTemporaryDir dir;
    const QImage image = TestImages::pattern(9, 7, QImage::Format_ARGB32);
    const QString tgaNamed = dir.filePath("sheet.tga");
    ASSERT_TRUE(saveImage(image, tgaNamed, "png", 100));
    QFile file(tgaNamed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The signature proves PNG content behind the .tga name. P is no hex digit, so the escape
    // stops after 89.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));

    // Some platforms refuse to rename an open file.
    file.close();
    QFile::rename(tgaNamed, dir.filePath("sheet.PNG"));
    ReadInfo info;
    EXPECT_EQ(TestImages::argb(imageLoader()->read(dir.filePath("sheet.PNG"), {}, &info)), image);
    EXPECT_EQ(info.format, "png");

    const QString tga = dir.filePath("sheet.bin");
    ASSERT_TRUE(saveImage(image, tga, "tga", 100));
    QFile::rename(tga, dir.filePath("copy.tga"));
    EXPECT_EQ(loadImage(dir.filePath("copy.tga"), {}), image);
    // chopped(3) strips PNG, which rebuilds sheet.tga, a name that was renamed away above; the
    // plugin is found and opening the file fails.
    EXPECT_EQ(errorOf([&] { imageLoader()->read(dir.filePath("sheet.PNG").chopped(3) + "tga", {}); }),
              dir.filePath("sheet.tga") + ": Failed to open file for reading");
}

TEST(ImageLoader, loadAndSaveTurnFailuresIntoNullAndFalse)
{
    QTemporaryDir dir;
    EXPECT_TRUE(loadImage(dir.filePath("missing.png"), {}).isNull());
    EXPECT_TRUE(loadImage(dir.filePath("missing.tga"), {}).isNull());
    EXPECT_TRUE(loadImage(dir.filePath("notes.txt"), {}).isNull());
    EXPECT_FALSE(saveImage(TestImages::pattern(2, 2, QImage::Format_RGB32), dir.filePath("a.psd"), "psd", 100));
    // A directory cannot be opened as a file to write.
    EXPECT_FALSE(saveImage(TestImages::pattern(2, 2, QImage::Format_RGB32), dir.path(), "png", 100));
}

TEST(ImageLoader, pluginsLeaveTheirLoaderWhenDestroyed)
{
    ImageLoader loader;
    ImageLoaderPlugin* first = loader.plugins().first();
    // The plugin has to take itself off the list: 8 entries become 7 and PSD moves to the front.
    // If it stayed listed, first() would return a dangling pointer.
    delete first;
    EXPECT_EQ(loader.plugins().size(), 7);
    EXPECT_EQ(loader.plugins().first()->name(), "PSD");
}

} // namespace
