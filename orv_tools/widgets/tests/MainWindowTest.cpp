/*
 * Tests the document window as a user meets it: naming, saving, closing, the stored layout, the
 * recent files and the shared menu entries. File dialogs and questions block the call that opens
 * them, so a ModalAnswerer has to exist before that call; it answers each one and counts them.
 * Results are read from the test window's own records, such as its saved files, and from the
 * settings. Closed windows are deleted later, which is why tests call settle before they look
 * whether a window is gone.
 */
#include "AppTestSupport.h"
#include "GAction.h"
#include "GRecentFileProvider.h"

#include <GSettings.h>

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>

namespace {

class MainWindows : public AppTest
{
protected:
    // Files named through path() lie in a folder that is removed with the fixture, so tests leave
    // nothing behind.
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    static QStringList storedWindowKeys()
    {
        GSettings settings;
        settings.beginGroup("windowSettings");
        // Keys of nested groups are included, each with its group as a prefix. An empty list thus
        // means that no layout at all was stored, under whatever name.
        return settings.allKeys();
    }
};

TEST_F(MainWindows, aWindowHasADocumentOnceNamedOrChanged)
{
    TestDocumentWindow* window = newWindow();
    EXPECT_FALSE(window->hasDocument());
    // Either condition is enough by itself: first a change without a name, then a name without a
    // change.
    window->modified = true;
    EXPECT_TRUE(window->hasDocument());
    window->modified = false;
    window->setFileName(path("a.tdoc"));
    EXPECT_TRUE(window->hasDocument());
}

TEST_F(MainWindows, fileActionsHaveTheirTextsShortcutsAndTips)
{
    TestDocumentWindow* window = newWindow();
    struct Case { QAction* action; const char* text; QKeySequence::StandardKey key; const char* tip; bool icon; };
    const Case cases[] = {
        {window->saveAction(), "&Save project", QKeySequence::Save, "Save the project to disk", true},
        {window->saveAsAction(), "Save &As...", QKeySequence::SaveAs, "Save the project under a new name", true},
        {window->closeAction(), "Close", QKeySequence::Close, "Close project", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.action->text(), c.text);
        // Compares with the platform's own key for the standard action, so the table holds no
        // fixed key combination.
        EXPECT_EQ(c.action->shortcut(), QKeySequence(c.key)) << c.text;
        EXPECT_EQ(c.action->statusTip(), c.tip);
        EXPECT_EQ(!c.action->icon().isNull(), c.icon) << c.text;
    }
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(window->centralWidget()->property("border-top").toBool());
}

TEST_F(MainWindows, settingsKeysKeepOnlyAsciiLettersAndDigits)
{
    EXPECT_EQ(GMainWindow::settingsKeyFor("C:/work/my file-2.xml"), "Cworkmyfile2xml");
    // Letters beyond ASCII are dropped, not replaced by a similar one: "zoë" leaves "zo", and
    // "ü.tdoc" leaves "tdoc". Upper and lower case are kept.
    EXPECT_EQ(GMainWindow::settingsKeyFor("/home/zoë/ü.tdoc"), "homezotdoc");
    EXPECT_EQ(GMainWindow::settingsKeyFor(""), "");
}

TEST_F(MainWindows, saveOfAnUntitledWindowAsksForANameAndStoresNothingFirst)
{
    TestDocumentWindow* window = newWindow();
    window->modified = true;
    // An empty name stands for a cancelled file dialog.
    ModalAnswerer cancel([](QWidget* modal) { chooseFile(modal, QString()); });
    window->save();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(window->savedFiles.isEmpty());
    EXPECT_TRUE(storedWindowKeys().isEmpty());
    EXPECT_TRUE(window->fileName().isEmpty());
}

TEST_F(MainWindows, saveWritesTheNamedFileAndFallsBackToSaveAsWhenItFails)
{
    TestDocumentWindow* named = newWindow(path("a.tdoc"));
    named->save();
    EXPECT_EQ(named->savedFiles, QStringList({path("a.tdoc")}));

    // Saving under this name fails in the test window, so save() goes on to the file dialog.
    // Cancelling there must leave the old name in place.
    TestDocumentWindow* locked = newWindow(path("readonly.tdoc"));
    ModalAnswerer cancel([](QWidget* modal) { chooseFile(modal, QString()); });
    locked->save();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(locked->fileName(), path("readonly.tdoc"));
}

TEST_F(MainWindows, aFailedSaveAsAsksAgainFromTheChosenNameAndKeepsTheWindowsName)
{
    TestDocumentWindow* window = newWindow(path("a.tdoc"));
    window->modified = true;
    // Empties the list, so that the check further down sees only what saveAs adds.
    GRecentFileProvider::instance()->clear();
    QStringList startFiles;
    // One answer for each dialog in turn: the first name cannot be saved, so a second dialog opens
    // and is cancelled.
    QStringList answers{path("readonly.tdoc"), QString()};
    {
        // The inner block ends this answerer before the next one is made, so that two never
        // compete for the same dialog.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            startFiles.append(dialog->selectedFiles().value(0));
            chooseFile(modal, answers.takeFirst());
        });
        window->saveAs();
    }
    // The second dialog starts from the name that failed, not from the window's own.
    EXPECT_EQ(startFiles, QStringList({path("a.tdoc"), path("readonly.tdoc")}));
    // The test window notes the attempt even though it failed. Name, modified flag, recent files
    // and layout must all stay as they were.
    EXPECT_EQ(window->savedFiles, QStringList({path("readonly.tdoc")}));
    EXPECT_EQ(window->fileName(), path("a.tdoc"));
    EXPECT_TRUE(window->modified);
    EXPECT_TRUE(GSettings().recentFileList().isEmpty());
    EXPECT_TRUE(storedWindowKeys().isEmpty());

    answers = QStringList{path("b.tdoc")};
    {
        ModalAnswerer answerer([&](QWidget* modal) { chooseFile(modal, answers.takeFirst()); });
        window->saveAs();
    }
    EXPECT_EQ(window->fileName(), path("b.tdoc"));
    EXPECT_FALSE(window->modified);
    EXPECT_EQ(GSettings().recentFileList(), QStringList({path("b.tdoc")}));
    // The key of the file is only a part of each stored key, so the joined list is searched for
    // it.
    EXPECT_TRUE(storedWindowKeys().join(' ').contains(GMainWindow::settingsKeyFor(path("b.tdoc"))));
}

TEST_F(MainWindows, theCloseQuestionIsAskedOnceAndDiscardCloses)
{
    // The window is deleted once closed; the QPointer then turns null instead of dangling.
    QPointer<TestDocumentWindow> window = newWindow(path("a.tdoc"));
    window->modified = true;
    QString text;
    ModalAnswerer discard([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        text = box->text() + "|" + box->informativeText();
        EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Save));
        pressButton(modal, QMessageBox::Discard);
    });
    EXPECT_TRUE(window->closeWindow());
    settle();
    // closeWindow and the close that follows it must not both ask.
    EXPECT_EQ(discard.count(), 1);
    EXPECT_EQ(text, "The document has been modified.|Do you want to save your changes?");
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindows, cancelOrACancelledSaveAsKeepsTheWindowOpen)
{
    struct Case { int button; int expectedModals; };
    // Save on an untitled window opens the file dialog after the question, which makes two modals.
    // Cancelling that dialog has to stop the close just as Cancel does in the question.
    const Case cases[] = {{QMessageBox::Cancel, 1}, {QMessageBox::Save, 2}};
    for (const Case& c : cases) {
        QPointer<TestDocumentWindow> window = newWindow();
        window->modified = true;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (qobject_cast<QMessageBox*>(modal))
                pressButton(modal, c.button);
            else
                chooseFile(modal, QString());
        });
        EXPECT_FALSE(window->closeWindow());
        settle();
        EXPECT_EQ(answerer.count(), c.expectedModals);
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        // The refused close left the window open, so it is removed here before the next case makes
        // its own.
        delete window.data();
    }
}

TEST_F(MainWindows, aCloseFromOutsideAsksTooAndCanBeRefused)
{
    QPointer<TestDocumentWindow> window = newWindow();
    window->modified = true;
    {
        ModalAnswerer cancel([](QWidget* modal) { pressButton(modal, QMessageBox::Cancel); });
        // QWidget::close bypasses closeWindow, so the question has to come from the handling of
        // the close event as well. Once the window is unmodified, the second close goes through
        // without an answerer.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(cancel.count(), 1);
    }
    settle();
    ASSERT_FALSE(window.isNull());
    window->modified = false;
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(MainWindows, layoutIsStoredPerDocumentAndReadBack)
{
    const QString file = path("My file-2.tdoc");
    TestDocumentWindow* window = newWindow(file);
    window->setGeometry(40, 50, 700, 500);
    window->splitter->setSizes({100, 500});
    window->extraValue = 7;
    // Read back and not taken from the call above, as the splitter fits the requested sizes to the
    // room it has.
    const QList<int> sizes = window->splitter->sizes();
    // With an empty name the layout goes under the key made from the window's file name, which is
    // the group read below.
    window->saveWindowSettings(QString());

    GSettings settings;
    settings.beginGroup("windowSettings");
    settings.beginGroup(GMainWindow::settingsKeyFor(file));
    EXPECT_FALSE(settings.value("geometry").toByteArray().isEmpty());
    EXPECT_FALSE(settings.value("windowState").toByteArray().isEmpty());
    EXPECT_FALSE(settings.value("MainWindowSplitter").toByteArray().isEmpty());
    EXPECT_EQ(settings.value("extra").toInt(), 7);

    TestDocumentWindow* again = newWindow();
    // The name comes first, because restoring with an empty argument looks up the layout by it.
    again->setFileName(file);
    again->restoreWindowSettings(QString());
    settle();
    EXPECT_EQ(again->size(), QSize(700, 500));
    EXPECT_EQ(again->splitter->sizes(), sizes);
    EXPECT_EQ(again->restoredExtraValue, 7);
    EXPECT_EQ(again->windowFilePath(), file);

    TestDocumentWindow* fresh = newWindow();
    fresh->resize(333, 222);
    const QList<int> freshSizes = fresh->splitter->sizes();
    // A name without stored values must leave size and splitter untouched, not reset them.
    fresh->restoreWindowSettings("neverStored");
    EXPECT_EQ(fresh->size(), QSize(333, 222));
    EXPECT_EQ(fresh->splitter->sizes(), freshSizes);
}

TEST_F(MainWindows, aHiddenWindowStoresNoLayout)
{
    // Made directly and not by newWindow, which shows its windows; this one stays hidden and must
    // therefore store nothing. It is never closed, so the test deletes it itself.
    auto* window = new TestDocumentWindow;
    window->setFileName(path("a.tdoc"));
    window->saveWindowSettings(QString());
    EXPECT_TRUE(storedWindowKeys().isEmpty());
    delete window;
}

TEST_F(MainWindows, onlyNamesOfKnownTypesEnterTheRecentFilesOnSetFileName)
{
    // Both files exist on disk, so the type of the name is the only difference between them.
    for (const char* name : {"model.fbx", "scene.tdoc"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TestDocumentWindow* window = newWindow();
    window->setFileName(path("model.fbx"));
    EXPECT_TRUE(GSettings().recentFileList().isEmpty());
    window->setFileName(path("scene.tdoc"));
    EXPECT_EQ(GSettings().recentFileList(), QStringList({path("scene.tdoc")}));
    EXPECT_EQ(GRecentFileProvider::instance()->mostRecentFile(), path("scene.tdoc"));
}

TEST_F(MainWindows, applicationActionsEndTheFileMenuAndHeadTheHelpMenu)
{
    TestDocumentWindow* window = newWindow();
    const QList<QAction*> file = window->fileMenu->actions();
    // Guards the indexes below: with fewer than four actions the tail would be too short to read.
    ASSERT_GE(file.size(), 4);
    const QList<QAction*> tail = file.mid(file.size() - 4);
    EXPECT_TRUE(tail[0]->isSeparator());
    EXPECT_EQ(tail[1]->text(), "Preferences...");
    EXPECT_TRUE(tail[2]->isSeparator());
    EXPECT_EQ(tail[3]->text(), "E&xit");
    EXPECT_EQ(window->helpMenu->actions().first()->menuRole(), QAction::AboutRole);
    EXPECT_EQ(window->helpMenu->actions().mid(1), app()->helpActions());
}

TEST_F(MainWindows, oneSharedPreferencesActionCallsTheApplicationOnce)
{
    TestDocumentWindow* first = newWindow();
    TestDocumentWindow* second = newWindow();
    auto preferencesOf = [](TestDocumentWindow* window) {
        for (QAction* action : window->fileMenu->actions()) {
            // Found by role and not by its text, so the search does not depend on the wording.
            if (action->menuRole() == QAction::PreferencesRole)
                return action;
        }
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(preferencesOf(first), nullptr);
    EXPECT_EQ(preferencesOf(first), preferencesOf(second));
    // Both menus hold the same action, so one trigger must reach the application once and not once
    // for each window.
    preferencesOf(second)->trigger();
    EXPECT_EQ(app()->preferencesShown, 1);
}

TEST_F(MainWindows, resizeCenteredStaysInsideTheScreen)
{
    TestDocumentWindow* window = newWindow();
    const QRect available = window->screen()->availableGeometry();
    window->resizeCentered(100000, 300);
    // A width beyond the screen is cut to the available width less 20 pixels, while the height of
    // 300 fits and is kept.
    EXPECT_EQ(window->width(), available.width() - 20);
    EXPECT_EQ(window->height(), 300);
    EXPECT_EQ(window->geometry().center().x(), available.center().x());
}

} // namespace
