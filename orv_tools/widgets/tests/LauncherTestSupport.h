#pragma once

#include <DesktopInteraction.h>
#include <DesktopLauncher.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// Stands in for the desktop while it lives, so that no test starts a program: records every
// request as {"open", address or local path}, {"show item" or "show folder", path},
// {"start", program, arguments...} or {"association", suffix}, and answers as its switches say.
class RecordingLauncher : public DesktopLauncher
{
public:
    RecordingLauncher() { DesktopInteraction::setLauncher(this); }
    ~RecordingLauncher() override { DesktopInteraction::setLauncher(nullptr); }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        calls.append(QStringList{QStringLiteral("start"), program} + arguments);
        return startResult;
    }
    void openUrl(const QUrl& url, const std::function<void()>& notOpened) override
    {
        calls.append({QStringLiteral("open"), url.isLocalFile() ? url.toLocalFile() : url.toString()});
        if (!openResult)
            notOpened();
    }
    void showInFileManager(const QString& absolutePath, bool selectFile,
                           const std::function<void(bool)>& notShown) override
    {
        calls.append({selectFile ? QStringLiteral("show item") : QStringLiteral("show folder"), absolutePath});
        if (!fileManagerPresent)
            notShown(busAnswers);
    }
    QString associatedExecutable(const QString& suffix) override
    {
        calls.append({QStringLiteral("association"), suffix});
        return association;
    }

    QList<QStringList> calls;
    bool fileManagerPresent = true;
    bool busAnswers = true;
    bool startResult = true;
    bool openResult = true;
    QString association;
};

// While it lives, the xdg-open that PATH finds first is a script in a folder of its own. It notes
// its arguments in a file, then either prints the message on standard error and ends with the
// exit code, or, given seconds, becomes a sleep of that many seconds.
class FakeXdgOpen
{
public:
    FakeXdgOpen(int exitCode, const QString& message, int sleepSeconds = 0) : m_path(qgetenv("PATH"))
    {
        const QString ending = sleepSeconds > 0
                                   ? QStringLiteral("exec sleep %1\n").arg(sleepSeconds)
                                   : QStringLiteral("echo '%1' >&2\nexit %2\n").arg(message).arg(exitCode);
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        // The count, then each argument on a line of its own.
        script.write(QStringLiteral("#!/bin/sh\n{ echo $#; printf '%s\\n' \"$@\"; } >> '%1'\n").arg(callsFile()).toUtf8()
                     + ending.toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_path); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    // The arguments of each start so far.
    QList<QStringList> calls() const
    {
        QFile file(callsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QList<QStringList> calls;
        while (lines.size() > 1) {
            const int count = lines.takeFirst().toInt();
            calls.append(lines.mid(0, count));
            lines.remove(0, qMin(count, int(lines.size())));
        }
        return calls;
    }

private:
    QString callsFile() const { return m_dir.filePath(QStringLiteral("calls")); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

// Whether every xdg-open that the desktop's own launcher started has ended and been judged: it
// keeps each as a child of the application object until then.
inline bool launchesEnded()
{
    return QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// Ends the xdg-open processes still running, which would keep the test's output open.
inline void endLaunches()
{
    qDeleteAll(QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly));
}
