/*
 * Parses the feed into a DOM and walks its items once, keeping the best candidate so far in the
 * member fields. Each later item is compared with that candidate, so the fields are both the
 * loop's state and the result behind the getters. They are not touched until the document has
 * passed its structural checks.
 */
#include "Appcast.h"

#include <VersionCompare.h>

#include <QDomDocument>
#include <QUrl>

namespace {

bool isHttps(const QString& address)
{
    // StrictMode rejects a malformed address instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

Appcast::Status Appcast::read(const QByteArray& data, const QString& runningVersion)
{
    QDomDocument document;
    if (!document.setContent(data, false))
        return NoXml;
    const QDomElement rss = document.documentElement();
    if (rss.tagName() != QLatin1String("rss"))
        return NotRss;
    const QDomElement channel = rss.firstChildElement(QStringLiteral("channel"));
    if (channel.isNull())
        return NoChannel;

    // The running version is the first value to beat: with 1.0 running, items 1.2, 1.1 and 1.3 are
    // taken, skipped and taken.
    m_version = runningVersion;
    m_releaseNotesUrl.clear();
    m_downloadUrl.clear();
    m_signature.clear();
    for (QDomNode node = channel.firstChildElement(QStringLiteral("item")); node.isElement(); node = node.nextSibling()) {
        const QDomElement enclosure = node.firstChildElement(QStringLiteral("enclosure"));
        const QString version = enclosure.attribute(QStringLiteral("sparkle:version"));
        const QString downloadUrl = enclosure.attribute(QStringLiteral("url"));
        // An item without an enclosure yields empty attributes, and the empty address fails
        // isHttps().
        if (versionCompare(version, m_version) != 1 || !isHttps(downloadUrl))
            continue;
        m_version = version;
        m_releaseNotesUrl = node.firstChildElement(QStringLiteral("sparkle:releaseNotesLink")).text();
        m_downloadUrl = downloadUrl;
        m_signature = enclosure.attribute(QStringLiteral("sparkle:edSignature"));
    }
    return Read;
}
