#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// The ids of messages the user does not want to see again: for good (the setting
// "ignoredWarnings", read and written whole on every use, never cached) or put off with
// "Remind me later" (memory only). One timer for the whole list releases every postponed id
// at once, 24 hours after the last one was added. Ids compare exactly. GUI thread only.
class GGlobalIgnoreList : public QObject
{
    Q_OBJECT
public:
    // The program uses the instance; a separately built list stands for a restarted program.
    GGlobalIgnoreList();
    static GGlobalIgnoreList* instance();

    bool isIgnored(const QString& id);
    void ignoreGlobally(const QString& id);
    void remindMeLater(const QString& id);
    void unignore(const QString& id);
    void clear();
    QStringList storedIds();

    // Tests shorten the 24 hours.
    void setResetInterval(int milliseconds);

signals:
    void ignoredWarningsChanged();

private slots:
    void onResetTimerTimeout();

private:
    void writeStoredIds(const QStringList& ids);

    QStringList m_postponedIds;
    QTimer m_resetTimer;
};
