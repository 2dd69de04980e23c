#pragma once

#include "TestApplication.h"
#include "TestDocumentWindow.h"
#include "WidgetTestSupport.h"

#include <QTimer>

#include <functional>
#include <memory>

// Every application test starts with the launch over, the test document types registered,
// no main window, no recent file and an empty load log.
class AppTest : public WidgetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TestApplication* app() { return TestApplication::instance(); }
    // Registered and shown, with the file name set when one is given.
    static TestDocumentWindow* newWindow(const QString& fileName = QString());
};

// Answers every modal widget that comes up while it lives, and counts them, so that an
// unexpected second question fails a test instead of hanging it.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer);
    ~ModalAnswerer();
    int count() const { return *m_count; }

private:
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
    QTimer* m_timer;
};

// Closes a QMessageBox with the button, a file dialog by choosing the path (empty: cancel).
void pressButton(QWidget* messageBox, int standardButton);
void chooseFile(QWidget* fileDialog, const QString& path);

// Makes the window the active one and waits until the application agrees.
void activate(QWidget* window);
// Deletes every main window at once, without questions.
void deleteMainWindows();
// Lets deferred deletions and zero timers run.
void settle();
