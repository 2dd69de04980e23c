/*
 * Drives the dialog that shows and changes one texture of a material, on a small model written to
 * disk for each test. The dialog blocks while it is open, so each check runs from a callback that
 * is told of modal windows and must close them, or the test would hang. Edits go through the
 * widgets, found by object name, and are judged by the project's undo stack and by what the
 * material presents afterwards. Textures defined by the model and textures added by hand take
 * different paths, and so does a model texture whose file is missing.
 */
#include "ConfigureTextureDialog.h"
#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "EditorGraphicsView.h"
#include "GSimpleFilePathEdit.h"
#include "GlobalSettings.h"
#include "GraphicsModelFile.h"
#include "Material.h"
#include "ModalAnswers.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "PropertyString.h"
#include "Scene.h"
#include "TextureFileMapping.h"
#include "TextureTypeList.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ConfigureTextureDialogTest = WidgetTest;

// A model "m.fbx": material "Wood" with the diffuse texture "d.png" (on disk), material "Metal"
// with the diffuse texture "gone.png" (missing), and material "Stone", which has only custom
// textures: "NormalMap" on "n.png" and "HeightMap".
struct DialogFixture
{
    ProjectInFolder folder;
    GraphicsModelFile* model = nullptr;
    CustomTexture* normal = nullptr;

    // The order matters: the model file and the texture entries are prepared first, and only then
    // is the model added, so loading finds entries already waiting for its materials.
    DialogFixture()
    {
        FbxFixture fixture;
        const qint64 wood = fixture.addMaterial("Wood");
        fixture.connectToProperty(fixture.addTexture("d", "d.png"), wood, "DiffuseColor");
        addSquareNode(fixture, "Chair", wood);
        const qint64 metal = fixture.addMaterial("Metal");
        fixture.connectToProperty(fixture.addTexture("g", "gone.png"), metal, "DiffuseColor");
        addSquareNode(fixture, "Pipe", metal);
        addSquareNode(fixture, "Wall", fixture.addMaterial("Stone"));
        folder.writeImage("d.png", {32, 16});
        const QString modelPath = fixture.save(folder.dir.path(), QStringLiteral("m.fbx"));
        normal = addEntry(modelPath, "Stone", "NormalMap", folder.writeImage("n.png", {64, 64}));
        // "h.png" and "wn.png" are never written, so these two entries name files that do not
        // exist; only "n.png" and "d.png" can be loaded.
        addEntry(modelPath, "Stone", "HeightMap", folder.path("h.png"));
        addEntry(modelPath, "Wood", "NormalMap", folder.path("wn.png"));
        model = folder.addModelFile(modelPath);
        // Setting up may leave steps on the stack. Clearing it lets the tests count exactly the
        // steps their own edits make.
        folder.project->undoStack()->clear();
    }

    // An entry as a project file gives it, before the model is loaded.
    CustomTexture* addEntry(const QString& modelPath, const QString& material, const QString& type, const QString& file)
    {
        // The four properties together say where the texture belongs: model file, material, type
        // and image. They are set without undo, as values that were there from the start.
        auto entry = QSharedPointer<CustomTexture>::create(folder.project.data());
        static_cast<PropertyFilename*>(entry->property("model_file_name"))->setValueNoUndo(GFileName(modelPath));
        static_cast<PropertyString*>(entry->property("material_name"))->setValueNoUndo(material);
        static_cast<PropertyString*>(entry->property("texture_type"))->setValueNoUndo(type);
        static_cast<PropertyFilename*>(entry->property("texture_file_name"))->setValueNoUndo(GFileName(file));
        folder.project->customTextureList()->appendSharedNoUndo(entry);
        // The local shared pointer ends here, so the returned pointer is valid only as long as the
        // project's list or another owner holds the entry.
        return entry.data();
    }
    // Answers null for an unknown name. modelTexture and presented use the result unchecked, so
    // they may be called only with "Wood", "Metal" or "Stone".
    Material* material(const QString& name) const
    {
        for (Material* m : model->scene()->materials())
            if (m->name() == name)
                return m;
        return nullptr;
    }
    Texture* modelTexture(const QString& materialName) const
    {
        // "DiffuseColor" is the name inside the FBX file; the dialog shows the same texture under
        // the project's type name "Albedo".
        return material(materialName)->textureByOriginalType("DiffuseColor");
    }
    // The entry the material presents under the type, or null.
    CustomTexture* presented(const QString& materialName, const QString& type) const
    {
        // The cast gives null in two cases: the material has no texture of this type, or it has
        // one that comes from the model and not from an entry.
        const auto* adapter = dynamic_cast<CustomTextureAdapter*>(material(materialName)->textureByOriginalType(type));
        return adapter ? adapter->customTexture() : nullptr;
    }
};

// Runs configure and hands the open dialog to the check, then closes it with "Close" unless the
// check closed it.
void configureWith(ConfigureTextureDialog& dialog, Material* material, Texture* texture,
                   const std::function<void(ConfigureTextureDialog&)>& check)
{
    // checked keeps the check to one run and records that the dialog appeared. checking is true
    // while the check runs, when windows it opens itself must reach its own ModalAnswers and not
    // be rejected here.
    bool checked = false;
    bool checking = false;
    ModalAnswers answers([&](QWidget* modal) {
        // Windows the check opens are the check's to answer.
        if (checking)
            return;
        // Whatever else opens is rejected, so an unexpected window ends in a failed expectation
        // and not in a test that waits forever.
        if (modal != &dialog || checked) {
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        checked = true;
        checking = true;
        check(dialog);
        checking = false;
        // A check may already have closed the dialog, as the one that clicks Remove does. Another
        // click would then change the result the test wants to read.
        if (dialog.isVisible())
            dialog.findChild<QPushButton*>("mCancelButton")->click();
    });
    // Returns only when the dialog has closed; the callback above does its work during this call.
    dialog.configure(material, texture);
    EXPECT_TRUE(checked) << "the dialog was shown";
}

// Splits the entries by whether they can be chosen. Types the material already uses stay in the
// list but are disabled, so tests ask for both halves.
QStringList items(const QComboBox* comboBox, bool enabled)
{
    const auto* model = static_cast<const QStandardItemModel*>(comboBox->model());
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row)->isEnabled() == enabled)
            texts.append(model->item(row)->text());
    return texts;
}

TEST_F(ConfigureTextureDialogTest, customTextureShowsItsFileTypeAndRemoveButton)
{
    DialogFixture f;
    Material* stone = f.material("Stone");
    Texture* texture = stone->textureByOriginalType("NormalMap");
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, stone, texture, [&](ConfigureTextureDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Configure texture");
        EXPECT_EQ(d.findChild<QLabel*>("mFileLabel")->text(), "Texture file");
        EXPECT_FALSE(d.findChild<QLabel*>("mCustomTextureInfo")->isHidden());
        EXPECT_EQ(d.findChild<QLabel*>("mCustomTextureInfo")->text(), "This texture was manually added with Orvanta.");
        EXPECT_TRUE(d.findChild<QLabel*>("mFbxTextureInfo")->isHidden());
        EXPECT_TRUE(d.findChild<QLabel*>("mOrigFileLabel")->isHidden());
        EXPECT_TRUE(d.findChild<QLineEdit*>("mOrigFileName")->isHidden());
        EXPECT_FALSE(d.findChild<QPushButton*>("mRemoveButton")->isHidden());
        EXPECT_EQ(d.findChild<GSimpleFilePathEdit*>("mFileName")->path(), f.folder.path("n.png"));
        // "Stone" is used by the single square node "Wall", hence one material, one mesh and four
        // vertices; 64x64 is the image the fixture wrote.
        EXPECT_EQ(d.findChild<QLabel*>("mTextureInfo")->text(), "Texture size: 64x64\n\n"
                                                                 "Materials using this texture: 1\n"
                                                                 "Meshes using this texture: 1\n"
                                                                 "Number of mesh vertices: 4");

        auto* types = d.findChild<QComboBox*>("mTextureType");
        EXPECT_TRUE(types->isEnabled());
        EXPECT_EQ(types->currentText(), "NormalMap");
        EXPECT_EQ(items(types, false), QStringList{"HeightMap"}) << "used by the material's other texture";
        // All types except the disabled "HeightMap" can be chosen, so one more than the enabled
        // count must give the project's full list.
        EXPECT_EQ(items(types, true).size() + 1, f.folder.project->textureTypeList()->typeNames().size());
        // Sends the signal that a user's choice in the list would send.
        emit types->textActivated("NormalMap");
        EXPECT_EQ(f.folder.project->undoStack()->count(), 0) << "the own type again writes nothing";
    });
    EXPECT_FALSE(dialog.removeRequested());
    // The button is called mCancelButton, yet closing with it counts as accepted: edits are
    // written at once, so there is nothing to cancel.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Alt with the wheel zooms the preview in continuous steps, five times larger with Ctrl; a
// mouse may report Alt with the wheel as a horizontal turn.
TEST_F(ConfigureTextureDialogTest, wheelZoomReachesThePreview)
{
    DialogFixture f;
    Material* stone = f.material("Stone");
    // One wheel notch is 120 units and zooms by 15 percent; with Ctrl the step is five times that,
    // 1 + 5 * 0.15 = 1.75. Turning back divides by the same 1.15, so a step in and a step out
    // cancel each other.
    const struct
    {
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
        double factor;
    } cases[] = {
        {{0, 120}, Qt::AltModifier, 1.15},
        {{120, 0}, Qt::AltModifier, 1.15},
        {{0, -120}, Qt::AltModifier, 1 / 1.15},
        {{0, 120}, Qt::AltModifier | Qt::ControlModifier, 1.75},
    };
    for (const auto& c : cases) {
        ConfigureTextureDialog dialog(nullptr);
        configureWith(dialog, stone, stone->textureByOriginalType("NormalMap"), [&](ConfigureTextureDialog& d) {
            auto* view = d.findChild<EditorGraphicsView*>("mGraphicsView");
            ASSERT_NE(view, nullptr);
            // The preview is fitted to its view only after the dialog is shown. Until the factor
            // leaves 1.0, a wheel step would be measured from a value that is about to be
            // replaced.
            QTRY_VERIFY(view->zoomFactor() != 1.0);
            // The fitted factor depends on the size of the view, so the expectation is relative to
            // it.
            const double fitted = view->zoomFactor();
            const QPointF pos = view->viewport()->rect().center();
            QWheelEvent wheel(pos, view->viewport()->mapToGlobal(pos), QPoint(), c.delta, Qt::NoButton, c.modifiers,
                              Qt::NoScrollPhase, false);
            // Sent to the viewport, where a scroll area receives its wheel events, and handled
            // before the call returns.
            QApplication::sendEvent(view->viewport(), &wheel);
            EXPECT_NEAR(view->zoomFactor(), fitted * c.factor, 1e-9) << c.delta.x() << "," << c.delta.y();
        });
    }
}

TEST_F(ConfigureTextureDialogTest, modelTextureShowsTheModelsFileAndOneFixedType)
{
    DialogFixture f;
    Material* wood = f.material("Wood");
    Texture* texture = f.modelTexture("Wood");
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, wood, texture, [&](ConfigureTextureDialog& d) {
        EXPECT_FALSE(d.findChild<QLabel*>("mFbxTextureInfo")->isHidden());
        EXPECT_EQ(d.findChild<QLabel*>("mFbxTextureInfo")->text(), "This texture is defined in the FBX model file.");
        EXPECT_TRUE(d.findChild<QLabel*>("mCustomTextureInfo")->isHidden());
        EXPECT_TRUE(d.findChild<QPushButton*>("mRemoveButton")->isHidden());
        EXPECT_EQ(d.findChild<QLabel*>("mFileLabel")->text(), "Current file:");
        auto* original = d.findChild<QLineEdit*>("mOrigFileName");
        EXPECT_FALSE(original->isHidden());
        EXPECT_FALSE(original->isEnabled());
        // The model's own file name stays visible but locked, so the user can still see what the
        // model asked for after another file has been chosen.
        EXPECT_EQ(original->text(), texture->originalFileName());
        EXPECT_EQ(original->toolTip(), original->text());
        EXPECT_TRUE(original->text().endsWith("d.png"));
        auto* types = d.findChild<QComboBox*>("mTextureType");
        EXPECT_FALSE(types->isEnabled());
        // The model decides this type, so the list holds that one entry and cannot be used.
        EXPECT_EQ(types->count(), 1);
        EXPECT_EQ(types->currentText(), "Albedo");
    });
    // Only opening and closing the dialog must not leave an undo step.
    EXPECT_EQ(f.folder.project->undoStack()->count(), 0);
}

TEST_F(ConfigureTextureDialogTest, typingWritesEveryEditAndRefreshesThePreview)
{
    DialogFixture f;
    Material* stone = f.material("Stone");
    const QString other = f.folder.writeImage("o.png", {8, 4});
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, stone, stone->textureByOriginalType("NormalMap"), [&](ConfigureTextureDialog& d) {
        auto* edit = d.findChild<GSimpleFilePathEdit*>("mFileName")->findChild<QLineEdit*>();
        auto* info = d.findChild<QLabel*>("mTextureInfo");
        edit->selectAll();
        // Types the new path without its last letter, so it ends in "o.pn" and names no file. The
        // unfinished path must reach the entry all the same, with a failure text in place of the
        // image size.
        QTest::keyClicks(edit, other.chopped(1));
        EXPECT_EQ(f.normal->textureFileName(false), other.chopped(1));
        EXPECT_TRUE(info->text().startsWith("Failed to load texture file.")) << info->text().toStdString();
        // The missing "g" completes the path, and the 8x4 image is loaded without any confirming
        // key.
        QTest::keyClicks(edit, "g");
        EXPECT_EQ(f.normal->textureFileName(false), other);
        EXPECT_TRUE(info->text().startsWith("Texture size: 8x4")) << info->text().toStdString();
        EXPECT_EQ(d.findChild<GSimpleFilePathEdit*>("mFileName")->toolTip(), other);
    });
    EXPECT_EQ(f.folder.undoTexts(), QStringList{"set texture file name"}) << "one property's edits fold into one step";
    // Every key wrote to the project, yet a single undo goes back to the path from before the
    // typing.
    f.folder.project->undoStack()->undo();
    EXPECT_EQ(f.normal->textureFileName(false), f.folder.path("n.png"));
}

TEST_F(ConfigureTextureDialogTest, removeClosesAndTheCallersRemovalTakesTheEntry)
{
    DialogFixture f;
    Material* stone = f.material("Stone");
    Texture* texture = stone->textureByOriginalType("NormalMap");
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, stone, texture,
                  [](ConfigureTextureDialog& d) { d.findChild<QPushButton*>("mRemoveButton")->click(); });
    // The dialog only reports the wish: this flag together with a rejected result tells the caller
    // to remove the entry, as the test does below.
    EXPECT_TRUE(dialog.removeRequested());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The fixture's three entries: two for "Stone" and one for "Wood".
    EXPECT_EQ(f.folder.project->customTextureList()->count(), 3) << "the dialog removes nothing itself";
    // The cast is valid because "NormalMap" on "Stone" is an added texture. For one from the
    // model, use a checked cast as presented does.
    f.folder.project->customTextureList()->removeCustomTexture(static_cast<CustomTextureAdapter*>(texture)->customTexture());
    EXPECT_EQ(f.folder.project->customTextureList()->count(), 2);
    EXPECT_EQ(f.presented("Stone", "NormalMap"), nullptr);
}

TEST_F(ConfigureTextureDialogTest, typeChangeIsOneStepThatMovesTheTextureAndUndoesWhole)
{
    DialogFixture f;
    Material* stone = f.material("Stone");
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, stone, stone->textureByOriginalType("NormalMap"), [&](ConfigureTextureDialog& d) {
        auto* types = d.findChild<QComboBox*>("mTextureType");
        emit types->textActivated("Emissive");
        EXPECT_EQ(types->currentText(), "Emissive");
        // Checked while the dialog is still open: the list has to be rebuilt after the change, or
        // "NormalMap" would go on looking taken.
        EXPECT_TRUE(items(types, true).contains("NormalMap")) << "the freed type can be chosen again";
    });
    // The type is held in two places, in the entry and in the material's table of textures. Each
    // step must change both, with the texture found under the new type and gone from the old one;
    // a stale table would still present it under the freed type.
    const auto consistent = [&](const QString& type, const QString& freed) {
        EXPECT_EQ(f.normal->textureType(), type);
        EXPECT_EQ(f.presented("Stone", type), f.normal);
        EXPECT_EQ(stone->textureByOriginalType(freed), nullptr);
        EXPECT_TRUE(stone->textureTypes().contains(type));
        EXPECT_FALSE(stone->textureTypes().contains(freed));
    };
    EXPECT_EQ(f.folder.undoTexts(), QStringList{"set texture type"});
    consistent("Emissive", "NormalMap");
    // Undo and redo must move the texture in the material too, not only restore the property's
    // value, so the same checks run after each.
    f.folder.project->undoStack()->undo();
    consistent("NormalMap", "Emissive");
    f.folder.project->undoStack()->redo();
    consistent("Emissive", "NormalMap");
    // The entry is found where the list looks for it: its removal works after the move.
    f.folder.project->customTextureList()->removeCustomTexture(f.normal);
    EXPECT_EQ(stone->textureByOriginalType("Emissive"), nullptr);
}

TEST_F(ConfigureTextureDialogTest, aTypeTheMaterialHasIsRefusedInABoxWithoutChange)
{
    DialogFixture f;
    Material* wood = f.material("Wood");
    CustomTexture* woodNormal = f.presented("Wood", "NormalMap");
    ASSERT_NE(woodNormal, nullptr);
    QString boxText;
    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, wood, wood->textureByOriginalType("NormalMap"), [&](ConfigureTextureDialog& d) {
        auto* types = d.findChild<QComboBox*>("mTextureType");
        // "Wood" has the model's "Albedo" texture beside its own "NormalMap", so exactly that one
        // type is blocked.
        EXPECT_EQ(items(types, false), QStringList{"Albedo"});
        // Answers the box while the dialog's check is still running. configureWith leaves windows
        // opened in that time alone, so without this the box would stay open and block the test.
        ModalAnswers box([&](QWidget* modal) {
            auto* message = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(message, nullptr);
            boxText = message->windowTitle() + ": " + message->text();
            message->accept();
        });
        // A disabled item cannot be chosen, but the handler must not trust that.
        emit types->textActivated("Albedo");
        EXPECT_EQ(box.count, 1);
        // The combo box has to return to the entry's real type; otherwise it would show a type
        // that was never written.
        EXPECT_EQ(types->currentText(), "NormalMap");
    });
    EXPECT_EQ(boxText, "Error: Material Wood already has a texture of the type Albedo.");
    EXPECT_EQ(f.folder.project->undoStack()->count(), 0);
    EXPECT_EQ(woodNormal->textureType(), "NormalMap");
    EXPECT_EQ(f.presented("Wood", "NormalMap"), woodNormal);
}

TEST_F(ConfigureTextureDialogTest, missingFileOpensOnlyTheFileDialogAndMapsTheChoice)
{
    DialogFixture f;
    const QString chosen = f.folder.writeImage("found/metal.png", {4, 4});
    Texture* texture = f.modelTexture("Metal");
    ConfigureTextureDialog dialog(nullptr);
    QString title;
    QString startFolder;
    // configureWith is not used, as it expects the dialog to appear. Here the file dialog must
    // come instead, and any other window is rejected and raises the count checked below.
    ModalAnswers answers([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        if (!fileDialog) {
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        title = fileDialog->windowTitle();
        startFolder = fileDialog->directory().absolutePath();
        fileDialog->selectFile(chosen);
        // QFileDialog declares accept as protected, while QDialog has it public, so the call goes
        // through the base class and still runs the file dialog's version.
        static_cast<QDialog*>(fileDialog)->accept();
    });
    dialog.configure(f.material("Metal"), texture);
    EXPECT_EQ(answers.count, 1) << "no configure dialog after the file dialog";
    EXPECT_EQ(title, "Select texture");
    EXPECT_EQ(startFolder, QDir(f.folder.dir.path()).absolutePath()) << "the model's folder";
    // The choice for a model texture is one undo step of its own kind, unlike the "set texture
    // file name" of an added one.
    EXPECT_EQ(f.folder.undoTexts(), QStringList{"change texture file name"});
    EXPECT_EQ(texture->fileName(false), chosen);
    // The folder of the chosen file, not the one the dialog started in, is remembered for the next
    // import.
    EXPECT_EQ(GlobalSettings().lastTextureImportPath(), f.folder.path("found"));
}

TEST_F(ConfigureTextureDialogTest, cancelledFileDialogChangesNothing)
{
    DialogFixture f;
    // Stored beforehand so that a write on cancel would show up as a changed value.
    GlobalSettings().setLastTextureImportPath(f.folder.dir.path());
    ModalAnswers answers([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    ConfigureTextureDialog::chooseTextureFile(nullptr, f.modelTexture("Metal"));
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(f.folder.project->undoStack()->count(), 0);
    EXPECT_EQ(GlobalSettings().lastTextureImportPath(), f.folder.dir.path());
}

TEST_F(ConfigureTextureDialogTest, modelTextureWithoutFileMappingIsLeftAlone)
{
    DialogFixture f;
    Texture* missing = f.modelTexture("Metal");
    Texture* present = f.modelTexture("Wood");
    // The mapping is what keeps a chosen file for a model texture. Without it a choice has nowhere
    // to go, so neither the file dialog nor an edit may be offered.
    missing->setFileMapping(nullptr);
    present->setFileMapping(nullptr);
    {
        ModalAnswers answers([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        ConfigureTextureDialog::chooseTextureFile(nullptr, missing);
        ConfigureTextureDialog(nullptr).configure(f.material("Metal"), missing);
        // Runs the event loop briefly, so a file dialog opened with a delay would still be
        // counted.
        QTest::qWait(30);
        EXPECT_EQ(answers.count, 0) << "no file dialog whose choice could not be kept";
    }

    ConfigureTextureDialog dialog(nullptr);
    configureWith(dialog, f.material("Wood"), present, [&](ConfigureTextureDialog& d) {
        EXPECT_FALSE(d.findChild<GSimpleFilePathEdit*>("mFileName")->isEnabled());
        // Called directly because the field is disabled and takes no typing. The handler has to
        // leave the texture unchanged on its own account.
        d.onFileChanged(GFileName(f.folder.path("other.png")));
    });
    EXPECT_EQ(f.folder.project->undoStack()->count(), 0);
    EXPECT_TRUE(present->fileName(false).endsWith("d.png"));
}

} // namespace
