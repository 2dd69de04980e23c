#include "MainWindow.h"

#include "CenterView.h"
#include "ErrorBox.h"
#include "InputSidebar.h"
#include "OutputSidebar.h"
#include "TextureTypesDialog.h"

#include <Error.h>
#include <GAction.h>
#include <GApplication.h>
#include <GFileDialog.h>
#include <GSvgIconEngine.h>
#include <GToolBar.h>
#include <GlobalSettings.h>
#include <MessageBoxes.h>
#include <GraphicsModelFile.h>
#include <ItemSelectionModel.h>
#include <ProjectController.h>
#include <PropertyListT.h>
#include <StyleSheets.h>
#include <Theme.h>

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>

MainWindow::MainWindow() : GMainWindow(nullptr), m_controller(QSharedPointer<ProjectController>::create())
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    setThemedStyleSheet(m_splitter, splitterStyleSheet);
    m_splitter->setObjectName(QStringLiteral("MainWindowSplitter"));
    setCentralContent(m_splitter, true);

    ItemSelectionModel* selection = m_controller->selectionModel().data();
    createActions();
    createMenus();
    createToolBar();

    m_inputSidebar = new InputSidebar(this, selection);
    m_splitter->addWidget(m_inputSidebar);
    m_splitter->setStretchFactor(0, 0);
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, m_inputSidebar);
    deleteShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, &MainWindow::removeModels);

    m_centerView = new CenterView(this, selection);
    m_splitter->addWidget(m_centerView);
    m_splitter->setStretchFactor(1, 100);

    m_outputSidebar = new OutputSidebar(this);
    m_splitter->addWidget(m_outputSidebar);
    m_splitter->setStretchFactor(2, 0);

    resize(1200, 700);
    restoreWindowSettings(QString());
    setProject(m_controller->newProject());

    connect(m_inputSidebar, &InputSidebar::filesDropped, this, &MainWindow::addModels);
    connect(m_centerView, &CenterView::filesDropped, this, &MainWindow::addModels);
}

MainWindow::~MainWindow()
{
    // The panels keep the controller's selection model by pointer, so they go first.
    delete centralWidget();
    m_toolBar.reset();
    m_project.reset();
    m_controller.reset();
}

void MainWindow::createActions()
{
    m_addModelAction = new GAction(svgIcon(QStringLiteral(":orv_icons/toolbar/add-model.svg")), tr("Add &model..."), this);
    m_addModelAction->setStatusTip(tr("Add a new model"));
    connect(m_addModelAction, &QAction::triggered, this, &MainWindow::selectAndAddModels);

    m_removeModelAction =
        new GAction(svgIcon(QStringLiteral(":orv_icons/toolbar/remove-model.svg")), tr("&Remove model"), this);
    m_removeModelAction->setStatusTip(tr("Remove selected model"));
    connect(m_removeModelAction, &QAction::triggered, this, &MainWindow::removeModels);

    m_textureTypesAction = new GAction(svgIcon(QStringLiteral(":orv_icons/toolbar/settings.svg")), tr("&Texture types"), this);
    connect(m_textureTypesAction, &QAction::triggered, this, &MainWindow::configureTextureTypes);
}

void MainWindow::createMenus()
{
    GApplication* application = GApplication::instance();
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addActions(application->fileActions());
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addActions({saveAction(), saveAsAction(), closeAction()});
    fileMenu->addSeparator();

    QMenu* editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addActions({m_addModelAction, m_removeModelAction});
    menuBar()->addMenu(tr("&View"));
    menuBar()->addMenu(application->windowMenu());
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addActions(application->helpActions());
    addApplicationActions(fileMenu, helpMenu);
}

void MainWindow::createToolBar()
{
    m_toolBar = std::make_unique<GToolBar>(tr("Toolbar"), this);
    GApplication* application = GApplication::instance();
    for (QAction* action : application->documentActions())
        m_toolBar->addAction(action);
    m_toolBar->addAction(saveAction());
    m_toolBar->addSpacer(false);
    m_toolBar->addAction(m_addModelAction);
    m_toolBar->addAction(m_removeModelAction);
    m_toolBar->addAction(m_textureTypesAction);
    m_toolBar->addSpacer(true);
    m_toolBar->addAction(application->tutorialsAction());
    m_toolBar->addAction(application->feedbackAction());
    m_toolBar->addToMainWindow(this);
}

void MainWindow::setProject(const ProjectPtr& project)
{
    m_project = project;
    m_inputSidebar->setProject(project);
    m_outputSidebar->setProject(project);
    m_centerView->setProject(project);
}

namespace {

// Model files reach a project through Add model; opened as projects they only puzzle the XML parser.
void refuseModelFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("fbx") || ProjectController::otherModelSuffixes().contains(suffix))
        throw Error(MainWindow::tr("'%1' is a model, not a project file (.fbx models are added with Add model)")
                        .arg(fileName));
}

// Some of the reader's messages name the file; the others (the parser's, a list's, a value's)
// get it in front, so that a box never leaves the user guessing which file it is about.
Error namingFile(const QString& fileName, const Error& error)
{
    if (error.toString().contains(fileName))
        return error;
    return Error(MainWindow::tr("Failed to open project '%1': %2").arg(fileName, error.toString()));
}

} // namespace

bool MainWindow::loadFile(const QString& fileName)
{
    try {
        refuseModelFile(fileName);
        setProject(m_controller->openProject(fileName));
        const auto* models = m_project->modelFileList();
        if (!models->isEmpty()) {
            GraphicsModelFile* first = models->at(0);
            m_controller->selectionModel()->setSelection({first});
            m_inputSidebar->expandAndScrollTo(first);
        }
    } catch (const Error& error) {
        showCriticalErrorBox(this, namingFile(fileName, error));
        return false;
    }
    const QStringList repairs = m_controller->openRepairs();
    if (!repairs.isEmpty()) {
        showWarningMessage(tr("Some output settings of '%1' could not be used and were replaced.").arg(fileName),
                           repairs.join(QLatin1Char('\n'))
                               + tr("\n\nThe form shows the values a run uses; save the project to keep them."));
    }
    return true;
}

bool MainWindow::saveFile(const QString& fileName)
{
    try {
        m_controller->saveProject(fileName);
        return true;
    } catch (const Error& error) {
        showCriticalErrorBox(this, error);
        return false;
    }
}

bool MainWindow::isModified()
{
    return m_controller->isModified();
}

void MainWindow::saveSettings(GSettings&) {}

void MainWindow::restoreSettings(GSettings&) {}

void MainWindow::selectAndAddModels()
{
    GlobalSettings settings;
    const QStringList files =
        GFileDialog::getOpenFileNames(this, tr("Select one or more 3d model files"),
                                      settings.lastModelFileImportPath(), QStringLiteral("3D Models (*.fbx)"));
    if (files.isEmpty())
        return;
    settings.setLastModelFileImportPath(QFileInfo(files.first()).absolutePath());
    addModels(files);
}

void MainWindow::addModels(const QStringList& filepaths)
{
    try {
        const QList<GraphicsModelFile*> added = m_controller->addModelFiles(filepaths);
        if (added.isEmpty())
            return;
        m_inputSidebar->expandAndScrollTo(added.first());
        m_controller->selectionModel()->setSelection({added.first()});
    } catch (const Error& error) {
        showErrorBox(this, error);
    }
}

void MainWindow::removeModels()
{
    m_controller->removeSelectedModelFiles();
}

void MainWindow::configureTextureTypes()
{
    TextureTypesDialog dialog(this, m_project);
    dialog.run();
}

