/*
 * Implements a main window whose documents exist only as names, so that window handling can be
 * tested without real files. The constructor fills the menus with the application's own actions,
 * so the GApplication object has to exist before the first window. Loading and saving record the
 * name they are given and decide success from its text alone, while the settings methods carry one
 * integer through GSettings. The registration function hands the window classes to the document
 * type registry.
 */
#include "TestDocumentWindow.h"

#include "GAction.h"
#include "GApplication.h"
#include "GDocumentTypeRegistry.h"

#include <GSettings.h>

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

TestDocumentWindow::TestDocumentWindow()
{
    GApplication* application = GApplication::instance();
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->addActions(application->fileActions());
    createRecentFileMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(m_saveAction);
    fileMenu->addAction(m_saveAsAction);
    fileMenu->addAction(m_closeAction);
    editMenu();
    menuBar()->addMenu(application->windowMenu());
    helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->addActions(application->helpActions());
    // Takes both menus, so it can run only after the Help menu has been created.
    addApplicationActions(fileMenu, helpMenu);

    splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("MainWindowSplitter"));
    splitter->addWidget(new QLabel(QStringLiteral("left")));
    splitter->addWidget(new QLabel(QStringLiteral("right")));
    setCentralContent(splitter, true);
}

bool TestDocumentWindow::loadFile(const QString& fileName)
{
    // Recorded before the outcome is known, so failed loads appear in both lists. Only the last
    // part of the path decides: /tmp/broken1.tdoc fails, /broken/a.tdoc loads.
    loadedFiles.append(fileName);
    loadLog().append(fileName);
    return !QFileInfo(fileName).fileName().startsWith(QLatin1String("broken"));
}

bool TestDocumentWindow::saveFile(const QString& fileName)
{
    // Unlike loading, this looks at the whole path, so a folder named readonly is enough to fail.
    // A failed save is still recorded and leaves modified as it was.
    savedFiles.append(fileName);
    if (fileName.contains(QLatin1String("readonly")))
        return false;
    modified = false;
    return true;
}

QStringList& TestDocumentWindow::loadLog()
{
    // One list for all windows of the process. It keeps growing until a caller clears it through
    // the returned reference.
    static QStringList log;
    return log;
}

void TestDocumentWindow::saveSettings(GSettings& settings)
{
    settings.setValue(QStringLiteral("extra"), extraValue);
}

void TestDocumentWindow::restoreSettings(GSettings& settings)
{
    // The default of -1 tells a missing entry from a stored 0, which is what a window saves when
    // extraValue was never set.
    restoredExtraValue = settings.value(QStringLiteral("extra"), -1).toInt();
}

void registerTestDocumentTypes()
{
    static bool registered = false;
    // exchange sets the flag and returns its old value: false on the first call, which goes on to
    // register, and true on later ones, which return here.
    if (std::exchange(registered, true))
        return;
    GDocumentTypeRegistry* registry = GDocumentTypeRegistry::instance();
    // The type is registered with its meta-object, through which the Q_INVOKABLE constructor can
    // be called without naming the class.
    registry->registerDocumentType(QStringLiteral("Orvanta.Test"), QStringLiteral("Test document"),
                                   QStringLiteral(".tdoc"), QStringLiteral("document.ico"), true, true, true,
                                   &TestDocumentWindow::staticMetaObject);
    registry->registerDocumentType(QStringLiteral("Orvanta.Other"), QStringLiteral("Other document"),
                                   QStringLiteral(".odoc"), QString(), true, false, true,
                                   &OtherDocumentWindow::staticMetaObject);
}
