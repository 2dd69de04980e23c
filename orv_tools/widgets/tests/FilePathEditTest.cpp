/*
 * Checks where a path edit starts its dialog, what it stores in the settings and when it emits
 * valueChanged. A path arrives in one of three ways: setPath and setValue are silent, typing emits
 * for each edit, and applyChosenPath emits for a new path and also stores its folder under the
 * settings key. openFileSelector joins these parts, as it begins at the start path and ends with
 * the chosen one. Temporary GSettingsBase objects read and write the same stored values as the
 * edit.
 */
#include "GSettingsBase.h"
#include "GSimpleFilePathEdit.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using FilePathEdit = WidgetTest;

TEST_F(FilePathEdit, startPathPrefersTextThenStoredFolderThenDefault)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("gone");
    struct Case { const char* name; QString text; QString stored; QString expected; };
    // Text in the edit wins even if nothing exists at that path. A stored folder counts only while
    // it exists; otherwise the default folder is returned.
    const Case cases[] = {
        {"text, even missing", dir.filePath("missing.png"), dir.path(), dir.filePath("missing.png")},
        {"stored folder", QString(), dir.path(), dir.path()},
        {"stored folder gone", QString(), gone, "/default"},
        {"nothing stored", QString(), QString(), "/default"},
    };
    for (const Case& c : cases) {
        GSimpleFilePathEdit edit(nullptr);
        edit.setSettingsKey("lastTextureImportPath");
        edit.setDefaultFolder("/default");
        // Stored after the edit got its key, so the edit must look the value up later and not keep
        // what it found in setSettingsKey.
        GSettingsBase().setValue("lastTextureImportPath", c.stored);
        edit.setPath(c.text);
        EXPECT_EQ(edit.startPath(), c.expected) << c.name;
    }
}

TEST_F(FilePathEdit, choosingStoresTheFolderAndEmitsOnlyForANewPath)
{
    QTemporaryDir dir;
    QFile(dir.filePath("a.png")).open(QIODevice::WriteOnly);
    GSimpleFilePathEdit edit(nullptr);
    edit.setSettingsKey("last");
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);

    edit.applyChosenPath(dir.filePath("a.png"));
    // For a file its parent folder is stored, so that a later dialog can start there.
    EXPECT_EQ(GSettingsBase().value("last").toString(), dir.path());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<GFileName>().path(), dir.filePath("a.png"));

    edit.applyChosenPath(dir.filePath("a.png"));
    EXPECT_EQ(spy.size(), 1);

    edit.applyChosenPath(dir.path());   // a folder is stored itself
    EXPECT_EQ(GSettingsBase().value("last").toString(), dir.path());
    EXPECT_EQ(spy.size(), 2);

    // A marker value: if cancelling stored anything, it would be overwritten.
    GSettingsBase().setValue("last", "/elsewhere");
    edit.applyChosenPath(QString());   // cancelled
    EXPECT_EQ(GSettingsBase().value("last").toString(), "/elsewhere");
    EXPECT_EQ(edit.path(), dir.path());
}

TEST_F(FilePathEdit, typingEmitsEveryEditAndSetPathNever)
{
    GSimpleFilePathEdit edit(nullptr);
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    edit.setPath("/a/b");
    edit.setValue(GFileName("/c"));
    EXPECT_EQ(spy.size(), 0);
    EXPECT_EQ(edit.path(), "/c");
    QLineEdit* line = edit.findChild<QLineEdit*>();
    // Clearing by code is not a user edit and emits nothing, so the two signals counted below
    // belong to x and xy.
    line->clear();
    QTest::keyClicks(line, "xy");
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<GFileName>().path(), "xy");
}

TEST_F(FilePathEdit, aTypedHomeFolderIsKeptAsTheHomePathWhenTheEditEnds)
{
    // A tilde stands for the home folder only when it is alone or directly followed by a slash. In
    // ~other/out and out/~ it is an ordinary character.
    const struct
    {
        const char* typed;
        QString kept;
    } cases[] = {
        {"~", QDir::homePath()},
        {"~/orv-out", QDir::homePath() + "/orv-out"},
        {"~other/out", "~other/out"},
        {"out/~", "out/~"},
    };
    for (const auto& c : cases) {
        GSimpleFilePathEdit edit(nullptr);
        QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
        QLineEdit* line = edit.findChild<QLineEdit*>();
        QTest::keyClicks(line, c.typed);
        // Return ends the edit, which is when the home path goes in. The last signal has to carry
        // that final path, or listeners would be left with the typed tilde.
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(edit.path(), c.kept) << c.typed;
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.last().at(0).value<GFileName>().path(), c.kept) << c.typed;
    }
}

TEST_F(FilePathEdit, folderButtonOpensTheDialogAtTheStartPath)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    GSimpleFilePathEdit edit(nullptr);
    edit.setMode(GSimpleFilePathEdit::ChooseFolder);
    edit.setSettingsKey("lastFolder");
    // The answer below works on a QFileDialog and its widgets, so the native dialog has to stay
    // out.
    edit.setForceWidgetDialog();
    GSettingsBase().setValue("lastFolder", dir.path());
    auto shownFolder = std::make_shared<QString>();
    const QString sub = dir.filePath("sub");
    answerNextModal([shownFolder, sub](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        *shownFolder = dialog->directory().absolutePath();
        dialog->selectFile(sub);
        static_cast<QDialog*>(dialog)->accept();
    });
    QSignalSpy spy(&edit, &GAbstractFilePathEdit::valueChanged);
    edit.openFileSelector();
    // The edit has no text yet, so the dialog opens in the stored folder.
    EXPECT_EQ(*shownFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(edit.path(), dir.filePath("sub"));
    EXPECT_EQ(spy.size(), 1);
    // A chosen folder is stored itself, not its parent, so the next start path is sub.
    EXPECT_EQ(GSettingsBase().value("lastFolder").toString(), dir.filePath("sub"));
}

} // namespace
