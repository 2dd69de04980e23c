/*
 * Carries out saving, closing and layout storage for a document window, leaving the document
 * itself to the virtual methods of the derived class. Save falls back to Save As when there is no
 * name or the write fails, and Save As gives the window its new name before storing the layout,
 * because the settings key comes from that name. Closing runs through closeEvent, whether it
 * starts at the window frame or in closeWindow; a shared flag tells closeEvent that the question
 * about unsaved changes is already answered.
 */
#include "GMainWindow.h"

#include "GAction.h"
#include "GApplication.h"
#include "GDocumentType.h"
#include "GDocumentTypeRegistry.h"
#include "GFileDialog.h"
#include "GRecentFileProvider.h"
#include "GSvgIconEngine.h"

#include <GSettings.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString settingsGroup = QStringLiteral("windowSettings");

} // namespace

GMainWindow::GMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps QMainWindow from showing its built-in context menu, which toggles tool bars and docks.
    setContextMenuPolicy(Qt::NoContextMenu);
    createFileActions();
    if (GApplication* application = GApplication::instance())
        application->registerMainWindow(this);
}

GMainWindow::~GMainWindow()
{
    if (GApplication* application = GApplication::instance())
        application->unregisterMainWindow(this);
}

void GMainWindow::createFileActions()
{
    const QIcon saveIcon = svgIcon(QStringLiteral(":orv_icons/toolbar/save.svg"));
    m_saveAction = new GAction(saveIcon, tr("&Save project"), this);
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAction->setStatusTip(tr("Save the project to disk"));
    connect(m_saveAction, &QAction::triggered, this, &GMainWindow::save);

    m_saveAsAction = new GAction(saveIcon, tr("Save &As..."), this);
    m_saveAsAction->setShortcut(QKeySequence::SaveAs);
    m_saveAsAction->setStatusTip(tr("Save the project under a new name"));
    connect(m_saveAsAction, &QAction::triggered, this, &GMainWindow::saveAs);

    m_closeAction = new GAction(tr("Close"), this);
    m_closeAction->setShortcut(QKeySequence::Close);
    m_closeAction->setStatusTip(tr("Close project"));
    connect(m_closeAction, &QAction::triggered, this, &GMainWindow::closeWindow);
}

bool GMainWindow::hasDocument()
{
    return !m_fileName.isEmpty() || isModified();
}

bool GMainWindow::canOpenFile(const QString& path) const
{
    const GDocumentType* type = GDocumentTypeRegistry::instance()->documentTypeForFile(path);
    // The names must be equal: a class derived from the registered one does not match. A derived
    // window needs Q_OBJECT, or metaObject() reports its base class.
    return type && type->mainWindowClassName() == QString::fromLatin1(metaObject()->className());
}

void GMainWindow::setCentralContent(QWidget* content, bool framed)
{
    if (!framed) {
        setCentralWidget(content);
        return;
    }
    auto* frame = new QFrame(this);
    frame->setProperty("border-top", true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    setCentralWidget(frame);
}

QMenu* GMainWindow::editMenu()
{
    if (!m_editMenu) {
        m_editMenu = menuBar()->addMenu(tr("&Edit"));
        connect(m_editMenu, &QMenu::aboutToShow, this, &GMainWindow::editMenuAboutToShow);
    }
    return m_editMenu;
}

void GMainWindow::editMenuAboutToShow()
{
}

void GMainWindow::createRecentFileMenu(QMenu* fileMenu)
{
    QMenu* recent = fileMenu->addMenu(tr("Open recent"));
    GRecentFileProvider::instance()->addActionsToMenu(recent);
}

void GMainWindow::addApplicationActions(QMenu* fileMenu, QMenu* helpMenu)
{
    GApplication* application = GApplication::instance();
    if (!application)
        return;
    fileMenu->addSeparator();
    // While this is null, insertAction appends. The first Quit action sets it to its separator, so
    // the order of the list does not matter: Quit, Settings, About gives Settings, separator, Quit
    // in the File menu and About in the Help menu.
    QAction* insertionPoint = nullptr;
    for (QAction* action : application->applicationActions()) {
        switch (action->menuRole()) {
        case QAction::AboutRole:
            // value(0) is null for an empty menu, and the action is then appended.
            helpMenu->insertAction(helpMenu->actions().value(0), action);
            break;
        case QAction::QuitRole: {
            QAction* separator = fileMenu->addSeparator();
            if (!insertionPoint)
                insertionPoint = separator;
            fileMenu->addAction(action);
            break;
        }
        default:
            fileMenu->insertAction(insertionPoint, action);
            break;
        }
    }
}

void GMainWindow::showRaiseActivateWindow()
{
    // raise() and activateWindow() do not bring back a minimized window, so it is restored first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void GMainWindow::resizeCentered(int width, int height)
{
    const QRect available = screen()->availableGeometry();
    // On an available area of 1920 x 1040, a request for 2000 x 600 becomes 1900 x 600, placed 10
    // pixels from the left and 220 from the top of that area.
    const QSize size(qMin(width, available.width() - 20), qMin(height, available.height() - 20));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void GMainWindow::setFileName(const QString& fileName)
{
    m_fileName = fileName;
    // The lambda reads the member when it runs, so after several calls in one turn the last name
    // counts. With this as context object, the timer does nothing once the window is gone.
    QTimer::singleShot(0, this, [this] { setWindowFilePath(m_fileName); });
    if (GDocumentTypeRegistry::instance()->documentTypeForFile(fileName))
        GRecentFileProvider::instance()->addRecentFile(fileName);
}

QString GMainWindow::documentNameHint()
{
    return QString();
}

QString GMainWindow::settingsKeyFor(const QString& fileName)
{
    // "/home/My plan-2.x" becomes "homeMyplan2x"; without slashes the name cannot open nested
    // settings groups.
    static const QRegularExpression removed(QStringLiteral("[^a-zA-Z0-9]"));
    return QString(fileName).remove(removed);
}

void GMainWindow::saveWindowSettings(const QString& key)
{
    if (!isVisible())
        return;
    GSettings settings;
    settings.beginGroup(settingsGroup);
    settings.beginGroup(key.isEmpty() ? settingsKeyFor(m_fileName) : key);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    // The 0 is a layout version: restoreState refuses data saved under another number, so both
    // calls must change together. Tool bars and docks are matched by object name.
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    for (const QSplitter* splitter : findChildren<QSplitter*>()) {
        // The object name is the settings key, so it must be unique in the window and differ from
        // "geometry" and "windowState".
        if (!splitter->objectName().isEmpty())
            settings.setValue(splitter->objectName(), splitter->saveState());
    }
    saveSettings(settings);
    settings.endGroup();
    settings.endGroup();
}

void GMainWindow::restoreWindowSettings(const QString& key)
{
    GSettings settings;
    settings.beginGroup(settingsGroup);
    settings.beginGroup(key.isEmpty() ? settingsKeyFor(m_fileName) : key);
    // With nothing stored, the empty byte array is refused and the window keeps its present
    // geometry.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    // Runs before the splitters are looked up, so those the derived class creates here are
    // restored too.
    restoreSettings(settings);
    for (QSplitter* splitter : findChildren<QSplitter*>()) {
        const QString name = splitter->objectName();
        if (!name.isEmpty() && settings.contains(name))
            splitter->restoreState(settings.value(name).toByteArray());
    }
    settings.endGroup();
    settings.endGroup();
}

void GMainWindow::save()
{
    if (m_fileName.isEmpty()) {
        saveAs();
        return;
    }
    // The layout is stored before the write, so it is kept under the current name even if the
    // write fails.
    saveWindowSettings(QString());
    if (!saveFile(m_fileName))
        saveAs();
}

void GMainWindow::saveAs()
{
    QString startPath = m_fileName;
    if (startPath.isEmpty()) {
        const QString mostRecent = GRecentFileProvider::instance()->mostRecentFile();
        if (!mostRecent.isEmpty())
            startPath = QFileInfo(mostRecent).absolutePath();
    }
    const GFileTypeList types = GDocumentTypeRegistry::instance()->saveFileTypes(this);
    for (;;) {
        const QString chosen = GFileDialog::getSaveFileName(this, tr("Save project"), startPath, types, false, false);
        if (chosen.isEmpty())
            return;
        if (saveFile(chosen)) {
            // The name must change first, because the empty key passed below is derived from it.
            setFileName(chosen);
            // setFileName records names of registered document types; this call covers other names
            // as well.
            GRecentFileProvider::instance()->addRecentFile(chosen);
            saveWindowSettings(QString());
            return;
        }
        // The next round starts from the name that failed, so the user can correct it.
        startPath = chosen;
    }
}

bool GMainWindow::maybeSave()
{
    if (!isModified())
        return true;
    QMessageBox box;
    box.setText(tr("The document has been modified."));
    box.setInformativeText(tr("Do you want to save your changes?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        save();
        // save() returns no result. A cancelled Save As leaves the document modified, so the
        // answer is false and the window stays open.
        return !isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool GMainWindow::closeWindow()
{
    // Set before close(), which calls closeEvent at once; without it the user would be asked
    // twice.
    m_closeConfirmed = maybeSave();
    if (!m_closeConfirmed)
        return false;
    close();
    return true;
}

void GMainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closeConfirmed && !maybeSave()) {
        event->ignore();
        return;
    }
    // Must happen while the window is still visible, since saveWindowSettings ignores a hidden
    // one.
    saveWindowSettings(QString());
    closed();
    event->accept();
}

void GMainWindow::closed()
{
}
