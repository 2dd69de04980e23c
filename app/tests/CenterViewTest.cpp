/*
 * Checks the middle area of the main window: which page it shows, its title, the links to recent
 * projects and the handling of dropped files. The recent files live in one list for the whole
 * process, which the helper below empties before and after a test. The tests change that list, the
 * selection or the project and then read the widgets directly. Drops are delivered with a delay,
 * so that test runs the event loop.
 */
#include "CenterView.h"
#include "InputTexturesView.h"
#include "Material.h"
#include "Mesh.h"
#include "StartupScreen.h"
#include "TexturesViewFixture.h"
#include "WidgetTestSupport.h"

#include <GRecentFileProvider.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using CenterViewTest = WidgetTest;

// Keeps a test's recent files apart from those of other tests by clearing the shared provider at
// both ends. Create it before the screen or view under test, which must find the list already
// filled.
struct RecentFiles
{
    QTemporaryDir dir;

    RecentFiles()
    {
        GRecentFileProvider::instance()->setSuffixFilter(QString());
        GRecentFileProvider::instance()->clear();
    }
    ~RecentFiles() { GRecentFileProvider::instance()->clear(); }
    // Creates the file and makes it the newest recent file; answers its path.
    QString add(const QString& relativePath)
    {
        const QString path = dir.filePath(relativePath);
        // Names such as "a/e.ovx" need their folder before the file can be created.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.close();
        GRecentFileProvider::instance()->addRecentFile(path);
        return path;
    }
};

QList<QLabel*> labels(const StartupScreen* screen)
{
    return screen->findChildren<QLabel*>();
}

TEST_F(CenterViewTest, startupScreenWithoutRecentProjectsIsBlank)
{
    RecentFiles recent;
    StartupScreen screen(nullptr);
    EXPECT_EQ(screen.layout(), nullptr);
    EXPECT_TRUE(labels(&screen).isEmpty());
}

TEST_F(CenterViewTest, startupLinksOpenTheFilesTheyShow)
{
    RecentFiles recent;
    QStringList paths;
    // add puts each file at the top of the list, so prepending keeps paths in the same order as
    // the links. paths.at(2) is "c.ovx", which is label 3 because label 0 is the heading.
    for (const char* name : {"a/e.ovx", "d.ovx", "c.ovx", "b/<b>&x.ovx", "a/<b>&x.ovx"})
        paths.prepend(recent.add(name));
    StartupScreen screen(nullptr);
    const QList<QLabel*> all = labels(&screen);
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.at(0)->text(), "<h3>Open recent project:</h3>");
    EXPECT_EQ(all.at(1)->text(), "<a href='dummy'>a/&lt;b&gt;&amp;x.ovx</a>");
    EXPECT_EQ(all.at(2)->text(), "<a href='dummy'>b/&lt;b&gt;&amp;x.ovx</a>");
    EXPECT_EQ(all.at(3)->text(), "<a href='dummy'>c.ovx</a>");

    QSignalSpy load(GRecentFileProvider::instance(), &GRecentFileProvider::loadFile);
    emit all.at(3)->linkActivated("dummy");
    // Moves every entry down by one, so the third place now belongs to the file from folder "b".
    // The link must still open "c.ovx", the path it shows, and not whatever stands at its old
    // index.
    recent.add("f.ovx");
    emit all.at(3)->linkActivated("dummy");
    ASSERT_EQ(load.count(), 2);
    EXPECT_EQ(load.at(0).at(0).toString(), paths.at(2));
    EXPECT_EQ(load.at(1).at(0).toString(), paths.at(2)) << "the third link after the list changed";
}

TEST_F(CenterViewTest, titleNamesTheShownItemAsPlainText)
{
    ViewFixture f;
    CenterView view(nullptr, &f.selection);
    const auto* label = view.findChild<QLabel*>();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    struct Case
    {
        const char* text;
        const char* title;
    };
    // The last case has markup and a "%2" in the name: both must appear literally, neither
    // rendered nor taken as a placeholder.
    for (const Case& c : {Case{"", "Textures"}, Case{"x", "Textures of x"},
                          Case{"material '<i>a%2'", "Textures of material '<i>a%2'"}}) {
        view.setTitle(c.text);
        EXPECT_EQ(view.title(), c.title);
    }
}

TEST_F(CenterViewTest, pagesFollowTheSelectionAndTheProject)
{
    RecentFiles recent;
    recent.add("p.ovx");
    ViewFixture f;
    CenterView view(nullptr, &f.selection);
    view.setProject(f.folder.project);
    EXPECT_EQ(view.currentPage(), view.startupScreen());
    EXPECT_EQ(view.title(), "Textures");
    view.setProject(f.folder.project);
    EXPECT_EQ(view.currentPage(), view.startupScreen()) << "the start-up page stays";

    f.select(f.material("Paint"));
    EXPECT_EQ(view.currentPage(), view.texturesView());
    EXPECT_EQ(view.title(), "Textures of material 'Paint'");
    f.selection.clearSelection();
    EXPECT_EQ(view.currentPage(), view.emptyPage());
    EXPECT_EQ(view.title(), "Textures");

    f.select(f.mesh("Body"));
    EXPECT_EQ(view.title(), "Textures of mesh 'Body'");
    // The mesh is still selected when the project changes. The selection moves to the new project
    // first, then the view, which must drop the old title and show the empty page rather than the
    // start-up page.
    auto next = ProjectPtr::create();
    f.selection.setProject(next.data());
    view.setProject(next);
    EXPECT_EQ(view.currentPage(), view.emptyPage());
    EXPECT_EQ(view.title(), "Textures");
}

TEST_F(CenterViewTest, dropsArriveAfterTheDropUnlessAWindowIsModal)
{
    RecentFiles recent;
    recent.add("p.ovx");
    ViewFixture f;
    CenterView view(nullptr, &f.selection);
    view.resize(600, 400);
    view.show();
    QSignalSpy dropped(&view, &CenterView::filesDropped);
    // Runs inside the wait below, 5 ms after it was set, while the drop must still be pending.
    QTimer::singleShot(5, [&] { EXPECT_EQ(dropped.count(), 0) << "not before 10 ms"; });
    EXPECT_TRUE(dropFiles(view.startupScreen(), {f.modelPath, f.folder.dir.path()}).accepted);
    // A loaded machine may take the drop's short wait past its delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped.count() == 1; }, 5000));
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), (QStringList{f.modelPath, f.folder.dir.path()}));

    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    // Makes sure the dialog really counts as modal; otherwise the refused drop below would prove
    // nothing.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_FALSE(dropFiles(view.startupScreen(), {f.modelPath}).accepted);
    modal.hide();
    EXPECT_EQ(dropped.count(), 1);
}

} // namespace
