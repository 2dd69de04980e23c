// The property tree model at the size of a large project: 10 model files of 2,000 entries each
// (built, then expanded in a tree view through a sorting proxy, as the file tree does), one
// append, removal and move in a list of 10,000 entries, and indexOf. Each is measured beside the
// same work on a QStandardItemModel of the same shape, the baseline, in the same run. The
// expansion also runs at 1,000 and 4,000 entries per file, to show how it scales.
#include "PropertyList.h"
#include "PropertyString.h"
#include "PropertyTreeViewModel.h"
#include "PropertyTreeViewContent.h"

#include <QApplication>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include "TimeRecordingReporter.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int Files = 10;
constexpr int EntriesPerFile = 2000;
constexpr int LongList = 10000;

// Root -> list of files -> each file a list of entries; rows show a name.
class Tree : public PropertyTreeViewContent
{
public:
    explicit Tree(int files, int entriesPerFile)
    {
        root = std::make_unique<PropertyString>(nullptr, QStringLiteral("project"));
        fileList = std::make_unique<PropertyList>(nullptr, false, QStringLiteral("file"));
        for (int f = 0; f < files; ++f) {
            QSharedPointer<Property> file(new PropertyString(nullptr, QStringLiteral("file%1").arg(f)));
            auto entries = std::make_shared<PropertyList>(nullptr, false, QStringLiteral("entry"));
            for (int e = 0; e < entriesPerFile; ++e) {
                QSharedPointer<Property> entry(new PropertyString(nullptr, QStringLiteral("entry%1").arg(e)));
                names.insert(entry.data(), QStringLiteral("mesh %1").arg(entriesPerFile - e));
                entries->appendSharedNoUndo(entry);
            }
            names.insert(file.data(), QStringLiteral("file %1").arg(f));
            childLists.insert(file.data(), entries);
            fileList->appendSharedNoUndo(file);
        }
    }

    QList<Property*> children(Property* property) override
    {
        if (property == root.get())
            return {fileList.get()};
        const auto it = childLists.constFind(property);
        return it == childLists.cend() ? QList<Property*>() : QList<Property*>{it->get()};
    }
    QVariant data(Property* property, int role) override
    {
        return role == Qt::DisplayRole ? QVariant(names.value(property)) : QVariant();
    }

    PropertyList* entriesOf(int file) const { return childLists.value(fileList->at(file)).get(); }

    std::unique_ptr<PropertyString> root;
    std::unique_ptr<PropertyList> fileList;
    QHash<Property*, std::shared_ptr<PropertyList>> childLists;
    QHash<Property*, QString> names;
};

// Made and destroyed in main: its lists stay registered with the change manager, which must
// still exist when they go.
Tree* big = nullptr;

Tree& bigTree()
{
    return *big;
}

std::unique_ptr<QStandardItemModel> standardTree(int files, int entriesPerFile)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int f = 0; f < files; ++f) {
        auto* file = new QStandardItem(QStringLiteral("file %1").arg(f));
        for (int e = 0; e < entriesPerFile; ++e)
            file->appendRow(new QStandardItem(QStringLiteral("mesh %1").arg(entriesPerFile - e)));
        model->appendRow(file);
    }
    return model;
}

void buildTree(benchmark::State& state)
{
    for (auto _ : state) {
        PropertyTreeViewModel model(&bigTree());
        model.setRoot(bigTree().root.get());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void buildStandard(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(standardTree(Files, EntriesPerFile)->rowCount());
}

void expand(benchmark::State& state, QAbstractItemModel* source)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(source);
    proxy.sort(0);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.resize(400, 600);
    view.setModel(&proxy);
    for (auto _ : state) {
        view.collapseAll();
        view.expandAll();
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.indexAt(QPoint(10, 10)));
    }
}

void expandTree(benchmark::State& state)
{
    Tree tree(Files, int(state.range(0)));
    PropertyTreeViewModel model(&tree);
    model.setRoot(tree.root.get());
    expand(state, &model);
}

void expandStandard(benchmark::State& state)
{
    auto model = standardTree(Files, int(state.range(0)));
    expand(state, model.get());
}

// Edits of a list of 10,000 entries, each notice going through a sorting proxy: an append and
// the removal of the first entry (as a pair, so the list keeps its length), or the move of the
// last entry to the front.
enum class Edit { AppendRemove, Move };

void editTree(benchmark::State& state, Edit edit)
{
    Tree tree(1, LongList);
    PropertyTreeViewModel model(&tree);
    model.setRoot(tree.root.get());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0);
    PropertyList* list = tree.entriesOf(0);
    int serial = 0;
    for (auto _ : state) {
        if (edit == Edit::AppendRemove) {
            QSharedPointer<Property> added(new PropertyString(nullptr, QStringLiteral("new")));
            tree.names.insert(added.data(), QStringLiteral("mesh new %1").arg(serial++));
            list->appendSharedNoUndo(added);
            list->removeAtNoUndo(0);
        } else {
            PropertyList::Items items = list->items();
            items.move(items.size() - 1, 0);
            list->setItems(items);
        }
    }
}

void editStandard(benchmark::State& state, Edit edit)
{
    auto model = standardTree(1, LongList);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model.get());
    proxy.sort(0);
    QStandardItem* file = model->item(0);
    int serial = 0;
    for (auto _ : state) {
        if (edit == Edit::AppendRemove) {
            file->appendRow(new QStandardItem(QStringLiteral("mesh new %1").arg(serial++)));
            file->removeRow(0);
        } else {
            // The standard model has no row move: a removal and an insertion stand for it.
            file->insertRow(0, file->takeRow(file->rowCount() - 1));
        }
    }
}

void appendRemoveTree(benchmark::State& state)
{
    editTree(state, Edit::AppendRemove);
}

void appendRemoveStandard(benchmark::State& state)
{
    editStandard(state, Edit::AppendRemove);
}

void moveTree(benchmark::State& state)
{
    editTree(state, Edit::Move);
}

void moveStandard(benchmark::State& state)
{
    editStandard(state, Edit::Move);
}

void indexOfTree(benchmark::State& state)
{
    PropertyTreeViewModel model(&bigTree());
    model.setRoot(bigTree().root.get());
    int i = 0;
    for (auto _ : state) {
        PropertyList* entries = bigTree().entriesOf(i % Files);
        benchmark::DoNotOptimize(model.indexOf(entries->at((i * 7919) % EntriesPerFile)));
        ++i;
    }
}

void indexOfStandard(benchmark::State& state)
{
    auto model = standardTree(Files, EntriesPerFile);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->indexFromItem(model->item(i % Files)->child((i * 7919) % EntriesPerFile)));
        ++i;
    }
}

BENCHMARK(buildTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(buildStandard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(expandTree)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(expandStandard)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(appendRemoveTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(appendRemoveStandard)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(moveTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(moveStandard)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(indexOfTree)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(indexOfStandard)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto tree = std::make_unique<Tree>(Files, EntriesPerFile);
    big = tree.get();
    TimeRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("buildTree", "buildStandard", 24);
    reporter.printRatio("expandTree/1000", "expandStandard/1000", 24);
    reporter.printRatio("expandTree/2000", "expandStandard/2000", 24);
    reporter.printRatio("expandTree/4000", "expandStandard/4000", 24);
    reporter.printRatio("appendRemoveTree", "appendRemoveStandard", 24);
    reporter.printRatio("moveTree", "moveStandard", 24);
    reporter.printRatio("indexOfTree", "indexOfStandard", 24);
    if (reporter.realTime("expandTree/1000") > 0)
        std::printf("expandTree 4000 / 1000 entries per file: %.2f (linear: 4)\n",
                    reporter.realTime("expandTree/4000") / reporter.realTime("expandTree/1000"));
    benchmark::Shutdown();
    tree.reset();
    return 0;
}
