/*
 * Helpers for tests whose code blocks in a modal dialog or needs an outside checker. A repeating
 * timer reaches a dialog from within its own event loop, and the message box recorder is built on
 * that catcher. The process helpers run synchronously: they pipe the input in, wait up to 30
 * seconds and turn failure into returned text for the test to compare.
 */
#include "FeedbackTestSupport.h"

#include "TestPaths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>

namespace {

// The title as the window system shows it, with the application's name, in bold, beside at
// least three title-bar buttons of a line's height.
bool showsWholeTitle(const QMessageBox& box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QString shown = box.windowTitle() + QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    return box.width() >= metrics.horizontalAdvance(shown) + 3 * metrics.height();
}

} // namespace

ModalCatcher::ModalCatcher(std::function<void(QWidget*)> answer)
{
    // A dialog's exec() runs a nested event loop that still fires this timer, so a catcher created
    // before the blocking call can answer it. The connection ends with m_timer, before the
    // captured this becomes invalid.
    QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++m_count;
            answer(modal);
        }
    });
    m_timer.start(5);
}

MessageBoxRecorder::MessageBoxRecorder()
    : m_catcher([this](QWidget* modal) {
          // The form itself is modal too; it stays.
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box)
              return;
          // Recorded before done(), while the box is still on screen with its shown width.
          m_boxes.append({box->windowTitle(), box->text(), box->parentWidget() != nullptr,
                          box->textFormat() == Qt::PlainText, showsWholeTitle(*box)});
          box->done(QMessageBox::Ok);
      })
{
}

QByteArray runPython(const QString& script, const QByteArray& input, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    python.write(input);
    // Signals end of input; a script that reads standard input to its end would otherwise wait
    // until the timeout.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return "<python failed: " + python.readAllStandardError() + ">";
    return python.readAllStandardOutput();
}

QString uploadSchemaErrors(const QByteArray& document)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--relaxng"),
                   TestPaths::dataDir() + QStringLiteral("/feedback.rng"),
                   QStringLiteral("-")});
    xmllint.write(document);
    xmllint.closeWriteChannel();
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    if (xmllint.exitCode() == 0)
        return QString();
    return QString::fromUtf8(xmllint.readAllStandardError());
}
