/*
 * Chains the update steps by signals: an announcement from the feed opens the update dialog, its
 * install request opens the download dialog, and a finished download leads to a message naming the
 * saved file. Both kinds of check enter the same chain and differ only in the flag given to the
 * feed. The public key is held from construction on and handed to each download.
 */
#include "AutoUpdater.h"

#include "DownloadDialog.h"
#include "UpdaterDialog.h"

#include <GApplication.h>
#include <GMainWindow.h>
#include <MessageBoxes.h>

namespace {

// The update check runs without a window of its own: without a parent, a dialog would be
// transient for a hidden window and could open behind the main window, unseen.
QWidget* dialogParent()
{
    const GApplication* application = GApplication::instance();
    return application ? application->mainWindowForDialogs() : nullptr;
}

} // namespace

AutoUpdater::AutoUpdater(const QString& publicKey, QObject* parent) : QObject(parent), m_publicKey(publicKey)
{
    connect(&m_feed, &UpdateFeed::updateAvailable, this, &AutoUpdater::showUpdaterDialog);
}

QString AutoUpdater::buildPublicKey()
{
    return QStringLiteral(ORV_UPDATE_PUBLIC_KEY);
}

void AutoUpdater::checkInBackground()
{
    m_feed.check(true);
}

void AutoUpdater::checkInteractively()
{
    m_feed.check(false);
}

void AutoUpdater::showUpdaterDialog()
{
    // The QPointer turns null once the closed dialog is deleted, so the next announcement builds a
    // new one.
    if (m_updaterDialog) {
        m_updaterDialog->raise();
        m_updaterDialog->activateWindow();
        return;
    }
    m_updaterDialog = new UpdaterDialog(m_feed, dialogParent());
    m_updaterDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_updaterDialog, &UpdaterDialog::installUpdateClicked, this, &AutoUpdater::startDownload);
    m_updaterDialog->show();
}

void AutoUpdater::startDownload(const QString& url, const QString& signature)
{
    // Parented like the update dialog, not to it, so closing that dialog does not delete the
    // download.
    auto* dialog = new DownloadDialog(url, m_publicKey, signature, dialogParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DownloadDialog::downloadFinished, this, &AutoUpdater::runInstaller);
    dialog->show();
}

void AutoUpdater::runInstaller(const QString& installerFile)
{
    showInformationMessage(tr("Update downloaded"), tr("The verified installer was saved to %1.").arg(installerFile));
}
