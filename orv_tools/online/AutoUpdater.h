#pragma once

#include "UpdateFeed.h"
#include "UpdaterDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>


// The application's road from an update check to a verified installer on disk. One update
// dialog at a time: a further announcement raises the open one. Dialogs delete themselves
// when closed. On this platform nothing is installed: the verified installer stays in its
// private folder and the user is told where.
class AutoUpdater : public QObject
{
    Q_OBJECT
public:
    // The key the build was configured with (Base64 of 32 bytes); empty unless set, and an
    // empty key verifies no installer.
    static QString buildPublicKey();

    explicit AutoUpdater(const QString& publicKey = buildPublicKey(), QObject* parent = nullptr);

    void checkInBackground();
    void checkInteractively();

    UpdateFeed& feed() { return m_feed; }
    // The open update dialog, if any.
    UpdaterDialog* updaterDialog() const { return m_updaterDialog; }

    void showUpdaterDialog();
    void startDownload(const QString& url, const QString& signature);
    void runInstaller(const QString& installerFile);

private:
    UpdateFeed m_feed;
    QString m_publicKey;
    QPointer<UpdaterDialog> m_updaterDialog;
};
