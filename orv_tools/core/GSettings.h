#pragma once

#include "GSettingsBase.h"

#include <QDate>
#include <QDateTime>

// The application's typed settings: each accessor owns its key and its default, so no
// caller spells them. Keys are relative to the current group, the root for every caller.
class GSettings : public GSettingsBase
{
public:
    QStringList recentFileList();
    // Newest first, at most five entries, no duplicates.
    void addRecentFile(const QString& path);
    void clearRecentFileList();
    // A null string when the list is empty.
    QString mostRecentFile();

    QStringList openFileList();
    void setOpenFileList(const QStringList& files);

    bool reopenLastProjects();
    void setReopenLastProjects(bool on);

    bool autoUpdatesEnabled();
    void setAutoUpdatesEnabled(bool on);

    bool enableBetaUpdates();
    void setEnableBetaUpdates(bool on);

    QStringList skippedVersions();
    void addSkippedVersion(const QString& version);

    QDateTime crashLoggerLastCheck();
    void setCrashLoggerLastCheck(const QDateTime& time);

    QString feedbackMail();
    void setFeedbackMail(const QString& mail);

    bool firstStart();
    QDate firstStartDate();
    // True exactly once per store: clears "firstStart" and records today's date.
    bool recordFirstStart();

    bool sendStatisticsEnabled();
    void setSendStatisticsEnabled(bool on);

    QString statisticsUUID();
    void setStatisticsUUID(const QString& uuid);

    // Agreements are remembered by the digest of their text, so a changed text is new again.
    bool trackingAgreementPresented(const QString& agreementText);
    void markTrackingAgreementPresented(const QString& agreementText);

    int usageCounter(const QString& name);
    int incrementUsageCounter(const QString& name);

    bool isHelpItemNew(const QString& id);
    void markHelpItemDisplayed(const QString& id);

    QString uiLanguage();
    void setUiLanguage(const QString& language);

    bool hasTestValue(const QString& testName);
    QString testValue(const QString& testName);
    void setTestValue(const QString& testName, const QString& variant);

    // The keys that survive flushing the settings.
    static QStringList persistentKeys();

private:
    // Appends the entry to the list under the key unless it is there already.
    void appendOnce(const QString& key, const QString& entry);
};
