#include "FileTreeView.h"

#include "CustomSortFilterProxyModel.h"
#include "ErrorBox.h"
#include "FileTreeModel.h"

#include <DesktopInteraction.h>
#include <DragDropHelper.h>
#include <Error.h>
#include <GStyledItemDelegate.h>
#include <GraphicsModelFile.h>
#include <ImageExtractor.h>
#include <ItemSelectionModel.h>

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>

FileTreeView::FileTreeView(QWidget* parent, ItemSelectionModel* selection)
    : QTreeView(parent), m_selection(selection), m_dropHelper(this, DragDropHelper::ExistingPaths),
      m_proxy(nullptr)
{
    // Drags reach a scroll area through its viewport.
    viewport()->setAcceptDrops(true);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GStyledItemDelegate(this));
    setFrameStyle(0);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    m_proxy = new CustomSortFilterProxyModel(this);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    setModel(m_proxy);
    connect(m_selection, &ItemSelectionModel::selectionChanged, this, &FileTreeView::modelSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileTreeView::uiSelectionChanged);
    connect(&m_dropHelper, &DragDropHelper::filesDropped, this, &FileTreeView::filesDropped);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &FileTreeView::onCustomContextMenu);
}

FileTreeView::~FileTreeView()
{
    // The proxy must not reach into the model while either goes.
    m_proxy->setSourceModel(nullptr);
}

void FileTreeView::projectChanged(ProjectPtr project)
{
    m_project = project;
    auto model = std::make_unique<FileTreeModel>(m_project);
    m_proxy->setSourceModel(model.get());
    m_model = std::move(model);
}

void FileTreeView::expandAndScrollTo(Property* property)
{
    if (!m_model)
        return;
    const QModelIndex index = m_proxy->mapFromSource(m_model->indexOf(property));
    expand(index);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void FileTreeView::uiSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    if (!m_model)
        return;
    QSet<Property*> properties;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (Property* property = m_model->propertyAt(m_proxy->mapToSource(index)))
            properties.insert(property);
    m_selection->setSelection(properties);
}

void FileTreeView::modelSelectionChanged(QSet<Property*>, QSet<Property*> newSelection)
{
    if (!m_model)
        return;
    QItemSelection selection;
    for (Property* property : std::as_const(newSelection)) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->indexOf(property));
        if (index.isValid())
            selection.select(index, index);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FileTreeView::onCustomContextMenu(const QPoint& point)
{
    if (!m_model)
        return;
    const QModelIndex index = m_proxy->mapToSource(indexAt(point));
    if (!index.isValid())
        return;
    auto* modelFile = dynamic_cast<GraphicsModelFile*>(m_model->propertyAt(index));
    if (!modelFile || !modelFile->scene())
        return;
    QMenu menu;
    const QString path = modelFile->fileName(false);
    connect(menu.addAction(DesktopInteraction::revealInExplorerText()), &QAction::triggered, this,
            [this, path]() { DesktopInteraction::revealInExplorer(this, path); });
    menu.exec(viewport()->mapToGlobal(point));
}

void FileTreeView::extractImages(Scene* scene)
{
    QProgressDialog dialog(this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButtonText(QString());
    dialog.show();
    ImageExtractor extractor;
    connect(&extractor, &ImageExtractor::progress, &dialog, &QProgressDialog::setValue, Qt::DirectConnection);
    connect(&extractor, &ImageExtractor::currentTask, &dialog, &QProgressDialog::setLabelText, Qt::DirectConnection);
    dialog.setLabelText(QStringLiteral("Simplifying meshes..."));
    try {
        extractor.extractShapes(scene, QString());
    } catch (const Error& error) {
        dialog.close();
        showErrorBox(this, error);
    }
}

void FileTreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (m_model && m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(Qt::gray);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignHCenter | Qt::AlignTop,
                     tr("\n\nNo models added yet!\n\nDrop your\nmodel files here"));
}

void FileTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dropHelper.dragEnterEvent(event);
}

void FileTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dropHelper.dragMoveEvent(event);
}

void FileTreeView::dropEvent(QDropEvent* event)
{
    m_dropHelper.dropEvent(event);
}
