/*
 * Checks a tree model that shows a property's children as rows: children that are not lists come
 * first, then the entries of the lists in order, while the lists themselves have no row. The tests
 * build a small property tree, give its root to the model with setRoot() and then edit the lists
 * directly; the model follows and announces the differences. NoticeLog and QSignalSpy record what
 * it announces, and Qt's model tester aborts on a notice that does not fit the rows. Renames run
 * the other way: setData() queues them and submit() hands them out as signals.
 */
#include "PropertyList.h"
#include "PropertyTreeViewModel.h"
#include "TestTree.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QStringList rowNames(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// Every notice of the model as one line, in order.
class NoticeLog : public QObject
{
public:
    QStringList lines;

    // Listens to the signals sent after a change, so the parent's name is read from the model in
    // its new state. The invalid index stands for the root. A model reset leaves no line; tests
    // that care about it use a QSignalSpy.
    explicit NoticeLog(QAbstractItemModel* model)
    {
        const auto name = [model](const QModelIndex& index) {
            return index.isValid() ? model->data(index).toString() : QStringLiteral("root");
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, name](const QModelIndex& parent, int first, int last) {
            lines << QStringLiteral("insert %1 %2-%3").arg(name(parent)).arg(first).arg(last);
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this, name](const QModelIndex& parent, int first, int last) {
            lines << QStringLiteral("remove %1 %2-%3").arg(name(parent)).arg(first).arg(last);
        });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this, name](const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row) {
                    lines << QStringLiteral("move %1 %2-%3 to %4 %5").arg(name(parent)).arg(first).arg(last).arg(name(destination)).arg(row);
                });
        connect(model, &QAbstractItemModel::dataChanged, this, [this, name](const QModelIndex& from, const QModelIndex& to) {
            lines << QStringLiteral("changed %1 %2").arg(name(from), name(to));
        });
    }
};

TEST(PropertyTreeViewModel, fixedChildrenComeFirstThenEachListInOrder)
{
    TestTree tree;
    Property* root = tree.node("root");
    Property* a = tree.node("A");
    Property* b = tree.node("B");
    PropertyList* l1 = tree.list("L1");
    PropertyList* l2 = tree.list("L2");
    for (const char* name : {"l1a", "l1b", "l1c"})
        l1->appendSharedNoUndo(tree.entry(name));
    for (const char* name : {"l2a", "l2b"})
        l2->appendSharedNoUndo(tree.entry(name));
    tree.setChildren(root, {l1, a, l2, b});
    PropertyTreeViewModel model(&tree);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setRoot(root);
    // Giving an empty model its first root causes no reset; everyShownPropertyStaysFindable covers
    // a second setRoot(), which does.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(rowNames(model), (QStringList{"A", "B", "l1a", "l1b", "l1c", "l2a", "l2b"}));
    EXPECT_EQ(model.indexOf(l2->at(0)).row(), 5);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 1);
    EXPECT_FALSE(tree.indexValidDuringConstruction);
    EXPECT_FALSE(model.indexOf(root).isValid());   // the root is no row
    EXPECT_FALSE(model.indexOf(l1).isValid());     // nor is a list

    PropertyTreeViewModel empty(&tree);
    empty.setRoot(nullptr);
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(PropertyTreeViewModel, listChangesGiveMinimalNotices)
{
    struct Case
    {
        const char* name;
        int entries;                 // p0 ... p(entries - 1) before
        QList<int> after;            // entries by number; -1 a new entry
        // Entry p0 sits at row 1, p4 at row 5. A move names its destination as Qt does, by the row
        // before which it lands, counted before the move: p1 going last is "2-2 to node 6".
        // Changes in two separate places, as when p0 and p4 are removed, replace the whole span:
        // rows 1 to 5 go and three come back. The node's own row is reported as changed at the
        // end, even when the list is set to the same entries.
        QStringList notices;
    };
    // The node's fixed child comes first, so the list's rows start at 1.
    const Case cases[] = {
        {"append", 5, {0, 1, 2, 3, 4, -1}, {"insert node 6-6", "changed node node"}},
        {"remove at 2", 5, {0, 1, 3, 4}, {"remove node 3-3", "changed node node"}},
        {"replace at 1", 5, {0, -1, 2, 3, 4}, {"remove node 2-2", "insert node 2-2", "changed node node"}},
        {"move 4 to 1", 5, {0, 4, 1, 2, 3}, {"move node 5-5 to node 2", "changed node node"}},
        {"move 1 to 4", 5, {0, 2, 3, 4, 1}, {"move node 2-2 to node 6", "changed node node"}},
        {"swap 2 and 3", 5, {0, 1, 3, 2, 4}, {"move node 4-4 to node 3", "changed node node"}},
        {"first and last removed", 5, {1, 2, 3}, {"remove node 1-5", "insert node 1-3", "changed node node"}},
        {"clear", 5, {}, {"remove node 1-5", "changed node node"}},
        {"fill", 0, {-1, -1, -1}, {"insert node 1-3", "changed node node"}},
        {"nothing changed", 3, {0, 1, 2}, {"changed node node"}},
    };
    for (const Case& c : cases) {
        TestTree tree;
        Property* root = tree.node("root");
        Property* node = tree.node("node");
        Property* fixed = tree.node("fixed");
        PropertyList* list = tree.list("list");
        tree.setChildren(root, {node});
        tree.setChildren(node, {list, fixed});
        PropertyList::Items before;
        for (int i = 0; i < c.entries; ++i) {
            before << tree.entry(QStringLiteral("p%1").arg(i));
            // Every entry has a child, so kept subtrees can be told from rebuilt ones.
            tree.setChildren(before.last().data(), {tree.node(QStringLiteral("child%1").arg(i))});
        }
        list->setItems(before);
        PropertyTreeViewModel model(&tree);
        model.setRoot(root);
        // Fatal makes the tester stop the program at the first inconsistent notice, so it is
        // attached before the list changes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Persistent indexes of the entries' children: they survive a move of their parent but
        // turn invalid when the parent's item is removed or rebuilt.
        QList<QPersistentModelIndex> kept;
        for (int i = 0; i < c.entries; ++i)
            kept << QPersistentModelIndex(model.indexOf(tree.children(before[i].data()).first()));

        PropertyList::Items after;
        for (int number : c.after)
            after << (number < 0 ? tree.entry("new") : before[number]);
        NoticeLog log(&model);
        list->setItems(after);
        EXPECT_EQ(log.lines, c.notices) << c.name;

        QStringList expected{"fixed"};
        for (const auto& entry : after)
            expected << tree.nameOf(entry.data());
        EXPECT_EQ(rowNames(model, model.indexOf(node)), expected) << c.name;
        // Entries that kept their item kept their subtree as well.
        for (int i = 0; i < c.entries; ++i) {
            const bool stays = c.after.contains(i);
            // An entry may stay in the list and still lose its item: after "first and last
            // removed" p1 to p3 are rebuilt and their old indexes are invalid. Where the index
            // survived, it has to hang under the entry's new row; an entry that left the list must
            // leave no valid index.
            if (stays && kept[i].isValid()) {
                EXPECT_EQ(kept[i].parent(), model.indexOf(before[i].data())) << c.name << " p" << i;
            }
            if (!stays) {
                EXPECT_FALSE(kept[i].isValid()) << c.name << " p" << i;
            }
        }
    }
}

TEST(PropertyTreeViewModel, movedEntryKeepsItsSubtree)
{
    TestTree tree;
    Property* root = tree.node("root");
    PropertyList* list = tree.list("list");
    tree.setChildren(root, {list});
    PropertyList::Items entries;
    for (int i = 0; i < 5; ++i) {
        entries << tree.entry(QStringLiteral("p%1").arg(i));
        tree.setChildren(entries.last().data(), {tree.node(QStringLiteral("child%1").arg(i))});
    }
    list->setItems(entries);
    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    const QPersistentModelIndex child(model.index(0, 0, model.index(4, 0)));
    // The internal pointer identifies the child's item. The same pointer after the move shows that
    // the subtree was carried along, not built again.
    const void* item = child.internalPointer();
    list->setItems({entries[0], entries[4], entries[1], entries[2], entries[3]});
    ASSERT_TRUE(child.isValid());
    EXPECT_EQ(child.internalPointer(), item);
    EXPECT_EQ(child.parent().row(), 1);
}

// Random edits of nested lists, checked by Qt's model tester (through a sorting proxy and a
// view as well) and, after each edit, against the property tree itself.
TEST(PropertyTreeViewModel, randomEditsKeepTheModelConsistent)
{
    TestTree tree;
    Property* root = tree.node("root");
    PropertyList* top = tree.list("top");
    Property* fixed = tree.node("fixed");
    tree.setChildren(root, {fixed, top});
    // Grows with each inner list and keeps those whose owner has been removed, so edits can hit
    // detached lists too.
    QList<PropertyList*> lists{top};
    int serial = 0;
    // serial is raised before it is tested, so e2, e5, e8 and so on get a leaf and a nested list
    // of their own. That list goes into lists and can be picked by later steps.
    const auto newEntry = [&] {
        QSharedPointer<Property> entry = tree.entry(QStringLiteral("e%1").arg(serial++));
        tree.setChildren(entry.data(), {});
        if (serial % 3 == 0) {
            PropertyList* inner = tree.list("inner");
            tree.setChildren(entry.data(), {tree.node("leaf"), inner});
            lists << inner;
        }
        return entry;
    };
    for (int i = 0; i < 4; ++i)
        top->appendSharedNoUndo(newEntry());

    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView view;
    view.setModel(&proxy);
    view.expandAll();

    // The rows the model should show, from the properties alone.
    std::function<QStringList(Property*)> expected = [&](Property* property) {
        // Builds rows as name(children) without asking the model, fixed children first, then list
        // entries. The four entries at the start give fixed(), e0(), e1(), e2(leaf()) and e3().
        // The function is a std::function captured by reference because it calls itself.
        QStringList rows;
        QList<Property*> fixedChildren;
        QList<Property*> entries;
        for (Property* child : tree.children(property)) {
            if (auto* list = dynamic_cast<PropertyList*>(child)) {
                for (int i = 0; i < list->count(); ++i)
                    entries << list->at(i);
            } else {
                fixedChildren << child;
            }
        }
        for (Property* child : fixedChildren + entries)
            rows << tree.nameOf(child) + "(" + expected(child).join(',') + ")";
        return rows;
    };
    std::function<QStringList(const QModelIndex&)> shown = [&](const QModelIndex& parent) {
        QStringList rows;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            rows << index.data().toString() + "(" + shown(index).join(',') + ")";
        }
        return rows;
    };

    // A fixed seed repeats the same numbers on each run, so a failing step can be found again by
    // its number.
    QRandomGenerator random(37);
    for (int step = 0; step < 300; ++step) {
        PropertyList* list = lists.at(random.bounded(int(lists.size())));
        // A list whose owner left the tree still changes, unseen.
        PropertyList::Items items = list->items();
        // The edit works on a copy of the items and is handed over whole by setItems(), which
        // leaves it to the model to work out what differs.
        const int count = int(items.size());
        switch (random.bounded(5)) {
        case 0:
            items.insert(random.bounded(count + 1), newEntry());
            break;
        case 1:
            // The guards in this switch keep an index away from an empty list; a move needs two
            // entries to have an effect.
            if (count > 0)
                items.removeAt(random.bounded(count));
            break;
        case 2:
            if (count > 1)
                items.move(random.bounded(count), random.bounded(count));
            break;
        case 3:
            if (count > 0)
                items[random.bounded(count)] = newEntry();
            break;
        default:
            std::shuffle(items.begin(), items.end(), random);
            break;
        }
        list->setItems(items);
        ASSERT_EQ(shown(QModelIndex()), expected(root)) << "step " << step;
        // Lookup has to work in both directions for the entries of top, which stays in the tree
        // throughout.
        for (const QSharedPointer<Property>& entry : top->items())
            ASSERT_EQ(model.propertyAt(model.indexOf(entry.data())), entry.data());
    }
    EXPECT_EQ(proxy.rowCount(), model.rowCount());
}

TEST(PropertyTreeViewModel, renamesAreHandedOutOnSubmitInOrder)
{
    TestTree tree;
    Property* root = tree.node("root");
    Property* loose = tree.node("loose");   // no parent property
    PropertyList* list = tree.list("list");
    for (const char* name : {"a", "b", "c"})
        list->appendSharedNoUndo(tree.entry(name));
    tree.setChildren(root, {loose, list});
    for (int i = 0; i < 3; ++i)
        tree.setEditable(list->at(i));
    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    QSignalSpy renames(&model, &PropertyTreeViewModel::rename);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_FALSE(model.setData(QModelIndex(), "x"));
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    EXPECT_EQ(model.propertyAt(QModelIndex()), nullptr);
    EXPECT_FALSE(model.parent(QModelIndex()).isValid());

    // The rows are loose, a, b and c. Here b is renamed before a, so that queue order and row
    // order differ. setData() accepts these four whatever the role, and even for loose, which is
    // not editable; the sorting out comes at submit().
    EXPECT_TRUE(model.setData(model.index(2, 0), "second", Qt::DisplayRole));
    EXPECT_TRUE(model.setData(model.index(1, 0), "first", Qt::UserRole));
    EXPECT_TRUE(model.setData(model.index(0, 0), "no parent"));
    EXPECT_TRUE(model.setData(model.index(3, 0), "gone"));
    EXPECT_EQ(model.index(1, 0).data().toString(), "a");
    list->removeAtNoUndo(2);
    EXPECT_TRUE(model.submit());
    // Of the four renames, the one for loose is dropped for want of a parent property and the one
    // for c because its row has gone. The first submit() also empties the queue, so the second
    // emits nothing.
    ASSERT_EQ(renames.size(), 2);
    EXPECT_EQ(renames[0][0].value<Property*>(), list->at(1));
    EXPECT_EQ(renames[0][1].toString(), "second");
    EXPECT_EQ(renames[1][0].value<Property*>(), list->at(0));
    EXPECT_EQ(renames[1][1].toString(), "first");
    EXPECT_TRUE(model.submit());
    EXPECT_EQ(renames.size(), 2);
    EXPECT_EQ(changes.size(), 0);   // neither renames nor the root's list change touch a row
}

TEST(PropertyTreeViewModel, everyShownPropertyStaysFindable)
{
    TestTree tree;
    Property* root = tree.node("root");
    Property* holder = tree.node("holder");
    PropertyList* list = tree.list("list");
    // This local pointer keeps the property alive after the list lets go of it, which the bare
    // pointer given to holder depends on.
    QSharedPointer<Property> shared = tree.entry("shared");
    list->appendSharedNoUndo(shared);
    tree.setChildren(root, {holder, list});
    tree.setChildren(holder, {shared.data()});
    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    EXPECT_EQ(model.indexOf(shared.data()).parent(), QModelIndex());   // the list's row, built last
    EXPECT_EQ(model.indexOf(shared.data()).row(), 1);

    list->removeAtNoUndo(0);
    // With the list's row gone, the lookup must fall back to the other row that shows the same
    // property, under holder.
    EXPECT_EQ(model.indexOf(shared.data()).parent(), model.indexOf(holder));

    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The same root again rebuilds the tree, this time with a reset.
    model.setRoot(root);
    EXPECT_EQ(resets.size(), 1);
    for (Property* property : {holder, shared.data()})
        EXPECT_TRUE(model.indexOf(property).isValid()) << tree.nameOf(property).toStdString();
    EXPECT_EQ(rowNames(model), QStringList{"holder"});
}

TEST(PropertyTreeViewModel, destroyedListLosesItsRows)
{
    TestTree tree;
    Property* root = tree.node("root");
    // Owned by the test itself, so that it can be destroyed while the model still shows its
    // entries.
    auto doomed = std::make_unique<PropertyList>(nullptr, false, "entry");
    PropertyList* after = tree.list("after");
    for (const char* name : {"d1", "d2"})
        doomed->appendSharedNoUndo(tree.entry(name));
    after->appendSharedNoUndo(tree.entry("a1"));
    tree.setChildren(root, {doomed.get(), after});
    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    NoticeLog log(&model);
    doomed.reset();
    EXPECT_EQ(log.lines, QStringList{"remove root 0-1"});
    EXPECT_EQ(rowNames(model), QStringList{"a1"});
    // The row of a1 has moved from 2 up to 0, so the new entry must land at row 1 and not at the
    // old position 3.
    after->appendSharedNoUndo(tree.entry("a2"));
    EXPECT_EQ(rowNames(model), (QStringList{"a1", "a2"}));
    EXPECT_EQ(log.lines.last(), "insert root 1-1");
}

TEST(PropertyTreeViewModel, listNamedTwiceUpdatesBothGroups)
{
    TestTree tree;
    Property* root = tree.node("root");
    Property* node = tree.node("node");
    PropertyList* list = tree.list("list");
    list->appendSharedNoUndo(tree.entry("x"));
    tree.setChildren(root, {node});
    tree.setChildren(node, {list, list});
    PropertyTreeViewModel model(&tree);
    model.setRoot(root);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    NoticeLog log(&model);
    list->appendSharedNoUndo(tree.entry("y"));
    EXPECT_EQ(rowNames(model, model.index(0, 0)), (QStringList{"x", "y", "x", "y"}));
    // The second insertion counts from rows the first has already shifted: y goes in at row 1,
    // which pushes the second group from row 1 to row 2, so its own y lands at row 3. One change
    // notice for node covers both.
    EXPECT_EQ(log.lines, (QStringList{"insert node 1-1", "insert node 3-3", "changed node node"}));
    list->removeAtNoUndo(0);
    EXPECT_EQ(rowNames(model, model.index(0, 0)), (QStringList{"y", "y"}));
}

} // namespace
