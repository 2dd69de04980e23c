/*
 * Gives each test empty settings and a fixed version and name, and answers message boxes in its
 * place. A modal box blocks the code under test in a nested event loop, but timers still fire
 * there, so MessageBoxCatcher polls for the box from a timer.
 */
#include "OnlineTestSupport.h"

#include <FileTools.h>
#include <GSettingsBase.h>
#include <TestPaths.h>

#include <QApplication>
#include <QMessageBox>

namespace {

void clearSettings()
{
    // Objects that an earlier test released with deleteLater are destroyed first, so whatever
    // their destructors store is cleared too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Has to come before the settings object is made, so that the removals below touch only
    // memory.
    GSettingsBase::setMemoryOnly(true);
    GSettingsBase settings;
    for (const QString& key : settings.allKeys())
        settings.remove(key);
}

} // namespace

void OnlineTest::SetUp()
{
    clearSettings();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
}

void OnlineTest::TearDown()
{
    clearSettings();
}

MessageBoxCatcher::MessageBoxCatcher()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_messages << (box->windowTitle().isEmpty() ? box->text() + QStringLiteral(" | ") + box->informativeText().trimmed()
                                                        : box->windowTitle() + QStringLiteral(" | ") + box->text());
            // Ends the box's own event loop as if OK had been pressed, which lets the blocked code
            // go on.
            box->done(QMessageBox::Ok);
        }
    });
    m_timer.start(5);
}

QByteArray readTestFile(const QString& relativePath)
{
    return FileTools::readFile(TestPaths::dataDir() + QLatin1Char('/') + relativePath);
}
