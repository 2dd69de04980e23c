/*
 * Runs the widget against the process-wide GLogServer and checks both directions: masks shown as
 * check boxes, and check boxes written back as masks. Facilities are made known first, because the
 * widget reads them in its constructor.
 */
#include "GLogServer.h"
#include "GLogSettingsWidget.h"

#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QStandardItem* child(QStandardItem* parent, const QString& name)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        if (parent->child(row, 0)->text() == name)
            return parent->child(row, 0);
    }
    return nullptr;
}

// Finds a box in the same row through the parent, so the item must have one. A top-level item's
// parent() is null, which is why the root's box is taken from the model below.
QStandardItem* checkItem(QStandardItem* nameItem, int column)
{
    return nameItem->parent()->child(nameItem->row(), column);
}

TEST(GLogSettingsWidget, buildsTheFacilityTreeAndWritesMasks)
{
    GLogServer* server = GLogServer::instance();
    // The results are ignored: these calls are made so that the server knows the names.
    server->isEnabled("PolyShape", GLogServer::Debug);
    server->isEnabled("PolygonsToShapes::checkMergeResult", GLogServer::Debug);
    server->isEnabled("tree/of/parts", GLogServer::Debug);
    // Only the warning bit is set, so column 1 must be unchecked and column 2 checked.
    server->setFacilityMask("PolyShape", GLogServer::Warning);

    GLogSettingsWidget widget;
    auto* model = qobject_cast<QStandardItemModel*>(widget.findChild<QTreeView*>()->model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->horizontalHeaderItem(1)->text(), "DEBG");
    EXPECT_EQ(model->horizontalHeaderItem(3)->text(), "FUNC");
    QStandardItem* root = model->item(0, 0);
    EXPECT_EQ(root->text(), "/");

    QStandardItem* polyShape = child(root, "PolyShape");
    ASSERT_NE(polyShape, nullptr);
    EXPECT_EQ(checkItem(polyShape, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(checkItem(polyShape, 2)->checkState(), Qt::Checked);

    QStandardItem* polygons = child(root, "PolygonsToShapes");
    ASSERT_NE(polygons, nullptr);
    QStandardItem* check = child(polygons, "checkMergeResult");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(checkItem(check, 1)->data(GLogSettingsWidget::PathRole).toString(),
              "PolygonsToShapes::checkMergeResult");
    EXPECT_EQ(checkItem(check, 3)->data(GLogSettingsWidget::LevelRole).toInt(), GLogServer::FunctionTrace);
    ASSERT_NE(child(child(child(root, "tree"), "of"), "parts"), nullptr);
    EXPECT_TRUE(server->knownFacilities().contains("tree/of"));

    // The slot runs inside setCheckState(), so the server's mask has already changed on the next
    // line.
    checkItem(polygons, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(server->facilityMask("PolygonsToShapes"), GLogServer::AllLevels & ~GLogServer::Debug);
    EXPECT_FALSE(server->isEnabled("PolygonsToShapes::checkMergeResult", GLogServer::Debug));
    // The parent's mask switches the child off in the server, but the child's own box keeps its
    // state.
    EXPECT_EQ(checkItem(check, 1)->checkState(), Qt::Checked);
    checkItem(polygons, 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(server->facilityMask("PolygonsToShapes"), GLogServer::AllLevels);

    // Neither the root's box nor a name item holds a path, so both changes must leave the masks
    // alone.
    model->item(0, 1)->setCheckState(Qt::Checked);
    polyShape->setText("renamed");
    EXPECT_EQ(server->facilityMask("/"), GLogServer::AllLevels);
    EXPECT_EQ(server->facilityMask("PolyShape"), GLogServer::Warning);
}

} // namespace
