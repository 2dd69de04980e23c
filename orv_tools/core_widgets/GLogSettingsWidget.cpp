/*
 * Turns the log server's facility names into a tree and writes each check box change back as one
 * level bit. populate() stores the full path and the level in every box it creates, and
 * onItemChanged() needs nothing else to find the mask to change. The model's signal is connected
 * after the first fill, so building the tree does not write to the server.
 */
#include "GLogSettingsWidget.h"

#include "GLogServer.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Same order as the headers DEBG, WARN and FUNC, which are columns 1 to 3.
constexpr int levelColumns[] = {GLogServer::Debug, GLogServer::Warning, GLogServer::FunctionTrace};

QStandardItem* childNamed(QStandardItem* parent, const QString& name)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row, 0);
        if (child && child->text() == name)
            return child;
    }
    return nullptr;
}

} // namespace

GLogSettingsWidget::GLogSettingsWidget()
{
    auto* layout = new QVBoxLayout(this);
    auto* tree = new QTreeView(this);
    layout->addWidget(tree);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Facility"), QStringLiteral("DEBG"), QStringLiteral("WARN"),
                                        QStringLiteral("FUNC")});

    m_rootItem = new QStandardItem(QStringLiteral("/"));
    QList<QStandardItem*> rootRow{m_rootItem};
    // These boxes get no PathRole, so onItemChanged() ignores a click on them.
    for (int i = 0; i < 3; ++i) {
        auto* check = new QStandardItem;
        check->setCheckable(true);
        rootRow.append(check);
    }
    m_model->appendRow(rootRow);

    populate();
    connect(m_model, &QStandardItemModel::itemChanged, this, &GLogSettingsWidget::onItemChanged);

    tree->setModel(m_model);
    tree->expandAll();
}

GLogSettingsWidget::~GLogSettingsWidget()
{
    // The model is also a child of this widget; deleting it here takes it off the child list, so
    // QWidget does not delete it again.
    delete m_model;
}

void GLogSettingsWidget::populate()
{
    GLogServer* server = GLogServer::instance();
    if (!server)
        return;
    const QList<QString> facilities = server->knownFacilities();
    for (const QString& facility : facilities) {
        // "::" wins when a name holds both: "a/b::c" splits into "a/b" and "c".
        const QString separator = facility.contains(QStringLiteral("::")) ? QStringLiteral("::") : QStringLiteral("/");
        QStandardItem* current = m_rootItem;
        QString path;
        for (const QString& part : facility.split(separator)) {
            // Rebuilds the path step by step: "A::B" gives "A", then "A::B", so parent rows carry
            // a usable facility path too.
            path = path.isEmpty() ? part : path + separator + part;
            QStandardItem* next = childNamed(current, part);
            // A row that exists is reused with its boxes as they are; their state is not read from
            // the server again.
            if (!next) {
                next = new QStandardItem(part);
                QList<QStandardItem*> row{next};
                const QByteArray pathUtf8 = path.toUtf8();
                for (int level : levelColumns) {
                    auto* check = new QStandardItem;
                    check->setCheckable(true);
                    check->setData(path, PathRole);
                    check->setData(level, LevelRole);
                    check->setCheckState(server->isEnabled(pathUtf8.constData(), level) ? Qt::Checked : Qt::Unchecked);
                    row.append(check);
                }
                current->appendRow(row);
            }
            current = next;
        }
    }
}

void GLogSettingsWidget::onItemChanged(QStandardItem* item)
{
    const QString path = item->data(PathRole).toString();
    GLogServer* server = GLogServer::instance();
    // The signal also fires for name items, for example when their text changes; they hold no path
    // and stop here.
    if (path.isEmpty() || !server)
        return;
    const int bit = item->data(LevelRole).toInt();
    const int current = server->facilityMask(path);
    // Sets or clears this level alone and keeps the other bits of the mask.
    const int mask = item->checkState() == Qt::Checked ? (current | bit) : (current & ~bit);
    server->setFacilityMask(path.toUtf8().constData(), mask);
}
