#include "AddTextureWidget.h"
#include "ApplicationLook.h"
#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "GraphicsModelFile.h"
#include "ImageCache.h"
#include "Material.h"
#include "Mesh.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "PropertyString.h"
#include "Scene.h"
#include "Texture.h"
#include "TexturePreviewWidget.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using TextureTiles = WidgetTest;

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void hover(QWidget& widget, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

// Drags the paths onto the widget and drops them; answers whether the drag was accepted.
bool dropFiles(QWidget& widget, const QStringList& paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    // The files arrive 10 ms after the drop.
    QTest::qWait(50);
    return true;
}

void click(QWidget& widget, Qt::MouseButton button)
{
    QTest::mouseClick(&widget, button, Qt::NoModifier, QPoint(20, 20));
}

// A loaded model "m.fbx": material "Wood" with the model's diffuse texture wood.png (256 x 128,
// blue) and a custom NormalMap entry on normal.png; mesh "Chair" uses Wood.
struct TileFixture
{
    ProjectInFolder folder;
    GraphicsModelFile* model = nullptr;
    Material* wood = nullptr;
    QString woodPath;
    QString normalPath;

    TileFixture()
    {
        smallApplicationFont = QApplication::font();
        smallApplicationFont.setPointSizeF(QApplication::font().pointSizeF() * 0.8);
        woodPath = writeImage("wood.png", {256, 128}, Qt::blue);
        normalPath = writeImage("normal.png", {64, 64}, Qt::green);
        FbxFixture fixture;
        const qint64 material = fixture.addMaterial("Wood");
        fixture.connectToProperty(fixture.addTexture("wood", "wood.png"), material, "DiffuseColor");
        addSquareNode(fixture, "Chair", material);
        const QString modelPath = fixture.save(folder.dir.path(), "m.fbx");
        auto entry = QSharedPointer<CustomTexture>::create(folder.project.data());
        static_cast<PropertyFilename*>(entry->property("model_file_name"))->setValueNoUndo(GFileName(modelPath));
        static_cast<PropertyString*>(entry->property("material_name"))->setValueNoUndo("Wood");
        static_cast<PropertyString*>(entry->property("texture_type"))->setValueNoUndo("NormalMap");
        static_cast<PropertyFilename*>(entry->property("texture_file_name"))->setValueNoUndo(GFileName(normalPath));
        folder.project->customTextureList()->appendSharedNoUndo(entry);
        model = folder.addModelFile(modelPath);
        if (model)
            wood = model->scene()->materials().first();
        folder.project->undoStack()->clear();
    }
    QString writeImage(const QString& name, QSize size, const QColor& color) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        image.save(path);
        return path;
    }
    QList<Mesh*> meshes() const
    {
        QList<Mesh*> result;
        for (SceneNode* node : model->scene()->nodes())
            result.append(dynamic_cast<Mesh*>(node));
        return result;
    }
};

TEST_F(TextureTiles, sizeIs256WideAndHoldsTwoLinesOfText)
{
    TileFixture f;
    // Pixel sizes whose line heights are 16 and 13, found rather than assumed of the font.
    auto fontOfHeight = [](int height) {
        QFont font = QApplication::font();
        for (int pixels = 4; pixels < 40; ++pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).height() == height)
                return font;
        }
        return QFont();
    };
    const QFont normal = fontOfHeight(16);
    const QFont small = fontOfHeight(13);
    ASSERT_EQ(QFontMetrics(normal).height(), 16);
    ASSERT_EQ(QFontMetrics(small).height(), 13);
    const QFont before = QApplication::font();
    QApplication::setFont(normal);
    smallApplicationFont = small;
    AddTextureWidget tile(nullptr);
    QApplication::setFont(before);
    EXPECT_EQ(tile.size(), QSize(256, 300));
}

TEST_F(TextureTiles, textsOfAModelTexture)
{
    TileFixture f;
    ASSERT_NE(f.wood, nullptr);
    TexturePreviewWidget tile(nullptr, f.wood, "Albedo", f.meshes());
    EXPECT_EQ(tile.title(), "wood.png");
    EXPECT_EQ(tile.subtitle(), "Albedo, 256x128");
    EXPECT_EQ(tile.toolTip(), f.woodPath);
    EXPECT_FALSE(tile.previewImage().loadFailed());
    const QImage image = rendered(tile);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    // The square's top edge runs along the image's first row, half covering it.
    const QColor edge = tile.previewImage().toImage().pixelColor(128, 0);
    EXPECT_TRUE(edge.red() > 100 && edge.green() > 100 && edge.blue() < 160) << "the mesh's outline";
}

TEST_F(TextureTiles, titleLosesItsEndAndSubtitleItsStart)
{
    TileFixture f;
    AddTextureWidget a(nullptr);
    AddTextureWidget b(nullptr);
    const QString middle(120, 'm');
    auto textArea = [](QWidget& tile, int top, int height) { return rendered(tile).copy(0, top, 256, height); };
    const int titleTop = 261;
    const int titleHeight = a.fontMetrics().height();
    const int subtitleTop = titleTop + titleHeight + 5;

    a.setTexts("title" + middle + "A", "A" + middle + "subtitle", {});
    b.setTexts("title" + middle + "B", "B" + middle + "subtitle", {});
    EXPECT_EQ(textArea(a, titleTop, titleHeight), textArea(b, titleTop, titleHeight)) << "ends cut off";
    EXPECT_EQ(textArea(a, subtitleTop, 300 - subtitleTop - 1), textArea(b, subtitleTop, 300 - subtitleTop - 1))
        << "starts cut off";

    a.setTexts("A" + middle + "title", "subtitle" + middle + "A", {});
    b.setTexts("B" + middle + "title", "subtitle" + middle + "B", {});
    EXPECT_NE(textArea(a, titleTop, titleHeight), textArea(b, titleTop, titleHeight));
    EXPECT_NE(textArea(a, subtitleTop, 300 - subtitleTop - 1), textArea(b, subtitleTop, 300 - subtitleTop - 1));
}

TEST_F(TextureTiles, backgroundAndFrameFollowHoverAndScheme)
{
    TileFixture f;
    installTheme(qobject_cast<QApplication*>(qApp), [] { return QString(); });
    struct Case
    {
        bool dark;
        const char* tile;
        QColor background;
        QColor hoverBackground;
        QColor hoverFrame;
    };
    const Case cases[] = {
        {false, "add", Qt::transparent, QColor(240, 240, 240), Qt::yellow},
        {true, "add", Qt::transparent, QColor(32, 32, 32), Qt::darkYellow},
        {false, "model", Qt::white, Qt::white, Qt::yellow},
        {true, "model", Qt::black, Qt::black, Qt::darkYellow},
        {false, "custom", QColor(255, 255, 220), QColor(255, 255, 196), Qt::yellow},
        {true, "custom", QColor(80, 80, 0), QColor(110, 110, 0), Qt::darkYellow},
    };
    for (const Case& c : cases) {
        switchScheme(c.dark);
        std::unique_ptr<TextureWidgetBase> tile;
        if (QByteArray(c.tile) == "add")
            tile = std::make_unique<AddTextureWidget>(nullptr);
        else
            tile = std::make_unique<TexturePreviewWidget>(nullptr, f.wood, QByteArray(c.tile) == "model" ? "Albedo" : "NormalMap",
                                                          QList<Mesh*>());
        const QPoint background(253, 290);
        const QColor border(themeBorderColor);
        QImage image = rendered(*tile);
        EXPECT_EQ(image.pixelColor(background), c.background) << c.tile << c.dark;
        EXPECT_EQ(image.pixelColor(0, 100), border) << c.tile << c.dark;
        EXPECT_EQ(image.pixelColor(1, 100), image.pixelColor(253, 100)) << "one pixel wide";

        hover(*tile, true);
        image = rendered(*tile);
        EXPECT_EQ(image.pixelColor(background), c.hoverBackground) << c.tile << c.dark;
        EXPECT_EQ(image.pixelColor(0, 100), c.hoverFrame) << c.tile << c.dark;
        EXPECT_EQ(image.pixelColor(1, 100), c.hoverFrame);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), c.hoverFrame);
        EXPECT_EQ(image.pixelColor(2, 290), c.hoverBackground) << "two pixels wide";

        hover(*tile, false);
        EXPECT_EQ(rendered(*tile).pixelColor(background), c.background);
    }
}

// Run in a child process at QT_SCALE_FACTOR=1.5 as well.
TEST_F(TextureTiles, hoverFrameIsTwiceTheRatioInDevicePixels)
{
    TileFixture f;
    AddTextureWidget tile(nullptr);
    hover(tile, true);
    const qreal ratio = tile.devicePixelRatioF();
    const int expected = ratio == 1.5 ? 3 : 2;
    const QImage image = tile.grab().toImage();
    ASSERT_EQ(image.width(), int(256 * ratio));
    const int y = image.height() / 2;
    for (int x = 0; x < expected; ++x)
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::yellow)) << x << " at ratio " << ratio;
    EXPECT_NE(image.pixelColor(expected, y), QColor(Qt::yellow)) << "at ratio " << ratio;
    EXPECT_NE(image.pixelColor(image.width() - expected - 1, y), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(image.width() - expected, y), QColor(Qt::yellow));
}

TEST_F(TextureTiles, hoverFrameAtScaleFactorOneAndAHalf)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "1.5");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TextureTiles.hoverFrameIsTwiceTheRatioInDevicePixels"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(TextureTiles, missingFileShowsTheBadgeAndTheSelectIconUnderTheMouse)
{
    TileFixture f;
    QFile::remove(f.woodPath);
    ImageCache::clear();
    TexturePreviewWidget tile(nullptr, f.wood, "Albedo", {});
    EXPECT_TRUE(tile.previewImage().loadFailed());
    EXPECT_EQ(tile.subtitle(), "Albedo");
    QImage image = rendered(tile);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::darkGray)) << "badge";
    bool yellowText = false;
    const QRect badge = tile.fontMetrics().boundingRect("File not found!");
    for (int y = 0; y < badge.height() + 15; ++y)
        for (int x = 0; x < badge.width() + 15; ++x)
            yellowText = yellowText || image.pixelColor(x, y) == QColor(Qt::yellow);
    EXPECT_TRUE(yellowText);
    const QImage centre = image.copy(64, 64, 128, 128);
    hover(tile, true);
    EXPECT_NE(rendered(tile).copy(64, 64, 128, 128), centre) << "the select icon";

    TexturePreviewWidget absent(nullptr, f.wood, "Emissive", {});
    EXPECT_TRUE(absent.previewImage().loadFailed()) << "a type the material lacks";
    EXPECT_EQ(absent.title(), "");
    EXPECT_EQ(absent.subtitle(), "Emissive");
    absent.onFilesDropped({f.normalPath});
    EXPECT_TRUE(f.folder.undoTexts().isEmpty());
}

TEST_F(TextureTiles, oneDroppedImageReplacesTheFile)
{
    TileFixture f;
    const QString red = f.writeImage("sub/WOOD.PNG", {100, 300}, Qt::red);
    struct Case
    {
        const char* type;
        const char* undoText;
    };
    for (const Case& c : {Case{"Albedo", "change texture file name"}, Case{"NormalMap", "set texture file name"}}) {
        TexturePreviewWidget tile(nullptr, f.wood, c.type, {});
        f.folder.project->undoStack()->clear();
        ASSERT_TRUE(dropFiles(tile, {red})) << c.type;
        EXPECT_EQ(f.folder.undoTexts(), QStringList{c.undoText});
        EXPECT_EQ(f.wood->texture(c.type)->fileName(false), red);
        EXPECT_EQ(tile.title(), "WOOD.PNG");
        EXPECT_EQ(tile.subtitle(), QString(c.type) + ", 100x300");
        EXPECT_EQ(tile.toolTip(), red);
        EXPECT_EQ(tile.previewImage().toImage().pixelColor(10, 10), QColor(Qt::red));
    }
}

TEST_F(TextureTiles, dropsThatChangeNothing)
{
    TileFixture f;
    TexturePreviewWidget tile(nullptr, f.wood, "Albedo", {});
    QSignalSpy multiple(&tile, &TexturePreviewWidget::multipleFilesDropped);
    const QString second = f.writeImage("second.png", {8, 8}, Qt::red);
    ASSERT_TRUE(dropFiles(tile, {f.normalPath, second}));
    ASSERT_EQ(multiple.size(), 1);
    EXPECT_EQ(multiple.first().first().toStringList(), (QStringList{f.normalPath, second}));

    QFile text(f.folder.path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    QDir().mkpath(f.folder.path("folder.png"));
    EXPECT_FALSE(dropFiles(tile, {text.fileName()}));
    EXPECT_FALSE(dropFiles(tile, {f.folder.path("folder.png")}));

    // The dropped file's name is outside text: shown as it is, never read as markup.
    QFile corrupt(f.folder.path("<img src=x><i>corrupt.png"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\x89PNG\r\n\x1a\n broken");
    corrupt.close();
    QString boxText;
    QString boxDetail;
    QList<Qt::TextFormat> formats;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        boxText = box ? box->text() : QString();
        boxDetail = box ? box->informativeText() : QString();
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
            if (auto* label = modal->findChild<QLabel*>(name))
                formats.append(label->textFormat());
        modal->close();
    });
    ASSERT_TRUE(dropFiles(tile, {corrupt.fileName()}));
    QTRY_VERIFY(!boxText.isEmpty());
    EXPECT_EQ(boxText, "Loading texture failed");
    EXPECT_TRUE(boxDetail.startsWith("Cannot read image data from " + corrupt.fileName()));
    EXPECT_EQ(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
    EXPECT_TRUE(f.folder.undoTexts().isEmpty());
    EXPECT_EQ(tile.title(), "wood.png");
}

TEST_F(TextureTiles, onlyALeftClickAsksToConfigure)
{
    TileFixture f;
    TexturePreviewWidget tile(nullptr, f.wood, "Albedo", {});
    QSignalSpy configure(&tile, &TexturePreviewWidget::configureTexture);
    AddTextureWidget add(nullptr);
    QSignalSpy addClicked(&add, &TextureWidgetBase::clicked);
    click(tile, Qt::RightButton);
    click(add, Qt::RightButton);
    EXPECT_EQ(configure.size(), 0);
    EXPECT_EQ(addClicked.size(), 0);
    click(tile, Qt::LeftButton);
    click(add, Qt::LeftButton);
    ASSERT_EQ(configure.size(), 1);
    EXPECT_EQ(configure.first().at(0).value<Material*>(), f.wood);
    EXPECT_EQ(configure.first().at(1).value<Texture*>(), f.wood->texture("Albedo"));
    EXPECT_EQ(addClicked.size(), 1);
}

} // namespace
