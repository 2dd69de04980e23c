/*
 * Checks which texture tiles an InputTexturesView shows for a selection, how it lays them out, and
 * what dropped files, tile clicks and a change of project do to it. ViewFixture supplies the
 * project, its folder and the selection; ShownView adds a real window where layout or mouse input
 * needs one. A modal dialog blocks the code that opens it, so its answer has to be armed before
 * the drop or click that brings it up. The outcome is then read from the tiles, the custom texture
 * list, the undo stack and signal spies.
 */
#include "AddTextureWidget.h"
#include "ApplicationLook.h"
#include "CenterView.h"
#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "GlobalSettings.h"
#include "GraphicsModelFile.h"
#include "InputTexturesView.h"
#include "ItemSelectionModel.h"
#include "Material.h"
#include "Mesh.h"
#include "MeshErrorBox.h"
#include "MeshInfoBox.h"
#include "ModalAnswers.h"
#include "TexturesViewFixture.h"
#include "Scene.h"
#include "TexturePreviewWidget.h"
#include "TextureTypeList.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using InputTexturesViewTest = WidgetTest;

// The file names the new-textures dialog offers, read from its row labels' tool tips.
QStringList offeredFiles(QWidget* dialog)
{
    // Rows without an item in column 0 are skipped, so the result holds one entry per labelled
    // row, from top to bottom.
    QStringList files;
    auto* grid = static_cast<QGridLayout*>(dialog->findChild<QFrame*>("typeSelector")->layout());
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QLayoutItem* item = grid->itemAtPosition(row, 0))
            files.append(item->widget()->toolTip());
    return files;
}

// Answers the next new-textures dialog: each row takes the given type, then OK.
void chooseTypes(const QStringList& types, QStringList* offered = nullptr)
{
    // The lambda runs later, inside the dialog's event loop. The types are therefore copied, while
    // offered is a plain pointer whose list must outlive the dialog.
    answerNextModal([types, offered](QWidget* dialog) {
        if (offered)
            *offered = offeredFiles(dialog);
        auto* grid = static_cast<QGridLayout*>(dialog->findChild<QFrame*>("typeSelector")->layout());
        int row = 0;
        for (const QString& type : types) {
            // Rows without a combo box are passed over, so the types go to the filled rows in
            // order. The search has no upper end: give at most as many types as there are rows
            // with a combo box.
            while (!grid->itemAtPosition(row, 1))
                ++row;
            static_cast<QComboBox*>(grid->itemAtPosition(row++, 1)->widget())->setCurrentText(type);
        }
        dialog->findChild<QPushButton*>("okButton")->click();
    });
}

// Cancels the next new-textures dialog after noting which files it offered. Unlike in chooseTypes
// the list is required, as it is written without a null check.
void rejectNextModal(QStringList* offered)
{
    answerNextModal([offered](QWidget* dialog) {
        *offered = offeredFiles(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
}

// A view in a shown window wide enough for one column of tiles.
struct ShownView
{
    // The order of the members matters: the view uses the selection in f, and members are
    // destroyed in reverse, so window goes first and deletes its child view while the selection
    // still exists.
    ViewFixture f;
    QWidget window;
    InputTexturesView* view = new InputTexturesView(&window, &f.selection);

    ShownView()
    {
        view->setProject(f.folder.project);
        // No layout manages the view, so tests may resize it freely, even beyond the window. A
        // width of 400 stays below the 572 at which a second column appears.
        view->setGeometry(0, 0, 400, 2000);
        window.resize(400, 2000);
        window.show();
    }
};

// Takes the part of each subtitle before the first ", ", in tile order; a subtitle without that
// separator is taken whole.
QStringList tileTypes(const InputTexturesView& view)
{
    QStringList types;
    for (const TexturePreviewWidget* tile : view.tiles())
        types.append(tile->subtitle().section(", ", 0, 0));
    return types;
}

TEST_F(InputTexturesViewTest, eachSelectedKindShowsItsMaterialsTilesAndHeader)
{
    ViewFixture f;
    InputTexturesView view(nullptr, &f.selection);
    view.setProject(f.folder.project);
    // The spy starts after setProject, so it holds only headers caused by selections. Each
    // takeLast below reads the latest one and removes it, which requires that the selection did
    // emit a header.
    QSignalSpy header(&view, &InputTexturesView::setHeader);

    Material* paint = f.material("Paint");
    f.select(paint);
    EXPECT_EQ(header.takeLast().at(0).toString(), "material 'Paint'");
    EXPECT_EQ(view.materials(), QList<Material*>{paint});
    EXPECT_EQ(tileTypes(view), QStringList(paint->textureTypes()));
    EXPECT_EQ(tileTypes(view).size(), 3);
    EXPECT_FALSE(view.addTile()->isHidden());
    // Indices in the grid start at 0, so after three tiles at 0 to 2 the add tile sits at 3.
    EXPECT_EQ(view.grid()->indexOf(view.addTile()), 3) << "the add tile follows the tiles";
    EXPECT_TRUE(view.infoBox()->message().contains("Body")) << "the meshes using the material";

    f.select(f.mesh("Window"));
    EXPECT_EQ(header.takeLast().at(0).toString(), "mesh 'Window'");
    ASSERT_EQ(view.tiles().size(), 2) << "the shared texture once under each material";
    EXPECT_EQ(view.tiles().at(0)->title(), "shared.png");
    EXPECT_EQ(view.tiles().at(1)->title(), "shared.png");
    EXPECT_EQ(view.materials(), (QList<Material*>{f.material("Glass"), f.material("Trim")}));

    f.select(f.model);
    EXPECT_EQ(header.takeLast().at(0).toString(), "model 'car'");
    // Three tiles of Paint and one each of Glass and Trim make five; the shared texture again
    // counts once per material.
    EXPECT_EQ(view.tiles().size(), 5);

    struct Case
    {
        const char* file;
        const char* header;
    };
    // The title loses a lower-case .fbx, both of them in "a.fbx.fbx", but keeps an upper-case one.
    // The last name carries markup and a "%2", which must come through literally and not be taken
    // for a placeholder of QString::arg.
    for (const Case& c : {Case{"gone.fbx", "model 'gone'"}, Case{"CAR.FBX", "model 'CAR.FBX'"},
                          Case{"a.fbx.fbx", "model 'a'"}, Case{"<i>a%2.fbx", "model '<i>a%2'"}}) {
        f.select(f.unloadedModel(c.file));
        EXPECT_EQ(header.takeLast().at(0).toString(), c.header);
        EXPECT_TRUE(view.tiles().isEmpty()) << c.file;
        EXPECT_TRUE(view.materials().isEmpty()) << c.file;
        EXPECT_TRUE(view.addTile()->isHidden()) << c.file;
    }

    // Paint is selected again first, so that there are tiles for the cleared selection to take
    // away.
    f.select(paint);
    f.selection.clearSelection();
    EXPECT_TRUE(view.tiles().isEmpty()) << "an empty selection keeps no pointer into the scene";
    EXPECT_TRUE(view.addTile()->isHidden());
}

TEST_F(InputTexturesViewTest, columnsFollowTheViewportWidth)
{
    ShownView s;
    // Hands over the materials directly, without a selection. Paint brings three tiles and Glass
    // one, so with the add tile five widgets are to be placed.
    s.view->rebuildTiles({s.f.material("Paint"), s.f.material("Glass")}, nullptr);
    struct Case
    {
        int width;
        int columns;
    };
    // The widths stand on both sides of a step: 571 still gives one column and 572 gives two. The
    // third comes at 848, which is 276 more, and even 100 keeps one column.
    for (const Case& c : {Case{571, 1}, Case{572, 2}, Case{848, 3}, Case{100, 1}}) {
        s.view->resize(c.width, 3000);
        QApplication::processEvents();
        // The column count depends on the viewport, so the test first makes sure that neither a
        // frame nor a scroll bar takes any width; the height of 3000 leaves room for all tiles.
        ASSERT_EQ(s.view->viewport()->width(), c.width);
        // One extra column behind the tiles takes the spare width through its stretch of 100. A
        // QGridLayout does not shrink its column count, so the step from 848 back to 100 passes
        // only if the grid does not carry over the old columns.
        EXPECT_EQ(s.view->grid()->columnCount(), c.columns + 1) << c.width;
        EXPECT_EQ(s.view->grid()->columnStretch(c.columns), 100) << c.width;
    }
    // With two columns the four tiles fill rows 0 and 1, the add tile starts row 2, and row 3
    // takes the spare height.
    s.view->resize(572, 3000);
    QApplication::processEvents();
    int row = -1, column = -1, span = 0;
    s.view->grid()->getItemPosition(s.view->grid()->indexOf(s.view->addTile()), &row, &column, &span, &span);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(s.view->grid()->rowStretch(3), 100);
    // Three columns had needed only rows 0 and 1, with the stretch on row 2. That stretch must be
    // gone now that row 2 holds the add tile, just as column 1 must have lost the one it had in
    // the single-column layout.
    EXPECT_EQ(s.view->grid()->rowStretch(2), 0);
    EXPECT_EQ(s.view->grid()->columnStretch(2), 100);
    EXPECT_EQ(s.view->grid()->columnStretch(1), 0);
}

TEST_F(InputTexturesViewTest, aLongErrorIsReadableWholeWithinTheView)
{
    // Each name makes the message many times wider than the view.
    const QString words = "a model whose name goes " + QString("on and ").repeated(30) + "on.fbx";
    // This name has no spaces, so it can't be wrapped at words as the first can. Both come to 240
    // characters, which fits the usual limit of 255 for a file name.
    const QString oneName = "a_model_whose_name_goes_" + QString("on-and.").repeated(30) + "on.fbx";
    for (const QString& name : {words, oneName}) {
        SCOPED_TRACE(name.toStdString());
        ShownView s;
        QFile file(s.f.folder.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a model");
        file.close();
        GraphicsModelFile* model = s.f.unloadedModel(name);
        // The file exists but isn't a model, so the load fails on its content and leaves the model
        // with an error to show. Selecting it afterwards brings up the error box.
        ASSERT_FALSE(model->load(file.fileName()));
        s.f.select(model);
        QApplication::processEvents();

        const MeshErrorBox* box = s.view->errorBox();
        ASSERT_FALSE(box->isHidden());
        const auto* text = box->findChild<QLabel*>("text");
        // The label's rectangle is moved into viewport coordinates, because its own position is
        // relative to its parent.
        const QRect shown(text->mapTo(s.view->viewport(), QPoint(0, 0)), text->size());
        EXPECT_TRUE(s.view->viewport()->rect().contains(shown))
            << shown.right() << " beyond " << s.view->viewport()->width();
        // Qt's own document, laid out at the label's width, needs no more room than the label has.
        QTextDocument document;
        // A QTextDocument has a margin of its own by default, which would add to the measured size
        // and make a label that fits look too small.
        document.setDocumentMargin(0);
        document.setDefaultFont(text->font());
        document.setHtml(text->text());
        document.setTextWidth(text->contentsRect().width());
        // Zero-width spaces give a long name places to break but aren't part of the path, so they
        // are removed before the comparison.
        EXPECT_TRUE(document.toPlainText().remove(QChar(0x200B)).contains(s.f.folder.path(name)));
        // idealWidth exceeds the text width when some piece can't be broken, and a greater height
        // means that the last lines are cut off.
        EXPECT_LE(document.idealWidth(), text->contentsRect().width());
        EXPECT_LE(document.size().height(), text->contentsRect().height());
    }
}

TEST_F(InputTexturesViewTest, expandsDroppedFoldersToTheirImageFiles)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("f/sub");
    const QStringList created{"f/b.png", "f/A.PNG", "f/sub/c.png", "f/notes.txt", "one.Jpg", "model.fbx"};
    for (const QString& name : created) {
        QFile file(dir.filePath(name));
        // Opening for writing is enough to create the file. The images stay empty, so only their
        // names can tell them from the others.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList expanded =
        expandDroppedImageFiles({dir.filePath("model.fbx"), dir.filePath("f"), dir.filePath("one.Jpg")});
    // The order of the drop is kept, with the folder's files standing in the folder's place and
    // subfolders included. Suffixes count in any case, and model.fbx and notes.txt fall out.
    EXPECT_EQ(expanded,
              (QStringList{dir.filePath("f/A.PNG"), dir.filePath("f/b.png"), dir.filePath("f/sub/c.png"),
                           dir.filePath("one.Jpg")}));
}

TEST_F(InputTexturesViewTest, aFileDroppedTwiceIsOfferedOnceInItsFirstSpelling)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("f/sub");
    for (const char* name : {"f/a.png", "f/b.png", "f/sub/c.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The link points to f/sub/c.png, so two different paths lead to the same file.
    ASSERT_TRUE(QFile::link(dir.filePath("f/sub/c.png"), dir.filePath("link.png")));
    const QStringList expanded = expandDroppedImageFiles(
        {dir.filePath("f/sub/../b.png"), dir.filePath("f"), dir.filePath("link.png"), dir.filePath("f/b.png")});
    // The folder yields a.png, b.png and sub/c.png, but b.png was already named through
    // "f/sub/..", and that spelling stays. The link and the last path add nothing, which leaves
    // three entries.
    EXPECT_EQ(expanded, (QStringList{dir.filePath("f/sub/../b.png"), dir.filePath("f/a.png"), dir.filePath("f/sub/c.png")}));
}

// A folder dropped together with a file inside it: the user's choice for that file counts.
TEST_F(InputTexturesViewTest, aFileInADroppedFolderDroppedAlsoTakesTheChosenType)
{
    ShownView s;
    Material* paint = s.f.material("Paint");
    s.f.select(paint);
    const QString first = s.f.folder.writeImage("drop/first.png", {8, 8});
    const QString folder = s.f.folder.path("drop");
    QStringList offered;
    // Has to be armed before the drop, since the dialog comes up and is answered while dropFiles
    // is still running.
    chooseTypes({"HeightMap"}, &offered);
    dropFiles(s.view->viewport(), {folder, first}, QPoint(350, 1500));
    QApplication::processEvents();
    EXPECT_EQ(offered, QStringList{first});
    ASSERT_NE(paint->texture("HeightMap"), nullptr);
    EXPECT_EQ(paint->texture("HeightMap")->fileName(false), first);
}

TEST_F(InputTexturesViewTest, droppedFoldersOfferTheirImagesAndOtherFilesGoBack)
{
    ShownView s;
    QSignalSpy nonImages(s.view, &InputTexturesView::nonImageFilesDropped);
    const QString folder = s.f.folder.path("drop");
    for (const char* name : {"drop/a.png", "drop/b.png", "drop/c.png"})
        s.f.folder.writeImage(name, {4, 4});
    QFile text(s.f.folder.path("drop/readme.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();

    // No dialog answer is armed here: without a material the drop must be refused before anything
    // is asked.
    EXPECT_FALSE(dropFiles(s.view->viewport(), {folder}).accepted) << "no material shown";
    s.f.select(s.f.material("Paint"));
    QStringList offered;
    rejectNextModal(&offered);
    EXPECT_TRUE(dropFiles(s.view->viewport(), {folder}, QPoint(350, 1500)).accepted);
    EXPECT_EQ(offered, (QStringList{folder + "/a.png", folder + "/b.png", folder + "/c.png"}));
    EXPECT_EQ(s.f.folder.project->undoStack()->count(), 0) << "a cancelled dialog changes nothing";
    // The text file lay inside the dropped folder, so it is left out silently and isn't handed
    // back like a file dropped by itself.
    EXPECT_EQ(nonImages.count(), 0);

    EXPECT_TRUE(dropFiles(s.view->viewport(), {s.f.modelPath}, QPoint(350, 1500)).accepted);
    ASSERT_EQ(nonImages.count(), 1);
    EXPECT_EQ(nonImages.at(0).at(0).toStringList(), QStringList{s.f.modelPath});
}

TEST_F(InputTexturesViewTest, dropsRefusedByATileGoNowhere)
{
    ViewFixture f;
    CenterView center(nullptr, &f.selection);
    center.setProject(f.folder.project);
    center.resize(400, 2000);
    center.show();
    f.select(f.material("Paint"));
    InputTexturesView* view = center.texturesView();
    QSignalSpy dropped(&center, &CenterView::filesDropped);
    const QString folder = f.folder.path("drop");
    QDir().mkpath(folder);
    bool dialogShown = false;
    QTimer watch;
    // A dialog opened by mistake would block the test in its own event loop. The timer still fires
    // there, notes the dialog and closes it, so the test fails instead of hanging.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            modal->close();
        }
    });
    watch.start(5);

    for (QWidget* tile : {static_cast<QWidget*>(view->tiles().first()), static_cast<QWidget*>(view->addTile())}) {
        for (const QString& path : {folder, f.modelPath}) {
            // Accepting the event keeps Qt from offering the drop to the parent widgets, while
            // IgnoreAction tells the source that nothing was done with the files.
            const DragResult result = dropFiles(tile, {path});
            EXPECT_TRUE(result.accepted) << "taken, so that no panel around takes it";
            EXPECT_EQ(result.action, Qt::IgnoreAction);
        }
    }
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(f.folder.project->undoStack()->count(), 0);
}

TEST_F(InputTexturesViewTest, newTexturesReplaceFilesOrAddOneCustomTexture)
{
    ShownView s;
    Material* paint = s.f.material("Paint");
    s.f.select(paint);
    const QString first = s.f.folder.writeImage("new/first.png", {8, 8});
    const QString second = s.f.folder.writeImage("new/second.png", {8, 8});
    const QString albedo = s.f.folder.writeImage("new/albedo.png", {8, 8});
    CustomTextureList* list = s.f.folder.project->customTextureList();

    // Paint has no HeightMap of its own, so the file can only go into a new custom texture, which
    // becomes the fourth tile.
    chooseTypes({"HeightMap"});
    dropFiles(s.view->viewport(), {first}, QPoint(350, 1500));
    QApplication::processEvents();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->at(0)->textureFileName(false), first);
    EXPECT_EQ(s.f.folder.undoTexts(), QStringList{"add custom texture"});
    EXPECT_EQ(s.view->tiles().size(), 4);
    // The material presents a custom texture through an adapter, so the cast proves that its
    // HeightMap comes from the list and not from the model.
    auto* adapter = dynamic_cast<CustomTextureAdapter*>(paint->texture("HeightMap"));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->customTexture(), list->at(0));

    // Both types now exist on the material, so the two files only change file names. That makes
    // two more undo steps, three in all, and no new tile.
    chooseTypes({"HeightMap", "Albedo"});
    dropFiles(s.view->viewport(), {second, albedo}, QPoint(350, 1500));
    QApplication::processEvents();
    EXPECT_EQ(list->count(), 1) << "the existing custom texture takes the file";
    EXPECT_EQ(list->at(0)->textureFileName(false), second);
    EXPECT_EQ(paint->texture("Albedo")->fileName(false), albedo);
    EXPECT_EQ(s.f.folder.undoTexts(),
              (QStringList{"add custom texture", "set texture file name", "change texture file name"}));
    EXPECT_EQ(s.view->tiles().size(), 4);

    s.view->removeCustomTexture(paint->texture("Albedo"));
    EXPECT_EQ(s.f.folder.undoTexts().size(), 3) << "a texture of the model is not removed";
    s.view->removeCustomTexture(paint->texture("HeightMap"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(s.f.folder.undoTexts().last(), "remove custom texture");
    s.view->refresh();
    EXPECT_EQ(s.view->tiles().size(), 3);
}

TEST_F(InputTexturesViewTest, aTileClickConfiguresItsTextureAndRemovesOnlyCustomOnes)
{
    ShownView s;
    Material* paint = s.f.material("Paint");
    CustomTextureList* list = s.f.folder.project->customTextureList();
    auto* height = new CustomTexture(s.f.folder.project.data(), paint, "HeightMap");
    height->setTextureFileName(s.f.folder.path("paint.png"));
    list->addCustomTexture(height);
    s.f.select(paint);
    // Looks the tile up afresh for each click, as a refresh may replace the widgets and leave an
    // earlier pointer dangling.
    auto tileOf = [&](const QString& type) {
        for (TexturePreviewWidget* tile : s.view->tiles())
            if (tile->subtitle().startsWith(type))
                return tile;
        return static_cast<TexturePreviewWidget*>(nullptr);
    };
    ASSERT_EQ(s.view->tiles().size(), 4);
    // One answer serves both clicks: it presses the remove button where it is visible and cancels
    // otherwise. What happens therefore shows for which textures the dialog offers removal.
    ModalAnswers answers([](QWidget* modal) {
        auto* remove = modal->findChild<QPushButton*>("mRemoveButton");
        if (remove && !remove->isHidden())
            remove->click();
        else
            static_cast<QDialog*>(modal)->reject();
    });
    const int steps = s.f.folder.project->undoStack()->count();

    QTest::mouseClick(tileOf("Albedo"), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::qWait(20);
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(s.f.folder.project->undoStack()->count(), steps);
    EXPECT_EQ(s.view->tiles().size(), 4);

    QTest::mouseClick(tileOf("HeightMap"), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::qWait(20);
    EXPECT_EQ(answers.count, 2);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(s.f.folder.undoTexts().last(), "remove custom texture");
    EXPECT_EQ(s.view->tiles().size(), 3) << "refreshed after the dialog";

    Texture* albedo = paint->texture("Albedo");
    // Window shows Glass and Trim but not Paint, so the request below names a material that the
    // view has left.
    s.f.select(s.f.mesh("Window"));
    s.view->configureTexture(paint, albedo);
    QTest::qWait(20);
    EXPECT_EQ(answers.count, 2) << "a request for a material no longer shown is dropped";
}

TEST_F(InputTexturesViewTest, addTileAsksForOneFileFromTheModelsFolder)
{
    ShownView s;
    s.f.select(s.f.material("Paint"));
    const QString chosen = s.f.folder.writeImage("textures/wood.png", {8, 8});
    QString startFolder;
    QString caption;
    QStringList offered;
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        startFolder = dialog->directory().absolutePath();
        caption = dialog->windowTitle();
        // Choosing a file leads straight to the new-textures dialog, so the answer to that second
        // dialog must be armed before the file dialog is accepted.
        rejectNextModal(&offered);
        dialog->selectFile(chosen);
        // QFileDialog declares accept as protected, but it is public in QDialog; the virtual call
        // still reaches the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(s.view->addTile(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(startFolder, QFileInfo(s.f.modelPath).absolutePath());
    EXPECT_EQ(caption, "Select texture");
    EXPECT_EQ(offered, QStringList{chosen});
    // The folder is remembered although the dialog that followed was cancelled.
    EXPECT_EQ(GlobalSettings().lastTextureImportPath(), QFileInfo(chosen).absolutePath());
}

TEST_F(InputTexturesViewTest, typeNameChangesRefreshAlsoForMappingsAddedLater)
{
    ShownView s;
    s.f.select(s.f.material("Paint"));
    TextureTypeList* types = s.f.folder.project->textureTypeList();
    types->find("NormalMap")->setMappedTypeName("Bumps");
    EXPECT_TRUE(tileTypes(*s.view).contains("Bumps"));

    TextureTypeMapping* later = types->findOrAddMapping("Later");
    // The view connects to a new mapping only after control is back in the event loop. Without
    // this wait the change below would go unnoticed, and the spy is created afterwards so that it
    // counts that change alone.
    QTest::qWait(20);
    QSignalSpy header(s.view, &InputTexturesView::setHeader);
    later->setMappedTypeName("LaterOut");
    EXPECT_EQ(header.count(), 1) << "the new mapping is observed after the next turn";
}

TEST_F(InputTexturesViewTest, aNewProjectLeavesNothingOfTheOldOne)
{
    ShownView s;
    s.f.select(s.f.material("Paint"));
    const QPoint tileCentre = s.view->tiles().first()->geometry().center();
    // Makes sure that the point really hits a tile; otherwise the click at the end would prove
    // nothing.
    ASSERT_EQ(s.view->viewport()->childAt(tileCentre)->parentWidget(), s.view->tiles().first()->parentWidget());

    auto next = ProjectPtr::create();
    // Selection and view move to the new project before the fixture lets go of the old one. The
    // model belonged to that project, so its pointer is cleared as well.
    s.f.selection.setProject(next.data());
    s.view->setProject(next);
    s.f.folder.project.reset();
    s.f.model = nullptr;

    EXPECT_TRUE(s.view->tiles().isEmpty());
    EXPECT_TRUE(s.view->materials().isEmpty());
    EXPECT_TRUE(s.view->addTile()->isHidden());
    EXPECT_TRUE(s.view->infoBox()->isHidden());
    QTest::mouseClick(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, tileCentre);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
