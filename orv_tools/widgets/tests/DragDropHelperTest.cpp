/*
 * Sends synthetic drag enter and drop events to a small widget that forwards them to a
 * DragDropHelper, and checks which paths the helper accepts and delivers. enter() builds the mime
 * data and keeps it in the fixture, and drop() sends the same data again, so a drop needs an
 * enter() before it. The helper emits filesDropped after the drop handler has returned, so the
 * tests wait on a signal spy instead of reading the result at once. Real files in a temporary
 * directory let it tell files, folders and absent paths apart.
 */
#include "DragDropHelper.h"

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// Forwards its drag events as a widget using the helper does.
class DropTarget : public QWidget
{
public:
    // The argument is passed on unchanged, so its type picks the helper's constructor: an int
    // gives a mode, a QStringList gives extensions.
    template<typename Argument>
    explicit DropTarget(Argument argument, QWidget* parent = nullptr)
        : QWidget(parent)
        , helper(this, argument)
    {
    }

    DragDropHelper helper;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { helper.dragEnterEvent(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { helper.dragMoveEvent(event); }
    void dropEvent(QDropEvent* event) override { helper.dropEvent(event); }
};

class DragDropHelperTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
        // Opening for writing creates each file empty, and the temporary QFile closes it again.
        // "png" has an extension's letters but no dot, and "a.ccc" would match "c++" if that were
        // read as a regular expression.
        for (const char* name : {"IMAGE.PNG", "photo.jpg", "notes.txt", "png", "a.c++", "a.ccc"})
            QFile(m_dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    }

    QList<QUrl> urls(const QStringList& names) const
    {
        QList<QUrl> list;
        // A name with a colon is taken as a complete URL, which lets a test mix web addresses with
        // local files.
        for (const QString& name : names)
            list.append(name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(m_dir.filePath(name)));
        return list;
    }
    QStringList paths(const QStringList& names) const
    {
        QStringList list;
        for (const QString& name : names)
            list.append(m_dir.filePath(name));
        return list;
    }
    // Sends a drag enter carrying the names; true when the target accepted it.
    bool enter(QWidget* target, const QStringList& names)
    {
        // The event does not own its mime data, so the fixture keeps it alive for drop(). A
        // further enter() destroys the data of the previous drag.
        m_mime = std::make_unique<QMimeData>();
        m_mime->setUrls(urls(names));
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, m_mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        // Both copy and move are offered; an accepted drag must have settled on copy, so that the
        // source does not remove its files.
        EXPECT_TRUE(!event.isAccepted() || event.dropAction() == Qt::CopyAction);
        return event.isAccepted();
    }
    bool drop(QWidget* target)
    {
        QDropEvent event(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, m_mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QMimeData> m_mime;
};

// Each row lists what is dragged and what must arrive, in the same order. In the first row
// "missing.txt" does not exist and the web address is not local, so two of four entries remain. An
// empty extension list accepts files of any name but still no folder, and the undefined mode 7
// accepts nothing.
TEST_F(DragDropHelperTest, modesTakeTheirPathsInDragOrder)
{
    const struct
    {
        const char* name;
        std::function<DropTarget*()> make;
        QStringList dragged;
        QStringList delivered;
    } cases[] = {
        {"existing paths", [] { return new DropTarget(int(DragDropHelper::ExistingPaths)); },
         {"notes.txt", "missing.txt", "folder", "https://example.org/a.png"}, {"notes.txt", "folder"}},
        {"folders only", [] { return new DropTarget(int(DragDropHelper::FoldersOnly)); }, {"notes.txt", "folder"},
         {"folder"}},
        {"extensions ignore case", [] { return new DropTarget(QStringList{"png", "jpg"}); },
         {"IMAGE.PNG", "notes.txt", "png", "photo.jpg", "folder"}, {"IMAGE.PNG", "photo.jpg"}},
        {"extensions are literal", [] { return new DropTarget(QStringList{"c++"}); }, {"a.ccc", "a.c++"}, {"a.c++"}},
        {"no extensions takes every file", [] { return new DropTarget(QStringList()); }, {"folder", "png", "a.ccc"},
         {"png", "a.ccc"}},
        {"unknown mode", [] { return new DropTarget(7); }, {"notes.txt"}, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<DropTarget> target(c.make());
        EXPECT_TRUE(target->acceptDrops()) << c.name;
        QSignalSpy spy(&target->helper, &DragDropHelper::filesDropped);
        // One usable path is enough to accept the whole drag; the others are dropped from the
        // delivered list.
        EXPECT_EQ(enter(target.get(), c.dragged), !c.delivered.isEmpty()) << c.name;
        EXPECT_EQ(drop(target.get()), !c.delivered.isEmpty()) << c.name;
        if (c.delivered.isEmpty()) {
            // Delivery is delayed, so its absence can be seen only after the event loop has run
            // for a while.
            EXPECT_FALSE(spy.wait(50)) << c.name;
            continue;
        }
        EXPECT_EQ(spy.count(), 0) << c.name << ": delivered inside the drop handler";
        ASSERT_TRUE(spy.wait(1000)) << c.name;
        EXPECT_EQ(spy[0][0].toStringList(), paths(c.delivered)) << c.name;
    }
}

TEST_F(DragDropHelperTest, deliversTheListOfTheDropEvenWhenANewDragFollowsAtOnce)
{
    DropTarget target{int(DragDropHelper::ExistingPaths)};
    QSignalSpy spy(&target.helper, &DragDropHelper::filesDropped);
    ASSERT_TRUE(enter(&target, {"notes.txt"}));
    ASSERT_TRUE(drop(&target));
    // This replaces the first drag's mime data before the event loop could deliver the drop, so
    // the helper must have kept that drop's paths separately.
    ASSERT_TRUE(enter(&target, {"folder"}));
    ASSERT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy[0][0].toStringList(), paths({"notes.txt"}));
}

TEST_F(DragDropHelperTest, modalWindowRefusesDragsOutsideIt)
{
    QWidget window;
    DropTarget outside(int(DragDropHelper::ExistingPaths), &window);
    window.show();
    // The dialog is a child of the window but lives on the stack, so it has to be declared after
    // it: it is then destroyed first and the window does not delete it.
    QDialog dialog(&window);
    DropTarget inside(int(DragDropHelper::ExistingPaths), &dialog);
    // Modality must be set before show(), as changing it on a visible window has no effect.
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_FALSE(enter(&outside, {"notes.txt"}));
    EXPECT_TRUE(enter(&inside, {"notes.txt"}));
    // Once no modal dialog is up, the same target accepts the same drag again.
    dialog.hide();
    EXPECT_TRUE(enter(&outside, {"notes.txt"}));
}

} // namespace
