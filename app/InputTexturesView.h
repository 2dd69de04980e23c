#pragma once

#include <DragDropHelper.h>
#include <Observer.h>
#include <Project.h>

#include <QList>
#include <QScrollArea>
#include <QStringList>

class AddTextureWidget;
class ItemSelectionModel;
class Material;
class Mesh;
class MeshErrorBox;
class MeshInfoBox;
class QGridLayout;
class QVBoxLayout;
class Texture;
class TexturePreviewWidget;

// The image files among dropped paths, in order: files whose suffix (any case) is a readable
// image format, and every such file below a dropped folder in the directory scanner's order.
// Each file comes once, however often and however spelled it was dropped.
QStringList expandDroppedImageFiles(const QStringList& paths);

// The texture page of the selected material, mesh or model: one tile per texture type of each
// material concerned, the add tile, and the item's information and error boxes. Image files
// dropped or chosen here become undoable edits of the project's texture files and custom
// textures; other dropped paths go back out through nonImageFilesDropped.
class InputTexturesView : public QScrollArea, public Observer
{
    Q_OBJECT

public:
    struct ShownSelection
    {
        QList<Material*> materials;
        // Set only while a mesh is selected.
        Mesh* mesh = nullptr;
    };

    // The selection model is not owned and must outlive the view.
    InputTexturesView(QWidget* parent, ItemSelectionModel* selection);
    ~InputTexturesView() override;

    // Forgets everything shown of the previous project.
    void setProject(const ProjectPtr& project);
    void refresh();
    // Takes the materials, header and boxes from a single selected item; an empty selection
    // forgets the materials, since their scene may go away while the page is hidden.
    ShownSelection showSelection();
    void rebuildTiles(const QList<Material*>& materials, Mesh* mesh);
    void relayoutTiles();
    void addTextureFiles(const QStringList& paths);

    const QList<TexturePreviewWidget*>& tiles() const { return m_tiles; }
    AddTextureWidget* addTile() const { return m_addTile; }
    QGridLayout* grid() const { return m_grid; }
    MeshInfoBox* infoBox() const { return m_infoBox; }
    MeshErrorBox* errorBox() const { return m_errorBox; }
    const QList<Material*>& materials() const { return m_materials; }

signals:
    void setHeader(const QString& currentItem);
    void nonImageFilesDropped(const QStringList& filePaths);

public slots:
    void addTextureClicked();
    // Runs the configure dialog for a texture of a shown material, removes a custom texture the
    // user asked to remove, then refreshes.
    void configureTexture(Material* material, Texture* texture);
    void removeCustomTexture(Texture* tex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void observableChanged(Observable* observable) override;

private:
    // Drops every registration, then observes the current project's type list and type names.
    void observeTextureTypes();
    // Columns of 256 px tiles 20 px apart that fit the viewport, at least one.
    int tileColumns() const;
    // Tiles refuse folders and non-image files themselves; such a drop must not reach the page.
    bool isOverTile(const QPoint& viewportPosition) const;
    // One chosen file for the material's texture of the type; throws Error.
    void assignTextureFile(Material* material, const QString& type, const QString& file);
    void addCustomTexture(Material* material, const QString& type, const QString& file);

    ItemSelectionModel* m_selection;
    ProjectPtr m_project;
    DragDropHelper m_dropHelper;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    QGridLayout* m_grid;
    QList<TexturePreviewWidget*> m_tiles;
    AddTextureWidget* m_addTile;
    MeshInfoBox* m_infoBox;
    MeshErrorBox* m_errorBox;
    QList<Material*> m_materials;
    bool m_renewalPending = false;
};
