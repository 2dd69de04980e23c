/*
 * Drives a whole MainWindow: its menus, panels and stored size, the ways models get into a
 * project, and what loading and saving report. Actions that open a dialog return only once it is
 * closed, so answerNextModal or a BoxRecorder has to be in place before them. Model files are
 * written by saveModel and project files as raw text, into a ProjectInFolder's folder. The effects
 * are read from the window's project, its selection, the global settings and the recorded boxes.
 */
#include "CenterView.h"
#include "InputSidebar.h"
#include "MainWindow.h"
#include "OutputSidebar.h"
#include "TextureTypesDialog.h"
#include "ProjectTestSupport.h"
#include "WidgetTestSupport.h"

#include <FileTreeView.h>
#include <GSettings.h>
#include <GlobalSettings.h>
#include <GraphicsModelFile.h>
#include <ItemSelectionModel.h>
#include <OutputSettings.h>
#include <ProjectController.h>
#include <PropertyListT.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <memory>

namespace {

using MainWindowTest = WidgetTest;

// Separators become "-", so that a comparison of lists also fixes where the groups of a menu begin
// and end.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (const QAction* action : actions)
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// The title is compared with its mnemonic, as in "&File". An unknown title gives null, which the
// callers here use without a check.
QMenu* menu(MainWindow& window, const QString& title)
{
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// A model that loads: one textured square.
QString saveModel(const QString& folder, const QString& name)
{
    // Returns what the fixture's save returns, which the tests use as the path of the new model.
    FbxFixture fixture;
    addSquareNode(fixture, "Node", fixture.addMaterial("M"));
    return fixture.save(folder, name);
}

// The icon starts at -1, which is no QMessageBox::Icon, since NoIcon is already 0.
struct Box
{
    QString title;
    QString text;
    int icon = -1;
    QString informativeText;
};

// Records every message box that comes up while it lives and closes it with OK.
class BoxRecorder
{
public:
    // A message box blocks its caller in an event loop of its own, where this timer still runs and
    // finds it within about 10 ms. Other modal widgets are left open. The timer is a member, so
    // the callback can't outlive the recorder it writes to.
    BoxRecorder()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Error texts quote file names: never rich text.
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                // Everything is copied before the box is accepted, because its owner may destroy
                // it as soon as it closes.
                boxes.append({box->windowTitle(), box->text(), int(box->icon()), box->informativeText().trimmed()});
                box->accept();
            }
        });
        m_timer.start(10);
    }
    QList<Box> boxes;

private:
    QTimer m_timer;
};

TEST_F(MainWindowTest, menusAndToolBarInTheirOrder)
{
    MainWindow window;
    QStringList titles = texts(window.menuBar()->actions());
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
    const QStringList file = texts(menu(window, "&File")->actions());
    // The slices below reach up to index 7, which needs eight entries. Index 2 and whatever stands
    // between index 7 and the last entry are left open.
    ASSERT_GE(file.size(), 8);
    EXPECT_EQ(file.mid(0, 2), QStringList({"&New project", "&Open project..."}));
    EXPECT_EQ(file.mid(3, 5), QStringList({"-", "&Save project", "Save &As...", "Close", "-"}));
    EXPECT_EQ(file.last(), "E&xit");
    EXPECT_EQ(texts(menu(window, "&Edit")->actions()), QStringList({"Add &model...", "&Remove model"}));
    EXPECT_TRUE(menu(window, "&View")->actions().isEmpty());
    const QStringList help = texts(menu(window, "&Help")->actions());
    EXPECT_TRUE(help.first().startsWith("&About")) << help.join('|').toStdString();
    EXPECT_TRUE(help.contains("Check for updates ..."));

    const QToolBar* toolBar = window.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QStringList bar = texts(toolBar->actions());
    // Actions without a text are dropped, so the list compares only what a user can read, along
    // with any separators.
    bar.removeAll(QString());
    // This test's application puts both document actions in front; the program's drops New.
    EXPECT_EQ(bar, QStringList({"&New project", "&Open project...", "&Save project", "Add &model...", "&Remove model",
                                "&Texture types", "Tutorials...", "Send feedback ..."}));
}

TEST_F(MainWindowTest, textureTypesActionRunsTheDialogOnTheWindowsProject)
{
    MainWindow window;
    bool shown = false;
    // The lambda writes to a local variable by reference, which is sound because trigger returns
    // only after the dialog has been closed. It checks the dialog's type and that the window is
    // its parent.
    answerNextModal([&](QWidget* modal) {
        shown = qobject_cast<TextureTypesDialog*>(modal) && modal->parentWidget() == &window;
        static_cast<QDialog*>(modal)->reject();
    });
    for (QAction* action : window.findChild<QToolBar*>()->actions()) {
        if (action->text() == "&Texture types")
            action->trigger();
    }
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, splitterPanelsAndSize)
{
    MainWindow window;
    auto* splitter = window.findChild<QSplitter*>("MainWindowSplitter");
    ASSERT_NE(splitter, nullptr);
    EXPECT_FALSE(splitter->childrenCollapsible());
    ASSERT_EQ(splitter->count(), 3);
    EXPECT_EQ(splitter->widget(0), window.inputSidebar());
    EXPECT_EQ(splitter->widget(1), window.centerView());
    EXPECT_EQ(splitter->widget(2), window.outputSidebar());
    // With stretch factors of 0, 100 and 0 the centre takes the width gained when the window
    // grows, and the sidebars keep theirs.
    EXPECT_EQ(window.inputSidebar()->sizePolicy().horizontalStretch(), 0);
    EXPECT_EQ(window.centerView()->sizePolicy().horizontalStretch(), 100);
    EXPECT_EQ(window.outputSidebar()->sizePolicy().horizontalStretch(), 0);
    // This default holds only while no geometry is stored, as the next test shows.
    EXPECT_EQ(window.size(), QSize(1200, 700));
    EXPECT_EQ(window.inputSidebar()->objectName(), "Models");
}

TEST_F(MainWindowTest, aStoredGeometryWinsOverTheDefaultSize)
{
    {
        // The first window is deleted before the second is built, so the size can reach the second
        // one only through the settings.
        auto* window = new MainWindow;
        window->show();
        window->resize(900, 600);
        QTest::qWait(20);
        window->saveWindowSettings(QString());
        delete window;
    }
    MainWindow again;
    EXPECT_EQ(again.size(), QSize(900, 600));
}

TEST_F(MainWindowTest, deleteRemovesModelsOnlyWithTheFocusInTheTree)
{
    ProjectInFolder folder;
    const QString model = saveModel(folder.dir.path(), "a.fbx");
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Without an active window QApplication::focusWidget returns null, and the key clicks below
    // would have no receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.addModels({model});
    ASSERT_EQ(window.project()->modelFileList()->count(), 1);

    for (QWidget* panel : {static_cast<QWidget*>(window.centerView()), static_cast<QWidget*>(window.outputSidebar())}) {
        panel->setFocus();
        // The key goes to the widget that really has the focus, as a panel may pass it on to a
        // child. The model must survive even when the key event travels up to the parents.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(window.project()->modelFileList()->count(), 1);
    }

    window.inputSidebar()->fileTreeView()->setFocus();
    QTest::keyClick(window.inputSidebar()->fileTreeView(), Qt::Key_Delete);
    EXPECT_EQ(window.project()->modelFileList()->count(), 0);
}

TEST_F(MainWindowTest, aFolderAddsItsFbxFilesAndNamesTheOtherModelInAWarning)
{
    ProjectInFolder folder;
    QDir(folder.dir.path()).mkdir("models");
    saveModel(folder.path("models"), "one.fbx");
    saveModel(folder.path("models"), "two.fbx");
    QFile obj(folder.path("models/other.obj"));
    ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    obj.write("v 0 0 0\n");
    obj.close();

    MainWindow window;
    // Has to exist before addModels, which would otherwise wait for someone to close the warning.
    BoxRecorder recorder;
    window.addModels({folder.path("models")});
    EXPECT_EQ(window.project()->modelFileList()->count(), 2);
    // Each model is an undo step of its own, so two files from one folder give two steps.
    EXPECT_EQ(window.project()->undoStack()->count(), 2);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].title, "Error");
    EXPECT_EQ(recorder.boxes[0].icon, int(QMessageBox::Warning));
    EXPECT_TRUE(recorder.boxes[0].text.contains("other.obj")) << recorder.boxes[0].text.toStdString();
    EXPECT_TRUE(window.controller()->selectionModel()->selectedProperties().isEmpty());
}

TEST_F(MainWindowTest, textFilesAddNothingAndSayNothing)
{
    ProjectInFolder folder;
    QFile text(folder.path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    MainWindow window;
    BoxRecorder recorder;
    window.addModels({folder.path("notes.txt")});
    // Gives the recorder about three rounds of its 10 ms timer, so that a box that came up late
    // would be seen too.
    QTest::qWait(30);
    EXPECT_EQ(window.project()->modelFileList()->count(), 0);
    EXPECT_EQ(window.project()->undoStack()->count(), 0);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(MainWindowTest, theModelDialogStoresTheFolderOfAChoiceAndKeepsItOnCancel)
{
    ProjectInFolder folder;
    const QString model = saveModel(folder.dir.path(), "chosen.fbx");
    GlobalSettings().setLastModelFileImportPath("/earlier");
    MainWindow window;

    answerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    window.selectAndAddModels();
    EXPECT_EQ(GlobalSettings().lastModelFileImportPath(), "/earlier");
    EXPECT_EQ(window.project()->modelFileList()->count(), 0);

    answerNextModal([model](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The stored folder "/earlier" isn't expected to exist, and the dialog is to open in "/"
        // instead.
        EXPECT_EQ(dialog->directory().absolutePath(), "/");
        dialog->selectFile(model);
        static_cast<QDialog*>(dialog)->accept();
    });
    window.selectAndAddModels();
    EXPECT_EQ(GlobalSettings().lastModelFileImportPath(), folder.dir.path());
    ASSERT_EQ(window.project()->modelFileList()->count(), 1);
}

TEST_F(MainWindowTest, droppedModelsAreAddedAndTheFirstSelected)
{
    ProjectInFolder folder;
    const QString first = saveModel(folder.dir.path(), "first.fbx");
    const QString second = saveModel(folder.dir.path(), "second.fbx");
    GlobalSettings().setLastModelFileImportPath("/earlier");
    MainWindow window;
    // Emitting the signal stands in for a real drop, so only the window's reaction is tested and
    // not the tree's handling of the event.
    emit window.inputSidebar()->fileTreeView()->filesDropped({first, second});
    ASSERT_EQ(window.project()->modelFileList()->count(), 2);
    EXPECT_EQ(window.controller()->selectionModel()->selectedModelFiles(),
              QList<GraphicsModelFile*>({window.project()->modelFileList()->at(0)}));
    EXPECT_EQ(window.project()->modelFileList()->at(0)->fileName(false), first);

    const QString third = saveModel(folder.dir.path(), "third.fbx");
    emit window.centerView()->filesDropped({third});
    ASSERT_EQ(window.project()->modelFileList()->count(), 3);
    // After a second drop "first" means the first of the new files: third.fbx stands at index 2
    // behind the two earlier models, and it alone is selected.
    EXPECT_EQ(window.controller()->selectionModel()->selectedModelFiles(),
              QList<GraphicsModelFile*>({window.project()->modelFileList()->at(2)}));
    // Only the file dialog updates the remembered folder; dropped files leave it alone.
    EXPECT_EQ(GlobalSettings().lastModelFileImportPath(), "/earlier");
}

// A failed ASSERT_TRUE leaves only this function, so the calling test is marked as failed but
// carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(MainWindowTest, aFailedLoadNamesTheFileAndKeepsTheProjectAndAFailedSaveSaysSo)
{
    ProjectInFolder folder;
    MainWindow window;
    // Holding this pointer keeps the project alive, so a new project can't turn up at the same
    // address and pass for the old one in the comparison.
    const ProjectPtr before = window.project();
    const QString model = saveModel(folder.dir.path(), "chair.fbx");
    writeFile(folder.path("broken.ovx"), "<orvanta_project");
    writeFile(folder.path("list.ovx"), "<orvanta_project>\n<model_files>\n<foo/>\n</model_files>\n</orvanta_project>\n");
    // The second case names a file that was never written and still gets the model message, so the
    // suffix decides before anything is opened. broken.ovx isn't well-formed XML, while list.ovx
    // is but has a foreign element in its list.
    const struct
    {
        QString file;
        QString text; // the start of the box's text
    } cases[] = {
        {model, "'" + model + "' is a model, not a project file (.fbx models are added with Add model)"},
        {folder.path("chair.obj"), "'" + folder.path("chair.obj") + "' is a model, not a project file"},
        {folder.path("broken.ovx"), "Failed to open project '" + folder.path("broken.ovx") + "': XML parser error: "},
        {folder.path("list.ovx"), "Failed to open project '" + folder.path("list.ovx") + "': Failed to read list 'model_file'"},
        // The reader names this one itself: once is enough.
        {folder.path("missing.ovx"), "Failed to open file '" + folder.path("missing.ovx") + "': No such file or directory"},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case makes the expected count one box every time.
        BoxRecorder recorder;
        EXPECT_FALSE(window.loadFile(c.file));
        ASSERT_EQ(recorder.boxes.size(), 1) << c.file.toStdString();
        EXPECT_EQ(recorder.boxes[0].title, "Error");
        EXPECT_EQ(recorder.boxes[0].icon, int(QMessageBox::Critical));
        EXPECT_TRUE(recorder.boxes[0].text.startsWith(c.text)) << recorder.boxes[0].text.toStdString();
        // The path may appear just once, even where the message is put together from an outer and
        // an inner error.
        EXPECT_EQ(recorder.boxes[0].text.count(c.file), 1) << recorder.boxes[0].text.toStdString();
        EXPECT_EQ(window.project(), before);
    }
    {
        BoxRecorder recorder;
        // A folder that cannot be made: a file has its name.
        EXPECT_FALSE(window.saveFile(folder.path("broken.ovx/p.ovx")));
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(recorder.boxes[0].icon, int(QMessageBox::Critical));
    }
}

// Finds an editor by its object name, such as "PropertyIntEdit(image_quality)". If there is none,
// the returned text makes the comparison fail readably instead of crashing on null.
QString formText(const MainWindow& window, const QString& member)
{
    const auto* edit = window.outputSidebar()->findChild<QLineEdit*>("PropertyIntEdit(" + member + ")");
    return edit ? edit->text() : QStringLiteral("no editor");
}

TEST_F(MainWindowTest, outputSettingsBeyondTheirEditorsOpenRepairedWithOneWarningAndCanBeSaved)
{
    ProjectInFolder folder;
    const QString file = folder.path("peer.ovx");
    writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvanta_project>\n<output_settings>\n"
                    "<image_quality>500</image_quality>\n<max_texture_size>3000</max_texture_size>\n"
                    "<mesh_distance>-5</mesh_distance>\n</output_settings>\n</orvanta_project>\n");
    MainWindow window;
    {
        BoxRecorder recorder;
        // Values out of range don't make the load fail; it succeeds and reports all three in one
        // box.
        ASSERT_TRUE(window.loadFile(file));
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(recorder.boxes[0].icon, int(QMessageBox::NoIcon)); // the warning's own picture
        EXPECT_EQ(recorder.boxes[0].text, "Some output settings of '" + file + "' could not be used and were replaced.");
        EXPECT_EQ(recorder.boxes[0].informativeText,
                  "element 'output_settings/image_quality' at line 4: 500 is not between 1 and 100; 100 is used\n"
                  "element 'output_settings/max_texture_size' at line 5: 3000 is not a power of two between 128 and "
                  "16384; 2048 is used\n"
                  "element 'output_settings/mesh_distance' at line 6: -5 is not between 0 and 64; 0 is used\n\n"
                  "The form shows the values a run uses; save the project to keep them.");
    }
    // Form and settings are checked separately, as both have to hold the repaired value: 500
    // becomes 100, 3000 becomes 2048 and -5 becomes 0.
    EXPECT_EQ(formText(window, "image_quality"), "100");
    EXPECT_EQ(formText(window, "max_texture_size"), "2048");
    EXPECT_EQ(formText(window, "mesh_distance"), "0");
    const OutputSettings* settings = window.project()->outputSettings();
    EXPECT_EQ(settings->imageQuality(), 100);
    EXPECT_EQ(settings->maxTextureSize(), 2048);
    EXPECT_EQ(settings->meshDistance(), 0);
    // The repair makes the project differ from its file, so the window must count as modified, or
    // the new values could be lost on closing without a question.
    EXPECT_TRUE(window.isModified());

    // Saved, the file holds what the form showed and opens without a word.
    ASSERT_TRUE(window.saveFile(file));
    EXPECT_FALSE(window.isModified());
    MainWindow reopened;
    BoxRecorder recorder;
    ASSERT_TRUE(reopened.loadFile(file));
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(reopened.project()->outputSettings()->maxTextureSize(), 2048);
    // Nothing had to be repaired this time, so the project still matches its file.
    EXPECT_FALSE(reopened.isModified());
}

} // namespace
