#include "FileTreeModel.h"
#include "FileTreeView.h"
#include "IconPaths.h"
#include "LauncherTestSupport.h"
#include "ProjectTestSupport.h"
#include "WidgetTestSupport.h"

#include <DesktopInteraction.h>
#include <GFileName.h>
#include <GSvgIconEngine.h>
#include <GraphicsModelFile.h>
#include <ItemSelectionModel.h>
#include <Material.h>
#include <Mesh.h>
#include <PropertyFilename.h>
#include <PropertyListT.h>
#include <Scene.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

namespace {

using FileTree = WidgetTest;

// Two loaded models and one that failed: chair.fbx (mat10, mat2, mesh a) in a sub-folder,
// broken.fbx whose mesh b uses a material with an error, and a failed entry.
struct TreeProject
{
    ProjectInFolder folder;
    GraphicsModelFile* chair = nullptr;
    GraphicsModelFile* broken = nullptr;
    QSharedPointer<GraphicsModelFile> failed;

    TreeProject()
    {
        QDir(folder.dir.path()).mkdir("sub");
        FbxFixture chairFixture;
        const qint64 mat10 = chairFixture.addMaterial("mat10");
        const qint64 mat2 = chairFixture.addMaterial("mat2");
        addSquareNode(chairFixture, "a", mat10);
        addSquareNode(chairFixture, "c", mat2);
        chair = folder.addModelFile(chairFixture.save(folder.path("sub"), "chair.fbx"));

        FbxFixture brokenFixture;
        const qint64 bad = brokenFixture.addMaterial("Bad");
        // Two textures on one channel are an error of the material.
        brokenFixture.connectToProperty(brokenFixture.addTexture("b1", "b1.png"), bad, "NormalMap");
        brokenFixture.connectToProperty(brokenFixture.addTexture("b2", "b2.png"), bad, "NormalMap");
        addSquareNode(brokenFixture, "b", bad);
        broken = folder.addModel(brokenFixture, "broken.fbx");

        failed = QSharedPointer<GraphicsModelFile>::create(folder.project.data());
        EXPECT_FALSE(failed->load(folder.path("missing.fbx")));
        failed->filenameProperty()->setValueNoUndo(GFileName(folder.path("missing.fbx")));
        folder.project->modelFileList()->appendSharedNoUndo(failed);
    }
    Property* material(GraphicsModelFile* file, const QString& name) const
    {
        for (Material* m : file->scene()->materials())
            if (m->name() == name)
                return m;
        return nullptr;
    }
    Property* mesh(GraphicsModelFile* file, const QString& name) const
    {
        for (SceneNode* node : file->scene()->nodes())
            if (auto* m = dynamic_cast<Mesh*>(node); m && m->name() == name)
                return m;
        return nullptr;
    }
};

QImage iconImage(const QVariant& value)
{
    return qvariant_cast<QIcon>(value).pixmap(16, 16).toImage();
}

TEST_F(FileTree, modelKeepsItsContractWhileModelFilesComeAndGo)
{
    ProjectInFolder folder;
    FileTreeModel model(folder.project);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    FbxFixture fixture;
    addSquareNode(fixture, "n", fixture.addMaterial("m"));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(folder.addModel(fixture, QStringLiteral("m%1.fbx").arg(i)), nullptr);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 2);
    folder.project->modelFileList()->removeAt(1, "remove model");
    EXPECT_EQ(model.rowCount(), 2);
    folder.project->undoStack()->undo();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(FileTree, rowsShowNameIconAndErrorColour)
{
    TreeProject tree;
    ASSERT_TRUE(tree.chair && tree.broken);
    FileTreeModel model(tree.folder.project);
    const QColor text = QGuiApplication::palette().color(QPalette::Text);
    const QImage error = iconImage(svgIcon(errorIconPath));
    struct Case
    {
        const char* name;
        Property* property;
        QString display;
        QString icon;
        bool red;
        int children;
        QString toolTip = {};
    };
    const Case cases[] = {
        {"loaded model shows its file name only", tree.chair, "chair.fbx", modelFileIconPath, false, 4},
        {"material", tree.material(tree.chair, "mat2"), "mat2", materialIconPath, false, 0},
        {"mesh", tree.mesh(tree.chair, "a"), "a", meshIconPath, false, 0},
        {"material with an error", tree.material(tree.broken, "Bad"), "Bad", errorIconPath, true, 0},
        {"mesh red through its material", tree.mesh(tree.broken, "b"), "b", errorIconPath, true, 0},
        {"model holding errors", tree.broken, "broken.fbx", errorIconPath, true, 2},
        {"failed model tells why", tree.failed.data(), "missing.fbx", errorIconPath, true, 0,
         "Failed to load file missing.fbx: File not found"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.property, nullptr) << c.name;
        const QModelIndex index = model.indexOf(c.property);
        ASSERT_TRUE(index.isValid()) << c.name;
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c.display) << c.name;
        EXPECT_EQ(iconImage(index.data(Qt::DecorationRole)), iconImage(svgIcon(c.icon))) << c.name;
        EXPECT_EQ(qvariant_cast<QColor>(index.data(Qt::ForegroundRole)), c.red ? QColor(Qt::red) : text) << c.name;
        EXPECT_EQ(model.rowCount(index), c.children) << c.name;
        EXPECT_FALSE(model.flags(index) & Qt::ItemIsEditable) << c.name;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), c.toolTip) << c.name;
        for (int role = 2; role < 300; ++role) {
            if (role != Qt::ForegroundRole && (role != Qt::ToolTipRole || c.toolTip.isEmpty())) {
                EXPECT_FALSE(index.data(role).isValid()) << c.name << " role " << role;
            }
        }
    }
    EXPECT_NE(iconImage(svgIcon(modelFileIconPath)), error);
}

TEST_F(FileTree, materialsComeFirstInNaturalOrder)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    const qint64 mat10 = fixture.addMaterial("mat10");
    const qint64 mat2 = fixture.addMaterial("mat2");
    addSquareNode(fixture, "a", mat10);
    addSquareNode(fixture, "B", mat2);
    ASSERT_NE(folder.addModel(fixture, "model10.fbx"), nullptr);
    ASSERT_NE(folder.addModel(fixture, "Model9.fbx"), nullptr);
    ItemSelectionModel selection;
    FileTreeView view(nullptr, &selection);
    view.projectChanged(folder.project);
    QAbstractItemModel* proxy = view.model();
    QStringList top, children;
    for (int row = 0; row < proxy->rowCount(); ++row)
        top.append(proxy->index(row, 0).data().toString());
    const QModelIndex first = proxy->index(0, 0);
    for (int row = 0; row < proxy->rowCount(first); ++row)
        children.append(proxy->index(row, 0, first).data().toString());
    EXPECT_EQ(top, QStringList({"Model9.fbx", "model10.fbx"}));
    EXPECT_EQ(children, QStringList({"mat2", "mat10", "a", "B"}));
}

TEST_F(FileTree, selectionFollowsInBothDirectionsWithoutScrolling)
{
    TreeProject tree;
    ItemSelectionModel selection;
    selection.setProject(tree.folder.project.data());
    FileTreeView view(nullptr, &selection);
    view.projectChanged(tree.folder.project);
    view.resize(200, 60);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.expandAll();
    auto* proxy = static_cast<QSortFilterProxyModel*>(view.model());

    Property* mesh = tree.mesh(tree.chair, "a");
    const QModelIndex meshRow = proxy->mapFromSource(view.fileTreeModel()->indexOf(mesh));
    view.scrollTo(meshRow);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(meshRow).center());
    EXPECT_EQ(selection.selectedProperties(), QList<Property*>{mesh});

    view.verticalScrollBar()->setValue(0);
    Property* material = tree.material(tree.broken, "Bad");
    QSignalSpy changes(&selection, &ItemSelectionModel::selectionChanged);
    selection.setSelection({material});
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(view.fileTreeModel()->propertyAt(proxy->mapToSource(selected.first())), material);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(changes.count(), 1) << "the view's echo changes nothing";
}

TEST_F(FileTree, contextMenuOnlyOnLoadedModels)
{
    TreeProject tree;
    ItemSelectionModel selection;
    FileTreeView view(nullptr, &selection);
    view.projectChanged(tree.folder.project);
    view.resize(300, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.expandAll();
    RecordingLauncher launcher;
    auto* proxy = static_cast<QSortFilterProxyModel*>(view.model());
    const auto pointOf = [&](Property* property) {
        return view.visualRect(proxy->mapFromSource(view.fileTreeModel()->indexOf(property))).center();
    };
    struct Case
    {
        const char* name;
        QPoint point;
        QStringList menu;
    };
    const Case cases[] = {
        {"empty space", QPoint(150, 390), {}},
        {"material", pointOf(tree.material(tree.chair, "mat2")), {}},
        {"mesh", pointOf(tree.mesh(tree.chair, "a")), {}},
        {"failed model", pointOf(tree.failed.data()), {}},
        {"loaded model", pointOf(tree.chair), {DesktopInteraction::revealInExplorerText()}},
    };
    for (const Case& c : cases) {
        QStringList shown;
        QTimer::singleShot(0, [&shown]() {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    shown.append(action->text());
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        emit view.customContextMenuRequested(c.point);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, c.menu) << c.name;
    }
    EXPECT_EQ(launcher.calls, QList<QStringList>({{"show item", tree.chair->fileName(false)}}));
    EXPECT_EQ(DesktopInteraction::revealInExplorerText(), "Show in File Manager");
}

void sendDrag(QWidget* target, const QStringList& files, bool drop, bool* accepted)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    const QPointF point(10, 10);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    *accepted = enter.isAccepted();
    if (drop && *accepted) {
        QDropEvent dropEvent(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
    }
}

TEST_F(FileTree, dropsArriveLaterAndAreRefusedUnderAnotherModalWindow)
{
    ProjectInFolder folder;
    const QString file = folder.path("x.fbx");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    ItemSelectionModel selection;
    FileTreeView view(nullptr, &selection);
    view.projectChanged(folder.project);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy dropped(&view, &FileTreeView::filesDropped);
    bool accepted = false;
    sendDrag(view.viewport(), {file}, true, &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dropped.count(), 0) << "not inside the drop handler";
    ASSERT_TRUE(dropped.wait(1000));
    EXPECT_EQ(dropped.first().first().toStringList(), QStringList{file});

    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    sendDrag(view.viewport(), {file}, false, &accepted);
    EXPECT_FALSE(accepted);
}

TEST_F(FileTree, newProjectCollapsesAndClears)
{
    TreeProject tree;
    ItemSelectionModel selection;
    selection.setProject(tree.folder.project.data());
    FileTreeView view(nullptr, &selection);
    view.projectChanged(tree.folder.project);
    view.expandAll();
    selection.setSelection({tree.chair});
    ASSERT_EQ(view.selectionModel()->selectedIndexes().size(), 1);

    TreeProject next;
    selection.setProject(next.folder.project.data());
    view.projectChanged(next.folder.project);
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());
    for (int row = 0; row < view.model()->rowCount(); ++row)
        EXPECT_FALSE(view.isExpanded(view.model()->index(row, 0)));
    EXPECT_EQ(view.model()->rowCount(), 3);
}

int greyPixels(QWidget& view)
{
    const QImage shot = view.grab().toImage();
    const QColor grey(Qt::gray);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += shot.pixelColor(x, y) == grey;
    return count;
}

TEST_F(FileTree, hintShowsUntilTheFirstModel)
{
    ItemSelectionModel selection;
    FileTreeView view(nullptr, &selection);
    view.resize(250, 300);
    EXPECT_GT(greyPixels(view), 20) << "before the first project";
    ProjectInFolder folder;
    view.projectChanged(folder.project);
    EXPECT_GT(greyPixels(view), 20) << "no model files";
    FbxFixture fixture;
    addSquareNode(fixture, "n", fixture.addMaterial("m"));
    ASSERT_NE(folder.addModel(fixture, "m.fbx"), nullptr);
    EXPECT_EQ(greyPixels(view), 0);
}

TEST_F(FileTree, extractImagesWritesTheShapesBesideTheTexture)
{
    ProjectInFolder folder;
    folder.writeImage("t.png", QSize(32, 32));
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("m");
    fixture.connectToProperty(fixture.addTexture("t", "t.png"), material, "DiffuseColor");
    addSquareNode(fixture, "n", material);
    GraphicsModelFile* model = folder.addModel(fixture, "m.fbx");
    ASSERT_NE(model, nullptr);
    ItemSelectionModel selection;
    FileTreeView view(nullptr, &selection);
    view.projectChanged(folder.project);
    ASSERT_TRUE(QMetaObject::invokeMethod(&view, "extractImages", Q_ARG(Scene*, model->scene())));
    QStringList shapes;
    for (QDirIterator it(folder.path("t.shapes"), {"*.png"}, QDir::Files); it.hasNext();)
        shapes.append(it.next());
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_TRUE(shapes.first().endsWith("/0000.png")) << shapes.first().toStdString();
    EXPECT_FALSE(QImage(shapes.first()).isNull());
    for (const QWidget* child : view.findChildren<QWidget*>())
        EXPECT_FALSE(child->isWindow()) << "the progress dialog is gone";
}

} // namespace
