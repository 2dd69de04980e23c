#pragma once

#include <QByteArray>
#include <QString>

// The newest version an update feed (an RSS appcast) offers. Elements are matched by their
// literal names, prefixes included ("sparkle:version"); namespace URIs are not consulted.
// Items follow the first "item" of the first "channel" for as long as the next sibling is an
// element, so a comment between items ends the list. The feed comes from outside: an item
// whose installer address is not https is skipped.
class Appcast
{
public:
    enum Status { Read, NoXml, NotRss, NoChannel };

    // On Read the fields name the newest item above runningVersion (the first among equals),
    // or hold runningVersion and empty texts when there is none; otherwise they are unchanged.
    Status read(const QByteArray& data, const QString& runningVersion);

    QString version() const { return m_version; }
    QString releaseNotesUrl() const { return m_releaseNotesUrl; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString signature() const { return m_signature; }

private:
    QString m_version;
    QString m_releaseNotesUrl;
    QString m_downloadUrl;
    QString m_signature;
};
