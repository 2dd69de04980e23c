/*
 * Sets up the process, routes files to main windows and controls when the program ends. Requests
 * to open a file go through openFile, which queues them until openQueuedFiles marks the launch as
 * done, holds them while a modal widget is open, and otherwise finds or creates a window. Windows
 * stay in m_mainWindows from registerMainWindow to unregisterMainWindow, and the last to leave
 * ends the event loop unless deleteAllMainWindows has switched that off. The names of the open
 * documents are collected when closing begins and stored by the destructor.
 */
#include "GApplication.h"

#include "About.h"
#include "DesktopInteraction.h"
#include "GAction.h"
#include "GDocumentType.h"
#include "GDocumentTypeRegistry.h"
#include "GFileAssociationHandlerXdg.h"
#include "GFileDialog.h"
#include "GMainWindow.h"
#include "GOnlineServices.h"
#include "GRecentFileProvider.h"
#include "GSingleInstance.h"
#include "GSvgIconEngine.h"
#include "MessageBoxes.h"

#include <ApplicationEnvironment.h>
#include <CrashHandler.h>
#include <DependencyRegistry.h>
#include <Error.h>
#include <GFileAssociationHandler.h>
#include <GLanguageManager.h>
#include <GLogStream.h>
#include <GSettings.h>
#include <SupportContact.h>

#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>

namespace {

const char* const frameworkVersion = "1.4.0";

// Calls back once when the watched modal widget is hidden or destroyed. Parented to it.
class ModalCloseWatcher : public QObject
{
public:
    ModalCloseWatcher(QWidget* modal, std::function<void()> gone) : QObject(modal), m_gone(std::move(gone))
    {
        modal->installEventFilter(this);
    }
    // As a child of the modal widget the watcher is destroyed with it, so a widget deleted without
    // a hide event is reported too.
    ~ModalCloseWatcher() override { fire(); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            fire();
            // Deferred because the watcher is still inside its own event filter.
            deleteLater();
        }
        return false;
    }

private:
    void fire()
    {
        // Emptying the member before the call makes the callback run once: after a hide, the
        // destructor finds nothing left to call.
        if (auto gone = std::exchange(m_gone, nullptr))
            gone();
    }

    std::function<void()> m_gone;
};

} // namespace

// Qt keeps using argc and argv, so both must outlive the application object.
GApplication::GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                           const QString& productCode, bool noDocumentUi)
    : QApplication(argc, argv),
      GApplicationAddons(true, QString::fromUtf8(applicationName), productCode),
      m_noDocumentUi(noDocumentUi)
{
    setApplicationName(QString::fromUtf8(applicationName));
    setApplicationVersion(QString::fromLatin1(frameworkVersion));
    setApplicationDisplayName(QString::fromUtf8(applicationName));
    setOrganizationName(QString::fromUtf8(organizationName));
    setEffectEnabled(Qt::UI_AnimateTooltip, false);
    GLanguageManager::instance().install(this);
    installNativeEventFilter(this);
    setWindowIcon(QIcon(QStringLiteral(":/full@2x.png")));
    // Automatic: an error raised while an event is delivered on another thread is shown on
    // the GUI thread.
    connect(this, &GApplication::criticalError, this, &GApplication::displayCriticalError);
    // The hint captures nothing and looks the application up at each call. It gives an empty name
    // when no main window is active, and the destructor removes it.
    GUrlProvider::setDocumentNameHint([] {
        GApplication* application = GApplication::instance();
        GMainWindow* window = application ? application->activeMainWindow() : nullptr;
        return window ? window->documentNameHint() : QString();
    });

    m_onlineServices = DependencyRegistry::instance().create<GOnlineServices, QString>(GOnlineServices::key, productCode);
    // argv[0] is the program's name, never a switch.
    for (int i = 1; i < argc; ++i) {
        // This switch turns the process into a mere crash reporter: it needs the online services
        // created above and exits before the actions and the window menu are made.
        if (std::strcmp(argv[i], "--report-crash") == 0) {
            m_onlineServices->runCrashReporter();
            std::exit(1);
        }
    }
    // Would replace the sanitizers' handlers in test runs.
    if (!isUnitTestRun())
        installCrashHandler();
    // Test runs must not register their types with the user's desktop.
    if (!isUnitTestRun())
        setAssociationHandler(std::make_unique<GFileAssociationHandlerXdg>(applicationFilePath()));

    // Must be read before the next line changes the working directory, because
    // commandLineDocuments resolves relative arguments against it. Started in /home/a/plans, the
    // argument one.x has to mean /home/a/plans/one.x and not a file in the documents folder.
    m_startFolder = QDir::currentPath();
    useDocumentsFolderAsWorkingDirectory();
    // unregisterMainWindow decides when the program ends, so Qt's own rule is switched off.
    setQuitOnLastWindowClosed(false);
    createActions();
    // Without a document UI m_windowMenu stays null, which updateWindowMenu checks for.
    if (!m_noDocumentUi) {
        GRecentFileProvider* recentFiles = GRecentFileProvider::instance();
        connect(recentFiles, &GRecentFileProvider::loadFile, this, &GApplication::openFile);
        m_windowMenu = std::make_unique<QMenu>(tr("&Window"));
        connect(m_windowMenu.get(), &QMenu::aboutToShow, this, &GApplication::updateWindowMenu);
    }
}

GApplication::~GApplication()
{
    removeNativeEventFilter(this);
    GUrlProvider::setDocumentNameHint({});
    m_windowMenu.reset();
    // A run that never launched (the settings flush) opened nothing and leaves the list alone.
    if (!m_launchPending)
        storeOpenDocuments();
    qDeleteAll(m_windowMenuActions);
    // The actions are also children of the application. A deleted child leaves its parent's list,
    // so Qt does not delete them a second time.
    qDeleteAll(QList<QAction*>{m_newDocumentAction, m_openDocumentAction, m_preferencesAction, m_exitAction,
                               m_aboutAction, m_documentationAction, m_tutorialsAction, m_licenseAgreementsAction,
                               m_acknowledgementsAction, m_feedbackAction, m_updateCheckAction});
    m_onlineServices.reset();
}

// Null when there is no application object or it is of another class.
GApplication* GApplication::instance()
{
    return qobject_cast<GApplication*>(QCoreApplication::instance());
}

// An empty icon path gives an action without an icon. GAction starts with no menu role, so callers
// that need one set it on the result.
QAction* GApplication::createAction(const QString& iconPath, const QString& text, const QString& statusTip)
{
    auto* action = iconPath.isEmpty() ? new GAction(text, this) : new GAction(svgIcon(iconPath), text, this);
    action->setStatusTip(statusTip);
    return action;
}

// The connections made here come after the one in GAction's constructor, so the shared hook sees
// each action before its handler runs.
void GApplication::createActions()
{
    m_newDocumentAction = createAction(QStringLiteral(":orv_icons/toolbar/new.svg"), tr("&New project"),
                                       tr("Create a new project"));
    m_newDocumentAction->setShortcut(QKeySequence::New);
    connect(m_newDocumentAction, &QAction::triggered, this, &GApplication::newDocument);

    m_openDocumentAction = createAction(QStringLiteral(":orv_icons/toolbar/open.svg"), tr("&Open project..."),
                                        tr("Open an existing project"));
    m_openDocumentAction->setShortcut(QKeySequence::Open);
    connect(m_openDocumentAction, &QAction::triggered, this, &GApplication::openDocument);

    m_preferencesAction = createAction(QString(), tr("Preferences..."), tr("Preferences"));
    m_preferencesAction->setMenuRole(QAction::PreferencesRole);
    connect(m_preferencesAction, &QAction::triggered, this, &GApplication::showPreferences);

    m_exitAction = createAction(QString(), tr("E&xit"), tr("Exit the application"));
    m_exitAction->setShortcut(QKeySequence::Quit);
    m_exitAction->setMenuRole(QAction::QuitRole);
    connect(m_exitAction, &QAction::triggered, this, &GApplication::closeAllWindowsAndQuit);

    m_aboutAction = createAction(QString(), tr("&About %1").arg(applicationName()), tr("Show the application's About box"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, &GApplication::showAbout);

    m_documentationAction = createAction(QString(), tr("Documentation..."), tr("Documentation"));
    m_documentationAction->setObjectName(QStringLiteral("documentation"));
    connect(m_documentationAction, &QAction::triggered, this, &GApplication::showDocumentation);

    m_tutorialsAction = createAction(QStringLiteral(":orv_icons/toolbar/tutorials.svg"), tr("Tutorials..."),
                                     tr("Tutorials"));
    connect(m_tutorialsAction, &QAction::triggered, this, &GApplication::showTutorials);

    m_licenseAgreementsAction = createAction(QString(), tr("License Agreements..."), tr("License Agreements"));
    connect(m_licenseAgreementsAction, &QAction::triggered, this, &GApplication::showLicenseAgreements);

    m_acknowledgementsAction = createAction(QString(), tr("Acknowledgements..."), tr("Acknowledgements"));
    connect(m_acknowledgementsAction, &QAction::triggered, this, &GApplication::showAcknowledgements);

    m_feedbackAction = createAction(QStringLiteral(":orv_icons/toolbar/comments.svg"), tr("Send feedback ..."),
                                    tr("Send feedback, feature requests, bug reports"));
    m_feedbackAction->setIconText(tr("Feedback"));
    m_feedbackAction->setObjectName(QStringLiteral("feedback"));
    connect(m_feedbackAction, &QAction::triggered, this, &GApplication::showFeedbackDialog);

    m_updateCheckAction = createAction(QString(), tr("Check for updates ..."), tr("Check for updates"));
    connect(m_updateCheckAction, &QAction::triggered, this, &GApplication::updateCheck);
}

// This list and the ones below hand out the application's own actions; callers must not delete
// them.
QList<QAction*> GApplication::applicationActions()
{
    return {m_aboutAction, m_preferencesAction, m_exitAction};
}

QList<QAction*> GApplication::fileActions()
{
    // The actions are created in every run; without a document UI they are just not offered.
    if (m_noDocumentUi)
        return {};
    return {m_newDocumentAction, m_openDocumentAction};
}

QList<QAction*> GApplication::helpActions()
{
    return {m_documentationAction,     m_tutorialsAction, m_licenseAgreementsAction,
            m_acknowledgementsAction, m_feedbackAction,  m_updateCheckAction};
}

QList<QAction*> GApplication::documentActions()
{
    return fileActions();
}

void GApplication::useDocumentsFolderAsWorkingDirectory()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (!locations.isEmpty())
        QDir::setCurrent(locations.first());
}

bool GApplication::handOverToRunningInstance()
{
    // A second call answers false and keeps the existing instance object.
    if (m_noDocumentUi || m_singleInstance)
        return false;
    // Test runs never touch the user's instance: they serve only at a path of their own.
    const QString socketPath = isUnitTestRun() ? qEnvironmentVariable("ORV_INSTANCE_SOCKET")
                                               : GSingleInstance::defaultSocketPath();
    // In a test run without ORV_INSTANCE_SOCKET the path is empty, and the process carries on by
    // itself.
    if (socketPath.isEmpty())
        return false;
    m_singleInstance = std::make_unique<GSingleInstance>(socketPath, this);
    // The member is already set here, so commandLineDocuments can ask it what was handed over. Any
    // result but Forwarded leaves the documents to this process.
    return m_singleInstance->start(commandLineDocuments()) == GSingleInstance::Start::Forwarded;
}

// Gives the documents named on the command line as clean absolute paths, without those already
// handed over. From /home/a, the argument ../b/one.x becomes /home/b/one.x.
QStringList GApplication::commandLineDocuments() const
{
    const QDir startFolder(m_startFolder);
    const QStringList handedOver = m_singleInstance ? m_singleInstance->handedOver() : QStringList();
    QStringList documents;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString document = QDir::cleanPath(startFolder.absoluteFilePath(arguments[i]));
        // The switch test looks at the argument as typed, so a file whose name begins with two
        // hyphens can still be given as ./--name.
        if (!arguments[i].startsWith(QLatin1String("--")) && !handedOver.contains(document))
            documents.append(document);
    }
    return documents;
}

void GApplication::delayedLaunchAsync()
{
    // The zero timer runs launchAsync from the event loop, after the caller has returned.
    QTimer::singleShot(0, this, &GApplication::launchAsync);
}

void GApplication::launchAsync()
{
    GSettings().recordFirstStart();
    m_onlineServices->trackStart();
    m_onlineServices->runCrashReporter();
}

void GApplication::launchAsyncNetworkTasks()
{
    // The setting governs the update check only; the network is enabled either way.
    if (GSettings().autoUpdatesEnabled())
        m_onlineServices->checkUpdatesInBackground();
    m_onlineServices->enableNetwork();
}

void GApplication::queueOpenFile(const QString& filename)
{
    // Stored as given: openFile converts the separators when the queue is emptied.
    m_queuedFiles.append(filename);
}

void GApplication::openQueuedFiles()
{
    // Cleared first, or openFile would put every name back into the queue.
    m_launchPending = false;
    // The loop works on a list of its own, so names queued while a file opens cannot disturb it.
    const QStringList files = std::exchange(m_queuedFiles, {});
    for (const QString& file : files)
        openFile(file);
}

// Opens a file in the first of these that fits: the window already showing it, the active window
// if it is empty and can take the file, another such empty window, or a new one.
void GApplication::openFile(const QString& filename)
{
    const QString name = QDir::fromNativeSeparators(filename);
    // An empty name would match every untitled window.
    if (name.isEmpty())
        return;
    if (m_launchPending) {
        m_queuedFiles.append(name);
        return;
    }
    // The file waits instead of opening a window behind the modal widget. openFilesAfterModal
    // calls openFile again, which repeats this test in case another modal widget is open by then.
    if (QWidget* modal = activeModalWidget()) {
        waitForModalWidget(modal, name);
        return;
    }

    GMainWindow* active = activeMainWindow();
    GMainWindow* reusable = active && !active->hasDocument() && active->canOpenFile(name) ? active : nullptr;
    for (GMainWindow* window : std::as_const(m_mainWindows)) {
        // Compared as plain text with the name that setFileName received after an earlier load.
        if (window->fileName() == name) {
            window->showRaiseActivateWindow();
            // The empty window is no longer needed. Closing it may change the list being walked,
            // so the function returns at once.
            if (reusable)
                reusable->closeWindow();
            return;
        }
    }

    GMainWindow* target = reusable;
    if (!target) {
        for (GMainWindow* window : std::as_const(m_mainWindows)) {
            if (!window->hasDocument() && window->canOpenFile(name)) {
                target = window;
                break;
            }
        }
    }
    // Decides what a failed load does: a window made for this file is closed again, while one that
    // was there before stays.
    const bool created = !target;
    if (created)
        target = createMainWindowForFile(name);
    // No document type could supply a window.
    if (!target)
        return;

    target->raise();
    emit fileOpenRequest();
    if (target->loadFile(name)) {
        // Set only after a successful load, so a file that failed is not taken for open at the
        // next request.
        target->setFileName(name);
        target->restoreWindowSettings(QString());
        target->show();
        target->raise();
    } else if (created) {
        target->closeWindow();
    } else {
        target->restoreWindowSettings(QString());
    }
}

void GApplication::waitForModalWidget(QWidget* modal, const QString& fileName)
{
    m_filesAfterModal.append(fileName);
    // One watcher serves all files that arrive during the same modal widget; the later ones only
    // join the list.
    if (m_watchedModal == modal)
        return;
    m_watchedModal = modal;
    // The callback runs while the widget is being hidden or destroyed. The zero timer lets that
    // finish before any file is opened.
    new ModalCloseWatcher(modal, [this] { QTimer::singleShot(0, this, &GApplication::openFilesAfterModal); });
}

void GApplication::openFilesAfterModal()
{
    // Reset so that a widget shown again later gets a new watcher.
    m_watchedModal = nullptr;
    // Taken out first, because openFile may meet another modal widget and add to m_filesAfterModal
    // again.
    const QStringList files = std::exchange(m_filesAfterModal, {});
    for (const QString& file : files)
        openFile(file);
}

GMainWindow* GApplication::createMainWindowForFile(const QString& fileName)
{
    GDocumentTypeRegistry* registry = GDocumentTypeRegistry::instance();
    const GDocumentType* type = registry->documentTypeForFile(fileName);
    // Also the way for newDocument, whose empty name need not match a type. The result is null
    // only if there is no default type or the type creates no window.
    if (!type)
        type = registry->defaultDocumentType();
    return type ? type->createMainWindow() : nullptr;
}

void GApplication::newDocument()
{
    if (GMainWindow* window = createMainWindowForFile(QString()))
        window->show();
}

void GApplication::openDocument()
{
    const QString mostRecent = GRecentFileProvider::instance()->mostRecentFile();
    // With /home/a/plans/one.x as the most recent file the dialog is given /home/a/plans.
    const QString startFolder = mostRecent.isEmpty() ? QString() : QFileInfo(mostRecent).absolutePath();
    const QString chosen = GFileDialog::getOpenFileName(activeMainWindow(), tr("Open file"), startFolder,
                                                        GDocumentTypeRegistry::instance()->openFileTypes(), false, true);
    if (!chosen.isEmpty())
        openFile(chosen);
}

void GApplication::deleteAllMainWindows()
{
    // Otherwise the last window to unregister would end the event loop. The next
    // registerMainWindow switches it on again.
    m_quitOnLastMainWindow = false;
    // Each window unregisters itself when deleted; the guards skip any that went with another.
    QList<QPointer<GMainWindow>> windows;
    for (GMainWindow* window : std::as_const(m_mainWindows))
        windows.append(window);
    for (const QPointer<GMainWindow>& window : windows)
        delete window.data();
    m_mainWindows.clear();
}

void GApplication::raiseMainWindowsOrNewDocument()
{
    // Until openQueuedFiles has run, files may still be waiting for their windows, so no untitled
    // one is made.
    if (m_launchPending)
        return;
    bool found = false;
    for (QWidget* widget : topLevelWidgets()) {
        if (auto* window = qobject_cast<GMainWindow*>(widget)) {
            window->show();
            window->showRaiseActivateWindow();
            found = true;
        }
    }
    if (!found)
        newDocument();
}

void GApplication::registerMainWindow(GMainWindow* window)
{
    m_mainWindows.append(window);
    updateWindowMenu();
    // A new window makes the remembered names out of date.
    m_lastOpenDocuments.clear();
    m_quitOnLastMainWindow = true;
}

void GApplication::unregisterMainWindow(GMainWindow* window)
{
    m_mainWindows.removeAll(window);
    if (!m_mainWindows.isEmpty())
        return;
    // After closeAllWindowsAndQuit the list already holds the open files and is kept. When windows
    // are closed one by one it is empty, and the last window supplies its own file. Three
    // documents closed together are therefore all stored; closed singly, only the last one is.
    if (m_lastOpenDocuments.isEmpty())
        m_lastOpenDocuments = QStringList{window->fileName()};
    if (m_quitOnLastMainWindow)
        quitEventLoop();
}

// Not quit(): in Qt 6 that first sends every top-level window a close event, the window
// being destroyed included. And only from a running loop: without one, exit() would end the
// next loop (a dialog's) at once.
void GApplication::quitEventLoop()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

GMainWindow* GApplication::activeMainWindow() const
{
    return qobject_cast<GMainWindow*>(activeWindow());
}

// Finds a parent for a dialog even when the active window is not a main window: the first visible
// one serves. Null when none is visible.
GMainWindow* GApplication::mainWindowForDialogs() const
{
    if (GMainWindow* active = activeMainWindow())
        return active;
    for (GMainWindow* window : m_mainWindows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

void GApplication::rememberOpenDocuments()
{
    m_lastOpenDocuments.clear();
    for (const GMainWindow* window : std::as_const(m_mainWindows)) {
        if (!window->fileName().isEmpty())
            m_lastOpenDocuments.append(window->fileName());
    }
}

void GApplication::storeOpenDocuments()
{
    QStringList documents = m_lastOpenDocuments;
    // The last window may have been untitled, which leaves an empty name in the list.
    documents.removeAll(QString());
    GSettings().setOpenFileList(documents);
}

bool GApplication::closeAllWindowsAndQuit()
{
    m_closingAll = true;
    // Collected before the first window closes, since closed windows drop out of m_mainWindows and
    // their names with them.
    rememberOpenDocuments();
    // Closed windows unregister themselves once deleted; the guards skip any that went
    // earlier.
    QList<QPointer<GMainWindow>> windows;
    for (GMainWindow* window : std::as_const(m_mainWindows))
        windows.append(window);
    for (const QPointer<GMainWindow>& window : windows) {
        // A window that refuses to close stops the whole quit; those closed before it stay closed.
        if (window && m_mainWindows.contains(window.data()) && !window->closeWindow()) {
            m_closingAll = false;
            return false;
        }
    }
    // deleteAllMainWindows may have switched this off. Closed windows that are still registered
    // end the loop when the last of them unregisters.
    m_quitOnLastMainWindow = true;
    if (m_mainWindows.isEmpty())
        quitEventLoop();
    return true;
}

void GApplication::updateWindowMenu()
{
    if (!m_windowMenu)
        return;
    // The menu is rebuilt from nothing each time. Deleting an action also takes it out of the
    // menu.
    qDeleteAll(std::exchange(m_windowMenuActions, {}));
    const GMainWindow* active = activeMainWindow();
    for (GMainWindow* window : std::as_const(m_mainWindows)) {
        const QString text = window->fileName().isEmpty() ? tr("untitled document") : window->fileName();
        auto* action = new GAction(text, this);
        if (window == active) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // With the window as receiver, the connection ends when the window is deleted, so an entry
        // left in the menu cannot call it.
        connect(action, &QAction::triggered, window, &GMainWindow::showRaiseActivateWindow);
        m_windowMenu->addAction(action);
        m_windowMenuActions.append(action);
    }
}

bool GApplication::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        closeAllWindowsAndQuit();
        // Refused because the windows decide: closeAllWindowsAndQuit ends the event loop itself,
        // or leaves everything running when a window refuses.
        event->ignore();
        return true;
    case QEvent::ApplicationPaletteChange:
        emit paletteChanged();
        break;
    case QEvent::FileOpen:
        // Files handed over by the platform take the same path as all others, including the wait
        // for launch and modal widgets.
        openFile(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    case QEvent::ApplicationActivate:
        emit activate();
        break;
    default:
        break;
    }
    return QApplication::event(event);
}

QString GApplication::supportLine()
{
    const QString address = QString::fromLatin1(supportEmailAddress);
    return tr("Please report to ") + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address);
}

// Wraps the delivery of events because exceptions must not pass through Qt's event loop. After one
// is caught the event counts as unhandled and the application goes on.
bool GApplication::notify(QObject* receiver, QEvent* event)
{
    // The texts go into rich text; what an exception carries may come from outside input.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        emit criticalError(tr("Caught unhandled error:<br/>%1<br/>").arg(error.toString().toHtmlEscaped()) +
                           supportLine());
    } catch (const std::exception& exception) {
        emit criticalError(
            tr("Caught unhandled exception:<br/>%1<br/>").arg(QString::fromLocal8Bit(exception.what()).toHtmlEscaped()) +
            supportLine());
    } catch (...) {
        // Nothing is known about the thrown object, so this case is only logged, as plain text
        // without a link.
        const QString text =
            tr("Caught unhandled exception of unknown type. Please report to ") + QString::fromLatin1(supportEmailAddress);
        gCriticalAs("GApplication") << text.toUtf8().constData();
    }
    return false;
}

void GApplication::displayCriticalError(const QString& error)
{
    QMessageBox::critical(nullptr, tr("Critical Exception"), error, QMessageBox::Ok);
}

bool GApplication::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    return associationHandler()->nativeEventFilter(eventType, message, result);
}

void GApplication::showAbout()
{
    if (qgetenv("orv_trigger_crash") == "true") {
        // Exercises the crash handler.
        volatile int* invalid = nullptr;
        *invalid = 1;
    }
    About about(nullptr);
    about.exec();
}

void GApplication::showDocumentation()
{
    DesktopInteraction::openUrl(urlProvider()->documentationUrl());
}

void GApplication::showTutorials()
{
    DesktopInteraction::openUrl(urlProvider()->tutorialsUrl(false, QString()));
}

void GApplication::showLicenseAgreements()
{
    // Licence and acknowledgement files belong to the installation, so they go through a check
    // that the file exists.
    showInstalledDocument(urlProvider()->licenseAgreementFile());
}

void GApplication::showAcknowledgements()
{
    showInstalledDocument(urlProvider()->acknowledgementsFile());
}

void GApplication::showInstalledDocument(const QUrl& document)
{
    const QString path = document.toLocalFile();
    // A URL that is not a local file gives an empty path and ends in the warning as well.
    if (QFileInfo(path).isFile())
        DesktopInteraction::openUrl(document);
    else
        showWarningMessage(tr("The document cannot be opened."),
                           tr("%1 is missing from this installation.").arg(QDir::toNativeSeparators(path)));
}
