#include "InputTexturesView.h"

#include "AddTextureWidget.h"
#include "ConfigureTextureDialog.h"
#include "ErrorBox.h"
#include "MeshErrorBox.h"
#include "MeshInfoBox.h"
#include "NewTexturesDialog.h"
#include "TexturePreviewWidget.h"

#include <ChangeManager.h>
#include <CustomTexture.h>
#include <CustomTextureAdapter.h>
#include <CustomTextureList.h>
#include <DirectoryScanner.h>
#include <Error.h>
#include <GFileDialog.h>
#include <GlobalSettings.h>
#include <GraphicsModelFile.h>
#include <IModelFileEntry.h>
#include <ImageCache.h>
#include <ItemSelectionModel.h>
#include <Material.h>
#include <Mesh.h>
#include <PropertyFilename.h>
#include <PropertyString.h>
#include <Scene.h>
#include <TextureFileMapping.h>
#include <TextureTypeList.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int tileSpacing = 20;
constexpr int stretchFactor = 100;

QString quoted(const QString& kind, const QString& name)
{
    return QStringLiteral("%1 '%2'").arg(kind, name);
}

} // namespace

QStringList expandDroppedImageFiles(const QStringList& paths)
{
    const QStringList suffixes = ImageCache::supportedFormats();
    DirectoryScanner scanner;
    scanner.setFileExtensions(suffixes);
    QStringList images;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            images.append(scanner.filePaths(path));
        else if (suffixes.contains(info.suffix().toLower()))
            images.append(path);
    }
    // A folder dropped with a file inside it names that file twice, maybe spelled otherwise;
    // the first spelling stays.
    QSet<QString> seen;
    QStringList unique;
    for (const QString& image : std::as_const(images)) {
        const QFileInfo info(image);
        const QString canonical = info.canonicalFilePath();
        const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(image);
        }
    }
    return unique;
}

InputTexturesView::InputTexturesView(QWidget* parent, ItemSelectionModel* selection)
    : QScrollArea(parent)
    , m_selection(selection)
    , m_dropHelper(this, DragDropHelper::ExistingPaths)
    , m_content(new QWidget)
    , m_contentLayout(new QVBoxLayout(m_content))
    , m_grid(new QGridLayout)
    , m_addTile(new AddTextureWidget(m_content))
    , m_infoBox(new MeshInfoBox(m_content, tileSpacing))
    , m_errorBox(new MeshErrorBox(m_content, tileSpacing))
{
    setWidget(m_content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_addTile->hide();

    m_contentLayout->addSpacing(tileSpacing);
    m_contentLayout->addLayout(m_grid);
    m_contentLayout->addSpacing(tileSpacing);
    m_contentLayout->addWidget(m_errorBox, 0, Qt::AlignLeft);
    m_contentLayout->addWidget(m_infoBox, 0, Qt::AlignLeft);
    m_contentLayout->addStretch(stretchFactor);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(tileSpacing, 0, 0, 0);

    connect(m_selection, &ItemSelectionModel::selectionChanged, this, &InputTexturesView::refresh);
    connect(m_addTile, &TextureWidgetBase::clicked, this, &InputTexturesView::addTextureClicked);
    connect(m_addTile, &TextureWidgetBase::filesDropped, this, &InputTexturesView::addTextureFiles);
    connect(ImageCache::instance(), &ImageCache::imagesChangedOnDisk, this, &InputTexturesView::refresh);
    connect(&m_dropHelper, &DragDropHelper::filesDropped, this, &InputTexturesView::addTextureFiles);
}

InputTexturesView::~InputTexturesView() = default;

void InputTexturesView::setProject(const ProjectPtr& project)
{
    m_project = project;
    // Tiles and materials point into the previous project's scenes.
    m_materials.clear();
    m_infoBox->clearMessage();
    m_errorBox->clearMessage();
    observeTextureTypes();
    refresh();
}

void InputTexturesView::observeTextureTypes()
{
    ChangeManager::instance()->observerDeleted(this);
    if (!m_project)
        return;
    TextureTypeList* types = m_project->textureTypeList();
    types->addObserver(this);
    for (int i = 0; i < types->count(); ++i)
        types->at(i)->mappedTypeNameProperty()->addObserver(this);
}

void InputTexturesView::observableChanged(Observable* observable)
{
    if (!m_project || observable != m_project->textureTypeList()) {
        refresh();
        return;
    }
    // Registrations are not renewed inside the notice that the list is delivering.
    if (m_renewalPending)
        return;
    m_renewalPending = true;
    QTimer::singleShot(0, this, [this] {
        m_renewalPending = false;
        observeTextureTypes();
        refresh();
    });
}

void InputTexturesView::refresh()
{
    const ShownSelection shown = showSelection();
    rebuildTiles(shown.materials, shown.mesh);
    relayoutTiles();
}

InputTexturesView::ShownSelection InputTexturesView::showSelection()
{
    const QList<Property*> selected = m_selection->selectedProperties();
    if (selected.isEmpty()) {
        m_materials.clear();
        m_addTile->hide();
    }
    if (selected.size() != 1)
        return {m_materials, nullptr};

    Property* item = selected.first();
    Mesh* mesh = nullptr;
    QString header;
    if (auto* material = dynamic_cast<Material*>(item)) {
        m_materials = {material};
        header = quoted(QStringLiteral("material"), material->name());
        m_infoBox->showMaterialInfo(material);
        m_errorBox->showMaterialErrors(material);
    } else if ((mesh = dynamic_cast<Mesh*>(item))) {
        m_materials = mesh->materials();
        header = quoted(QStringLiteral("mesh"), mesh->name());
        m_infoBox->showMeshInfo(mesh);
        m_errorBox->showMeshErrors(mesh);
    } else if (auto* model = dynamic_cast<GraphicsModelFile*>(item)) {
        const Scene* scene = model->scene();
        m_materials = scene ? scene->materials() : QList<Material*>();
        header = quoted(QStringLiteral("model"), model->fileName(true).remove(QStringLiteral(".fbx")));
        m_infoBox->showModelInfo(model);
        m_errorBox->showModelErrors(model);
    } else {
        return {m_materials, nullptr};
    }
    emit setHeader(header);
    m_addTile->setVisible(!m_materials.isEmpty());
    return {m_materials, mesh};
}

void InputTexturesView::rebuildTiles(const QList<Material*>& materials, Mesh* mesh)
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const QList<Mesh*> meshes = mesh ? QList<Mesh*>{mesh} : QList<Mesh*>();
    for (Material* material : materials) {
        for (const QString& type : material->textureTypes()) {
            auto* tile = new TexturePreviewWidget(m_content, material, type, meshes);
            // Queued: the handlers rebuild the tiles, which deletes the sender.
            connect(tile, &TexturePreviewWidget::configureTexture, this, &InputTexturesView::configureTexture,
                    Qt::QueuedConnection);
            connect(tile, &TexturePreviewWidget::multipleFilesDropped, this, &InputTexturesView::addTextureFiles,
                    Qt::QueuedConnection);
            m_tiles.append(tile);
        }
    }
}

int InputTexturesView::tileColumns() const
{
    return qMax(1, (viewport()->width() - tileSpacing) / (TextureWidgetBase::imageSide + tileSpacing));
}

void InputTexturesView::relayoutTiles()
{
    m_contentLayout->removeItem(m_grid);
    delete m_grid;
    m_grid = new QGridLayout;
    m_grid->setSpacing(tileSpacing);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->insertLayout(1, m_grid);

    const int columns = tileColumns();
    const int count = int(m_tiles.size());
    for (int i = 0; i < count; ++i)
        m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
    m_grid->addWidget(m_addTile, count / columns, count % columns);
    m_grid->setRowStretch((count + 1) / columns + 1, stretchFactor);
    m_grid->setColumnStretch(columns, stretchFactor);
}

void InputTexturesView::resizeEvent(QResizeEvent* event)
{
    if (m_grid->columnCount() != tileColumns() + 1)
        relayoutTiles();
    QScrollArea::resizeEvent(event);
}

bool InputTexturesView::isOverTile(const QPoint& viewportPosition) const
{
    for (QWidget* widget = viewport()->childAt(viewportPosition); widget && widget != viewport();
         widget = widget->parentWidget()) {
        if (qobject_cast<TextureWidgetBase*>(widget))
            return true;
    }
    return false;
}

void InputTexturesView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_materials.isEmpty())
        return;
    if (isOverTile(event->position().toPoint())) {
        // Taken without an action, so that the refusal is not passed on to the panels around.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    m_dropHelper.dragEnterEvent(event);
}

void InputTexturesView::dropEvent(QDropEvent* event)
{
    if (isOverTile(event->position().toPoint())) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    m_dropHelper.dropEvent(event);
}

void InputTexturesView::addTextureClicked()
{
    GlobalSettings settings;
    QString folder = settings.lastTextureImportPath();
    if ((folder.isEmpty() || !QFileInfo(folder).isDir()) && !m_materials.isEmpty()) {
        if (const IModelFileEntry* model = m_materials.first()->graphicsModelFile())
            folder = QFileInfo(model->fileName(false)).absolutePath();
    }
    const QString file =
        GFileDialog::getOpenFileName(this, QStringLiteral("Select texture"), folder, GFileTypeList(), false, false);
    if (file.isEmpty())
        return;
    settings.setLastTextureImportPath(QFileInfo(file).absolutePath());
    addTextureFiles({file});
}

void InputTexturesView::addTextureFiles(const QStringList& paths)
{
    const QStringList images = expandDroppedImageFiles(paths);
    if (images.isEmpty() || m_materials.isEmpty() || !m_project) {
        emit nonImageFilesDropped(paths);
        return;
    }
    NewTexturesDialog dialog(this, images, m_project->textureTypeList(), m_materials);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    const QStringList types = dialog.selectedTextureTypes();
    if (Material* material = dialog.selectedMaterial()) {
        try {
            for (int i = 0; i < files.size(); ++i)
                assignTextureFile(material, types.at(i), files.at(i));
        } catch (const Error& error) {
            showErrorBox(this, error);
        }
    }
    refresh();
}

void InputTexturesView::assignTextureFile(Material* material, const QString& type, const QString& file)
{
    Texture* texture = material->texture(type);
    if (!texture) {
        addCustomTexture(material, type, file);
    } else if (auto* adapter = dynamic_cast<CustomTextureAdapter*>(texture)) {
        adapter->customTexture()->setTextureFileName(file);
    } else if (auto* mapping = dynamic_cast<TextureFileMapping*>(texture->fileMapping())) {
        mapping->setMappedFileName(file);
    }
}

void InputTexturesView::addCustomTexture(Material* material, const QString& type, const QString& file)
{
    auto* entry = new CustomTexture(m_project.data(), material, type);
    // Not part of the project yet: its file is no edit of its own.
    static_cast<PropertyFilename*>(entry->property(QStringLiteral("texture_file_name")))->setValueNoUndo(GFileName(file));
    m_project->customTextureList()->addCustomTexture(entry);
}

void InputTexturesView::configureTexture(Material* material, Texture* texture)
{
    // The request was queued: what it names may have left the page meanwhile.
    if (!m_materials.contains(material) || !material->textures().contains(texture))
        return;
    ConfigureTextureDialog dialog(this);
    dialog.configure(material, texture);
    if (dialog.removeRequested())
        removeCustomTexture(texture);
    refresh();
}

void InputTexturesView::removeCustomTexture(Texture* tex)
{
    auto* adapter = dynamic_cast<CustomTextureAdapter*>(tex);
    if (!adapter || !m_project)
        return;
    try {
        m_project->customTextureList()->removeCustomTexture(adapter->customTexture());
    } catch (const Error& error) {
        showErrorBox(this, error);
    }
}
