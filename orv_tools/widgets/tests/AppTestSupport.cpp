#include "AppTestSupport.h"

#include "GMainWindow.h"
#include "GRecentFileProvider.h"

#include <QApplication>
#include <QPointer>
#include <QFileDialog>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>

void AppTest::SetUp()
{
    WidgetTest::SetUp();
    registerTestDocumentTypes();
    deleteMainWindows();
    TestDocumentWindow::loadLog().clear();
    app()->openQueuedFiles();
    GRecentFileProvider::instance()->setSuffixFilter(QString());
    GRecentFileProvider::instance()->clear();
    app()->preferencesShown = app()->feedbackShown = app()->updateChecks = 0;
}

void AppTest::TearDown()
{
    deleteMainWindows();
    WidgetTest::TearDown();
}

TestDocumentWindow* AppTest::newWindow(const QString& fileName)
{
    auto* window = new TestDocumentWindow;
    if (!fileName.isEmpty())
        window->setFileName(fileName);
    window->show();
    return window;
}

void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 2000));
}

void deleteMainWindows()
{
    settle();
    // Collected first: a window takes its menus, also top-level widgets, with it.
    QList<QPointer<GMainWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<GMainWindow*>(widget))
            windows.append(window);
    }
    for (const QPointer<GMainWindow>& window : windows)
        delete window.data();
    settle();
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> answer) : m_timer(new QTimer)
{
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [count = m_count, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++*count;
            answer(modal);
        }
    });
    m_timer->start(10);
}

ModalAnswerer::~ModalAnswerer()
{
    delete m_timer;
}

void pressButton(QWidget* messageBox, int standardButton)
{
    auto* box = qobject_cast<QMessageBox*>(messageBox);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::StandardButton(standardButton))->click();
}

void chooseFile(QWidget* fileDialog, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    ASSERT_NE(dialog, nullptr);
    if (path.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
}
