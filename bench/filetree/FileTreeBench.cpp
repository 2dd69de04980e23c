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

// The view as the application shows it, or a plain tree view over the baseline.
struct Views
{
    ItemSelectionModel selection;
    FileTreeView fileTree{nullptr, &selection};
    std::unique_ptr<QStandardItemModel> standard = standardTree();
    QSortFilterProxyModel standardProxy;
    QTreeView standardView;

    Views()
    {
        selection.setProject(big->project.data());
        fileTree.projectChanged(big->project);
        standardProxy.setSourceModel(standard.get());
        standardView.setModel(&standardProxy);
        standardView.setSortingEnabled(true);
        standardView.sortByColumn(0, Qt::AscendingOrder);
        for (QTreeView* view : {static_cast<QTreeView*>(&fileTree), &standardView}) {
            view->resize(400, 800);
            view->show();
        }
    }
    QTreeView& view(bool tree) { return tree ? static_cast<QTreeView&>(fileTree) : standardView; }
};

Views* views = nullptr;

void expand(benchmark::State& state, bool tree)
{
    QTreeView& view = views->view(tree);
    for (auto _ : state) {
        view.collapseAll();
        view.expandAll();
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.indexAt(QPoint(10, 10)));
    }
}

void expandTree(benchmark::State& state)
{
    expand(state, true);
}

void expandStandard(benchmark::State& state)
{
    expand(state, false);
}

// Two materials of the last model in turn: the project selection moves, the view follows and
// hands the same set back.
void selectTree(benchmark::State& state)
{
    Scene* scene = big->project->modelFileList()->at(Models - 1)->scene();
    const QList<Material*> materials = scene->materials();
    int i = 0;
    for (auto _ : state)
        views->selection.setSelection({materials.at(i++ % 2 ? 7 : ItemsPerKind - 7)});
}

void selectStandard(benchmark::State& state)
{
    QItemSelectionModel* selection = views->standardView.selectionModel();
    const QModelIndex file = views->standardProxy.index(Models - 1, 0);
    const QModelIndex a = views->standardProxy.index(7, 0, file);
    const QModelIndex b = views->standardProxy.index(ItemsPerKind - 7, 0, file);
    int i = 0;
    for (auto _ : state)
        selection->select(i++ % 2 ? a : b, QItemSelectionModel::ClearAndSelect);
}

void repaint(benchmark::State& state, bool tree)
{
    QTreeView& view = views->view(tree);
    view.expandAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.grab().size());
}

void repaintTree(benchmark::State& state)
{
    repaint(state, true);
}

void repaintStandard(benchmark::State& state)
{
    repaint(state, false);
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
    auto shown = std::make_unique<Views>();
    views = shown.get();
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&reporter](const std::string& name) {
        const auto it = reporter.times.find(name + "/real_time");
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const auto ratio = [&time](const char* name, const char* baseline) {
        if (time(baseline) > 0 && time(name) > 0)
            std::printf("%-16s %7.2f x %s\n", name, time(name) / time(baseline), baseline);
    };
    ratio("buildTree", "buildStandard");
    ratio("sortTree", "sortStandard");
    ratio("expandTree", "expandStandard");
    ratio("selectTree", "selectStandard");
    ratio("repaintTree", "repaintStandard");
    benchmark::Shutdown();
    shown.reset();
    project.reset();
    return 0;
}
