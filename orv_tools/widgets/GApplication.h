#pragma once

#include <GApplicationAddons.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

class GMainWindow;
class GOnlineServices;
class GSingleInstance;
class QAction;
class QMenu;

// The one application object of the process; the application's own class derives from it.
// It fixes the start-up order of the framework services, defers what needs a running event
// loop to launchAsync, routes every request to open a document through openFile, keeps the
// registered main windows (one document each) with the Window menu that lists them, shows
// exceptions that escape an event handler, and decides when the application quits: when the
// last main window goes (once any was registered) or when closeAllWindowsAndQuit succeeds.
// The online layer is reached through the GOnlineServices taken from the DependencyRegistry.
// GUI thread only, except notify.
class GApplication : public QApplication, public GApplicationAddons, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // "--report-crash" anywhere after the program name runs the crash-report form and ends
    // the process with exit code 1. An application name ending in "unit_tests" installs
    // no crash handler.
    GApplication(int& argc, char** argv, const char* applicationName, const char* organizationName,
                 const QString& productCode, bool noDocumentUi);
    ~GApplication() override;

    // Null when the application object is no GApplication.
    static GApplication* instance();

    bool event(QEvent* event) override;
    bool notify(QObject* receiver, QEvent* event) override;

    // About, Preferences, Exit.
    virtual QList<QAction*> applicationActions();
    // New project, Open project; empty without document UI.
    virtual QList<QAction*> fileActions();
    virtual QList<QAction*> helpActions();
    // The tool bar's list; the same as fileActions here.
    virtual QList<QAction*> documentActions();
    QAction* feedbackAction() const { return m_feedbackAction; }
    QAction* tutorialsAction() const { return m_tutorialsAction; }
    QAction* newDocumentAction() const { return m_newDocumentAction; }
    QAction* openDocumentAction() const { return m_openDocumentAction; }

    void registerMainWindow(GMainWindow* window);
    void unregisterMainWindow(GMainWindow* window);
    int mainWindowCount() const { return int(m_mainWindows.size()); }
    GMainWindow* activeMainWindow() const;
    // Where a window that no main window opened belongs, so that it shows above one: the active
    // main window, else the first visible one; null when none is.
    GMainWindow* mainWindowForDialogs() const;
    // Null without document UI; a window puts it into its menu bar.
    QMenu* windowMenu() const { return m_windowMenu.get(); }
    bool isClosingAll() const { return m_closingAll; }
    // Deletes every main window without asking to save; the application keeps running.
    void deleteAllMainWindows();
    // Brings every main window to the front, or opens a new document when there is none.
    // Nothing while the launch is pending.
    void raiseMainWindowsOrNewDocument();

    // Hands the command-line documents to a running instance of this user's; true when it took
    // them all and this process is to end. Otherwise this process serves later starts (when no
    // instance runs) or runs on its own (when one runs). Call once, before the event loop and
    // after everything a start must do even when it only hands its documents over.
    bool handOverToRunningInstance();
    // The arguments after the program name that do not begin with "--", made absolute
    // against the folder the program started in (the constructor then moves to Documents),
    // without those a running instance took.
    QStringList commandLineDocuments() const;

public slots:
    void openFile(const QString& filename);
    void queueOpenFile(const QString& filename);
    // False when a window refused to close; the windows closed before it stay closed.
    bool closeAllWindowsAndQuit();
    virtual void newDocument();
    virtual void openDocument();
    virtual void showFeedbackDialog() = 0;

signals:
    void activate();
    void fileOpenRequest();
    void paletteChanged();
    void criticalError(const QString& error);

protected slots:
    // Runs launchAsync once the event loop runs; the derived constructor calls it last.
    void delayedLaunchAsync();
    // The framework's part: the first start, the start event, pending crash reports. The
    // derived application calls it first, then opens the documents.
    virtual void launchAsync();
    virtual void launchAsyncNetworkTasks();
    void updateWindowMenu();
    virtual void showPreferences() = 0;
    virtual void updateCheck() = 0;
    virtual void showAbout();
    virtual void showDocumentation();
    virtual void showTutorials();
    virtual void showLicenseAgreements();
    virtual void showAcknowledgements();

protected:
    // The online layer (or the idle stand-in when none is registered); lives as long as this.
    GOnlineServices* onlineServices() const { return m_onlineServices.data(); }
    // Ends the launch: from here on openFile opens instead of queueing.
    void openQueuedFiles();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The window of the type for the name, else of the default type; hidden, no file.
    GMainWindow* createMainWindowForFile(const QString& fileName);
    // The documents to reopen: the file names of all registered windows, in order.
    void rememberOpenDocuments();
    // The destructor's last word once the launch has run: the remembered documents, empty
    // names left out, as "openFileList".
    void storeOpenDocuments();

private slots:
    void displayCriticalError(const QString& error);
    void openFilesAfterModal();

private:
    void createActions();
    // A document of the installation, opened with the desktop's viewer; a box says why not.
    static void showInstalledDocument(const QUrl& document);
    QAction* createAction(const QString& iconPath, const QString& text, const QString& statusTip);
    void useDocumentsFolderAsWorkingDirectory();
    static void quitEventLoop();
    void waitForModalWidget(QWidget* modal, const QString& fileName);
    static QString supportLine();

    QSharedPointer<GOnlineServices> m_onlineServices;
    std::unique_ptr<GSingleInstance> m_singleInstance;
    QStringList m_queuedFiles;
    bool m_noDocumentUi;
    bool m_launchPending = true;
    bool m_quitOnLastMainWindow = false;
    bool m_closingAll = false;
    QList<GMainWindow*> m_mainWindows;
    QStringList m_lastOpenDocuments;
    QList<QAction*> m_windowMenuActions;
    std::unique_ptr<QMenu> m_windowMenu;
    QString m_startFolder;
    // Open requests that came while a modal widget ran; they open once it is gone.
    QStringList m_filesAfterModal;
    QPointer<QWidget> m_watchedModal;

    QAction* m_newDocumentAction = nullptr;
    QAction* m_openDocumentAction = nullptr;
    QAction* m_preferencesAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_documentationAction = nullptr;
    QAction* m_tutorialsAction = nullptr;
    QAction* m_licenseAgreementsAction = nullptr;
    QAction* m_acknowledgementsAction = nullptr;
    QAction* m_feedbackAction = nullptr;
    QAction* m_updateCheckAction = nullptr;
};
