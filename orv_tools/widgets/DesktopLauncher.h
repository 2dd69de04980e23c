#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>

// Every way DesktopInteraction hands work to the desktop, in one replaceable place so that
// tests record instead of starting programs. Nothing here waits: outcomes arrive later on the
// GUI thread.
//
// A request still unanswered after the answer time is judged by the session bus, which every
// desktop's launcher and file manager service needs: a bus that does not answer either holds
// the request for ever, and it counts as failed; with a bus that answers (or none at all) the
// request is merely slow, or xdg-open runs the program it started in the foreground, as it
// does without a known desktop, and it counts as done.
class DesktopLauncher
{
public:
    static constexpr std::chrono::milliseconds defaultAnswerTime{5000};

    explicit DesktopLauncher(std::chrono::milliseconds answerTime = defaultAnswerTime);
    virtual ~DesktopLauncher() = default;

    // True when the process was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments);
    // Opens an http, https or mailto address, or a local file given by its absolute path, with
    // xdg-open; any other URL is logged and ignored. notOpened runs when xdg-open cannot be
    // started, ends with a failure ("no method available" and the like) or does not answer.
    virtual void openUrl(const QUrl& url, const std::function<void()>& notOpened);
    // Asks the file manager's D-Bus service to show the folder, or the file selected in its
    // folder. notShown(true) runs when there is no session bus or the bus answers that no file
    // manager service is there or can be started, notShown(false) when the bus does not answer.
    virtual void showInFileManager(const QString& absolutePath, bool selectFile,
                                   const std::function<void(bool busAnswered)>& notShown);
    // The program registered for ".suffix"; this desktop offers no such query, so nothing.
    virtual QString associatedExecutable(const QString& suffix);

private:
    std::chrono::milliseconds m_answerTime;
};
