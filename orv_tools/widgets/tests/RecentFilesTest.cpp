/*
 * Checks the list of recently used files: its order, its limit, its filter, and the menu actions
 * that show it. Files are created on disk with touch() and passed to addRecentFile(), which stores
 * the path and refreshes the provider's fixed set of five actions. The stored list and the visible
 * actions are compared separately, because a path can be stored and yet hidden when its file is
 * missing or its suffix is filtered out. The provider is one shared instance, which is why all
 * windows show the same actions.
 */
#include "AppTestSupport.h"
#include "GRecentFileProvider.h"

#include <GSettings.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

class RecentFiles : public AppTest
{
protected:
    GRecentFileProvider* provider = GRecentFileProvider::instance();
    // Removed together with the fixture, so the files of one test do not exist in the next.
    QTemporaryDir dir;

    // Creates the file (and its folders) and returns its path.
    QString touch(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        // Opening a file for writing does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Unused actions stay in the provider's list but are hidden, so they are left out here. The
    // texts keep the order of the actions, newest first.
    QStringList visibleTexts() const
    {
        QStringList texts;
        for (QAction* action : provider->actions()) {
            if (action->isVisible())
                texts.append(action->text());
        }
        return texts;
    }
};

TEST_F(RecentFiles, anEmptyListHidesAllFiveActions)
{
    // The actions exist from the start and are only filled and shown later, so a menu can take
    // them over once.
    ASSERT_EQ(provider->actions().size(), 5);
    EXPECT_TRUE(visibleTexts().isEmpty());
    for (QAction* action : provider->actions())
        EXPECT_TRUE(action->text().isEmpty());
    EXPECT_TRUE(provider->recentFiles().isEmpty());
    EXPECT_TRUE(provider->mostRecentFile().isEmpty());
}

TEST_F(RecentFiles, newestFirstWithoutDuplicatesAndAtMostFiveStored)
{
    QSignalSpy refreshed(provider, &GRecentFileProvider::fileListRefreshed);
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths.append(touch(QStringLiteral("p%1.tdoc").arg(i)));
        provider->addRecentFile(paths.last());
    }
    EXPECT_EQ(refreshed.count(), 6);
    // Six files were added and five are kept, so p1 has dropped out. A new GSettings object is
    // used to read what was stored, apart from what the actions show.
    EXPECT_EQ(GSettings().recentFileList(), QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}));
    EXPECT_EQ(visibleTexts(), QStringList({"p6.tdoc", "p5.tdoc", "p4.tdoc", "p3.tdoc", "p2.tdoc"}));

    // p3 is already in the list, so it moves to the front and nothing is pushed out; the size
    // stays at five.
    provider->addRecentFile(paths[2]);
    EXPECT_EQ(GSettings().recentFileList().first(), paths[2]);
    EXPECT_EQ(GSettings().recentFileList().size(), 5);
    EXPECT_EQ(provider->mostRecentFile(), paths[2]);
}

TEST_F(RecentFiles, backslashesAreStoredAsSlashes)
{
    const QString path = touch("sub/scene.tdoc");
    // The replacement works on a copy, so path keeps its slashes for the comparison.
    provider->addRecentFile(QString(path).replace('/', '\\'));
    EXPECT_EQ(GSettings().recentFileList(), QStringList({path}));
    EXPECT_EQ(provider->mostRecentFile(), path);
}

TEST_F(RecentFiles, equalFileNamesAreToldApartAndTipsShowFullPaths)
{
    const QString first = touch("alpha/scene.tdoc");
    const QString second = touch("beta/scene.tdoc");
    provider->addRecentFile(first);
    provider->addRecentFile(second);
    const QStringList names = provider->recentFiles();
    ASSERT_EQ(names.size(), 2);
    // The exact form of the longer names is left open; they only have to differ and contain the
    // folder. beta was added last and so comes first.
    EXPECT_NE(names[0], names[1]);
    EXPECT_TRUE(names[0].contains("beta")) << names[0].toStdString();
    EXPECT_EQ(provider->actions()[0]->toolTip(), second);
    EXPECT_EQ(provider->actions()[1]->toolTip(), first);
}

TEST_F(RecentFiles, menuEntriesShowFileNamesAsTheyAre)
{
    const QString path = touch("Tom & <b>Jerry.tdoc");
    provider->addRecentFile(path);
    QAction* action = provider->actions().first();
    EXPECT_EQ(provider->recentFiles(), QStringList{"Tom & <b>Jerry.tdoc"});
    // A single ampersand in an action text marks a shortcut key and would vanish from the menu, so
    // it has to be doubled there. recentFiles() returns the name without that doubling.
    EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();
    EXPECT_EQ(action->text().replace("&&", "&"), "Tom & <b>Jerry.tdoc");
    // A tool tip with tags in it can be shown as rich text. Rendering it through a document gives
    // the text the user would see, with "<b>" still readable.
    QTextDocument tip;
    tip.setHtml(action->toolTip());
    EXPECT_EQ(tip.toPlainText(), path) << "the tool tip shows the path, not its markup";
}

TEST_F(RecentFiles, aDeletedFileIsSkippedButStaysStored)
{
    const QString a = touch("a.tdoc"), b = touch("b.tdoc"), c = touch("c.tdoc");
    for (const QString& path : {a, b, c})
        provider->addRecentFile(path);
    QFile::remove(b);
    // Adding a file refreshes the list, and that is when the missing b is noticed. The stored
    // order becomes a, c, b, so b keeps its place and reappears there once it exists again and
    // another file is added.
    provider->addRecentFile(a);
    EXPECT_EQ(visibleTexts(), QStringList({"a.tdoc", "c.tdoc"}));
    EXPECT_EQ(GSettings().recentFileList(), QStringList({a, c, b}));
    touch("b.tdoc");
    provider->addRecentFile(c);
    EXPECT_EQ(visibleTexts(), QStringList({"c.tdoc", "a.tdoc", "b.tdoc"}));
}

TEST_F(RecentFiles, triggeringAnEntryAsksToLoadItsFullPath)
{
    QStringList paths;
    for (const char* name : {"one.tdoc", "two.tdoc", "three.tdoc"}) {
        paths.append(touch(name));
        provider->addRecentFile(paths.last());
    }
    QSignalSpy load(provider, &GRecentFileProvider::loadFile);
    // Newest first puts the file added first, one.tdoc, at index 2. The signal carries the full
    // path although the action shows only the name.
    provider->actions()[2]->trigger();
    ASSERT_EQ(load.count(), 1);
    EXPECT_EQ(load.first().first().toString(), paths[0]);

    // From anything but one of its actions the slot does nothing.
    provider->openRecentFile();
    EXPECT_EQ(load.count(), 1);
}

TEST_F(RecentFiles, theSuffixFilterKeepsOtherFilesOutOfListAndStore)
{
    const QString model = touch("model.fbx");
    const QString project = touch("project.TDOC");
    // Added before the filter is set, so it gets into the store; the filter then hides it without
    // deleting it.
    provider->addRecentFile(model);
    provider->setSuffixFilter("tdoc");
    EXPECT_TRUE(visibleTexts().isEmpty());
    // Created after the filter is set, so that only the refused file could raise the count.
    QSignalSpy refreshed(provider, &GRecentFileProvider::fileListRefreshed);
    provider->addRecentFile(touch("other.fbx"));
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(GSettings().recentFileList(), QStringList({model}));
    // The suffix is compared without regard to case, so "TDOC" passes the filter "tdoc".
    provider->addRecentFile(project);
    EXPECT_EQ(visibleTexts(), QStringList({"project.TDOC"}));
    EXPECT_EQ(provider->filterBySuffix({model, project}), QStringList({project}));
}

TEST_F(RecentFiles, everyWindowShowsTheSameActionsUnderOpenRecent)
{
    TestDocumentWindow* first = newWindow();
    TestDocumentWindow* second = newWindow();
    for (TestDocumentWindow* window : {first, second}) {
        // Reset for each window, so a menu missing from the second one cannot be covered up by the
        // first.
        QMenu* recent = nullptr;
        for (QAction* action : window->fileMenu->actions()) {
            if (action->menu() && action->text() == "Open recent")
                recent = action->menu();
        }
        ASSERT_NE(recent, nullptr);
        // The lists hold pointers, so equality means the very same action objects and not just
        // equal texts. One refresh therefore updates the menu in both windows.
        EXPECT_EQ(recent->actions(), provider->actions());
    }
}

} // namespace
