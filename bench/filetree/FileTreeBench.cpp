// The project tree at the size of a large project: 100 model files, each with 200 materials and
// 200 meshes (40,100 rows). Measured: building the model, sorting it through the tree's proxy,
// expandAll in the view, a selection round trip (project -> view -> project) and a full repaint
// of the expanded view. Each beside the same work on a QStandardItemModel of the same shape and
// texts through a plain QSortFilterProxyModel, the baseline, in the same run.
#include "CustomSortFilterProxyModel.h"
#include "FbxFixture.h"
#include "FileTreeModel.h"
#include "FileTreeView.h"

#include <GraphicsModelFile.h>
#include <ItemSelectionModel.h>
#include <Material.h>
#include <Project.h>
#include <PropertyListT.h>
#include <Scene.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int Models = 100;
constexpr int ItemsPerKind = 200;

struct BigProject
{
    QTemporaryDir dir;
    ProjectPtr project = ProjectPtr::create();

    BigProject()
    {
        FbxFixture fixture;
        for (int i = 0; i < ItemsPerKind; ++i) {
            const qint64 material = fixture.addMaterial(QByteArray("material") + QByteArray::number(ItemsPerKind - i));
            const qint64 mesh = fixture.addMesh(
                {{0, 1, 3, 2}}, {FbxFixture::uvLayer("UVMap", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3})},
                {FbxFixture::materialLayer("AllSame", {0})});
            fixture.addNode(QByteArray("mesh") + QByteArray::number(ItemsPerKind - i), 0, mesh, {material});
        }
        for (int m = 0; m < Models; ++m) {
            const QString path = fixture.save(dir.path(), QStringLiteral("model%1.fbx").arg(Models - m));
            auto entry = QSharedPointer<GraphicsModelFile>::create(project.data());
            if (!entry->load(path))
                std::fprintf(stderr, "failed to load %s\n", qPrintable(path));
            project->modelFileList()->appendSharedNoUndo(entry);
        }
    }
};

BigProject* big = nullptr;

std::unique_ptr<QStandardItemModel> standardTree()
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int m = 0; m < Models; ++m) {
        auto* file = new QStandardItem(QStringLiteral("model%1.fbx").arg(Models - m));
        for (int i = 0; i < ItemsPerKind; ++i)
            file->appendRow(new QStandardItem(QStringLiteral("material%1").arg(ItemsPerKind - i)));
        for (int i = 0; i < ItemsPerKind; ++i)
            file->appendRow(new QStandardItem(QStringLiteral("mesh%1").arg(ItemsPerKind - i)));
        model->appendRow(file);
    }
    return model;
}

void buildTree(benchmark::State& state)
{
    for (auto _ : state) {
        FileTreeModel model(big->project);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void buildStandard(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(standardTree()->rowCount());
}

void sortTree(benchmark::State& state)
{
    FileTreeModel model(big->project);
    for (auto _ : state) {
        CustomSortFilterProxyModel proxy(nullptr);
        proxy.setSourceModel(&model);
        proxy.sort(0);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

void sortStandard(benchmark::State& state)
{
    auto model = standardTree();
    for (auto _ : state) {
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        proxy.sort(0);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

// Each measurement makes its own views: a view left shown from an earlier measurement made
// expandAll of another up to 300 times slower here.
struct TreeViewSetup
{
    ItemSelectionModel selection;
    FileTreeView view{nullptr, &selection};

    TreeViewSetup()
    {
        selection.setProject(big->project.data());
        view.projectChanged(big->project);
        view.resize(400, 800);
        view.show();
    }
};

struct StandardViewSetup
{
    std::unique_ptr<QStandardItemModel> model = standardTree();
    QSortFilterProxyModel proxy;
    QTreeView view;

    StandardViewSetup()
    {
        proxy.setSourceModel(model.get());
        view.setModel(&proxy);
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.resize(400, 800);
        view.show();
    }
};

void expand(benchmark::State& state, QTreeView& view)
{
    for (auto _ : state) {
        view.collapseAll();
        view.expandAll();
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.indexAt(QPoint(10, 10)));
    }
}

void expandTree(benchmark::State& state)
{
    TreeViewSetup setup;
    expand(state, setup.view);
}

void expandStandard(benchmark::State& state)
{
    StandardViewSetup setup;
    expand(state, setup.view);
}

// Two materials of the last model in turn: the project selection moves, the view follows and
// hands the same set back.
void selectTree(benchmark::State& state)
{
    TreeViewSetup setup;
    setup.view.expandAll();
    const QList<Material*> materials = big->project->modelFileList()->at(Models - 1)->scene()->materials();
    int i = 0;
    for (auto _ : state)
        setup.selection.setSelection({materials.at(i++ % 2 ? 7 : ItemsPerKind - 7)});
}

void selectStandard(benchmark::State& state)
{
    StandardViewSetup setup;
    setup.view.expandAll();
    QItemSelectionModel* selection = setup.view.selectionModel();
    const QModelIndex file = setup.proxy.index(Models - 1, 0);
    const QModelIndex a = setup.proxy.index(7, 0, file);
    const QModelIndex b = setup.proxy.index(ItemsPerKind - 7, 0, file);
    int i = 0;
    for (auto _ : state)
        selection->select(i++ % 2 ? a : b, QItemSelectionModel::ClearAndSelect);
}

void repaint(benchmark::State& state, QTreeView& view)
{
    view.expandAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.grab().size());
}

void repaintTree(benchmark::State& state)
{
    TreeViewSetup setup;
    repaint(state, setup.view);
}

void repaintStandard(benchmark::State& state)
{
    StandardViewSetup setup;
    repaint(state, setup.view);
}

BENCHMARK(buildTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(buildStandard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sortTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sortStandard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(expandTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(expandStandard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(selectTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(selectStandard)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(repaintTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(repaintStandard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto project = std::make_unique<BigProject>();
    big = project.get();
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("buildTree", "buildStandard", 16);
    reporter.printRatio("sortTree", "sortStandard", 16);
    reporter.printRatio("expandTree", "expandStandard", 16);
    reporter.printRatio("selectTree", "selectStandard", 16);
    reporter.printRatio("repaintTree", "repaintStandard", 16);
    benchmark::Shutdown();
    project.reset();
    return 0;
}
