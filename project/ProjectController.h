#pragma once

#include "Project.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

class GraphicsModelFile;
class ItemSelectionModel;

// The document operations of one main window on its current project and selection: new, open,
// save, adding and removing model files. The selection model lives as long as the controller
// and always follows the current project. Every operation but newProject and openProject needs
// a current project. GUI thread only.
class ProjectController : public QObject
{
    Q_OBJECT
public:
    ProjectController();
    ~ProjectController() override;

    ProjectPtr newProject();
    // Reads the file and loads its models; a model that cannot be loaded stays as an unloaded
    // entry. Entries that name one file (by any name or link) are refused with Error before
    // any model loads. The result is not modified unless the reader repaired values
    // (openRepairs). On Error the current project and selection stay.
    ProjectPtr openProject(const QString& path);
    // The values the reader replaced in the project last opened (DataModelReader::repairs).
    QStringList openRepairs() const { return m_repairs; }
    // Drops unused texture file mappings and custom textures (without undo), then writes the
    // project under the path and marks it saved. On Error the file on disk and the project's
    // "filename" are as before and the project stays modified.
    void saveProject(const QString& path);
    bool isModified() const;
    QSharedPointer<ItemSelectionModel> selectionModel() const { return m_selection; }

    // Adds the FBX files among the paths and below the folders among them, each loaded and
    // appended with its own undo step; files of other suffixes are skipped. Answers the added
    // entries in order. FBX files that fail to load or find the project full
    // (ProjectFileFormat::maxModelFiles) and files of other model formats are reported together
    // in one Error after every file was handled; what loaded stays added.
    QList<GraphicsModelFile*> addModelFiles(const QStringList& paths);
    // The selected model entries and the texture file mappings only they used, as one undo step.
    void removeSelectedModelFiles();

    // The files among the paths, then the contents of the folders among them level by level,
    // entries of one folder unsorted; hidden entries left out. Folder links are followed, but a
    // folder (by canonical path) is expanded once, so a link cycle ends the walk.
    static QStringList collectFiles(const QStringList& paths);
    // Model formats we recognise but cannot read, lower case.
    static const QStringList& otherModelSuffixes();
    // One usage event per file whose lower-case suffix is among the known ones.
    static void trackModelFilesDropped(const QStringList& files, const QStringList& knownSuffixes);
    // The usage event of one FBX file after its load; null after a failed load.
    static void trackModelFileAdded(const GraphicsModelFile* entry);

private:
    ProjectPtr m_project;
    QSharedPointer<ItemSelectionModel> m_selection;
    QStringList m_repairs;
};
