/*
 * Addresses are built in two steps: items are collected in a QUrlQuery, which is then set on a URL
 * made from a base address and a fixed path. Help, tutorial and share links pass through
 * exporterRedirect, which settles the exporter item and hands over to redirectUrl; the download
 * link goes to redirectUrl directly. Feedback, update and news addresses put together their own
 * query and path. The document-name hint is shared by all providers in the process, while the
 * application name belongs to each object.
 */
#include "GUrlProvider.h"

#include "ApplicationEnvironment.h"
#include "GLanguageManager.h"

#include <SystemInquiry.h>

#include <QCoreApplication>
#include <QDir>

namespace {
const QString webBase = QStringLiteral("https://www.orvanta.org");
const QString apiBase = QStringLiteral("https://api.orvanta.org");
const QString localizedPage = QStringLiteral("https://www.orvanta.org/welcome");
// The update service offers installers per operating system.
const QString operatingSystem = QStringLiteral("linux");

// A local static is created on first use, so the hint can be set or read however early. Returning
// a reference lets the setter and addExporterQuery work on the same object.
GUrlProvider::DocumentNameHint& documentNameHint()
{
    static GUrlProvider::DocumentNameHint hint;
    return hint;
}

// Asked anew for each address, so a URL built after a language change carries the new code.
QString language()
{
    return GLanguageManager::instance().languageCode();
}
} // namespace

void GUrlProvider::setDocumentNameHint(const DocumentNameHint& hint)
{
    documentNameHint() = hint;
}

GUrlProvider::GUrlProvider(const QString& applicationName) : m_applicationName(applicationName)
{
}

GUrlProvider::~GUrlProvider() = default;

// addQueryItem appends and never replaces, so an extra item keyed "lang" would follow the standard
// one, not override it. With the name "App", language "de" and no extra items, the target
// "download" gives "s=download&p=App&utm_source=App&lang=de".
QUrl GUrlProvider::redirectUrl(const QString& target, const QMap<QString, QString>& extra) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("s"), target);
    addStandardQuery(query);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        query.addQueryItem(it.key(), it.value());
    QUrl url(apiBaseUrl() + QStringLiteral("/api/redirect"), QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

QUrl GUrlProvider::localizedBaseUrl() const
{
    QUrl url(localizedPage, QUrl::TolerantMode);
    url.setQuery(QStringLiteral("lang=") + language());
    return url;
}

QUrl GUrlProvider::downloadUrl() const
{
    return redirectUrl(QStringLiteral("download"), {});
}

QUrl GUrlProvider::feedbackApiUrl() const
{
    QUrlQuery query;
    addStandardQuery(query);
    QUrl url(apiBaseUrl() + QStringLiteral("/api/feedback"), QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

QUrl GUrlProvider::updateCheckUrl(bool includeBeta) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QCoreApplication::applicationVersion());
    query.addQueryItem(QStringLiteral("b"), includeBeta ? QStringLiteral("yes") : QStringLiteral("no"));
    query.addQueryItem(QStringLiteral("o"), operatingSystem);
    query.addQueryItem(QStringLiteral("ov"), SystemInquiry::instance()->osVersion());
    query.addQueryItem(QStringLiteral("lang"), language());
    // The two-argument arg() fills both places in one pass, so a percent sequence inside an
    // overridden base address is not taken for a placeholder. The path needs the name in lower
    // case; the standard items keep it as given.
    QUrl url(QStringLiteral("%1/releases/%2/updatecheck.php").arg(webBaseUrl(), m_applicationName.toLower()),
             QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

QUrl GUrlProvider::documentationUrl() const
{
    return exporterRedirect(QStringLiteral("documentation"), {}, QString());
}

QUrl GUrlProvider::supportUrl() const
{
    return exporterRedirect(QStringLiteral("support"), {}, QString());
}

QUrl GUrlProvider::tutorialsUrl(bool gettingStarted, const QString& exporter) const
{
    return exporterRedirect(gettingStarted ? QStringLiteral("getting-started") : QStringLiteral("tutorials"), {},
                            exporter);
}

// The service travels as an extra item. Extra items are sorted by key, so an exporter taken from
// the hint comes before "service".
QUrl GUrlProvider::shareUrl(const QString& service) const
{
    return exporterRedirect(QStringLiteral("share"), {{QStringLiteral("service"), service}}, QString());
}

// Unlike the redirect links, the exporter item is sent even when it is empty, and the
// document-name hint is not consulted.
QUrl GUrlProvider::newsUrl(const QString& exporter, int apiLevel) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), QCoreApplication::applicationVersion());
    query.addQueryItem(QStringLiteral("exporter"), exporter);
    query.addQueryItem(QStringLiteral("lang"), language());
    query.addQueryItem(QStringLiteral("api"), QString::number(apiLevel));
    QUrl url(QStringLiteral("%1/api/%2/news").arg(apiBaseUrl(), m_applicationName.toLower()), QUrl::TolerantMode);
    url.setQuery(query);
    return url;
}

QUrl GUrlProvider::privacyPolicyUrl() const
{
    return QUrl(webBaseUrl() + QStringLiteral("/privacy"), QUrl::TolerantMode);
}

QUrl GUrlProvider::licenseAgreementFile() const
{
    const QString path = resourcesDirectory().filePath(QStringLiteral("documents/LicenseAgreement.html"));
    return QUrl::fromLocalFile(GLanguageManager::instance().localizedFileName(path));
}

QUrl GUrlProvider::acknowledgementsFile() const
{
    return QUrl::fromLocalFile(resourcesDirectory().filePath(QStringLiteral("documents/Acknowledgements.html")));
}

QString GUrlProvider::webBaseUrl() const
{
    return webBase;
}

QString GUrlProvider::apiBaseUrl() const
{
    return apiBase;
}

void GUrlProvider::addStandardQuery(QUrlQuery& query) const
{
    query.addQueryItem(QStringLiteral("p"), m_applicationName);
    query.addQueryItem(QStringLiteral("utm_source"), m_applicationName);
    query.addQueryItem(QStringLiteral("lang"), language());
}

void GUrlProvider::addExporterQuery(QMap<QString, QString>& items, const QString& exporter) const
{
    // A given exporter wins and the hint is then not called. The hint is tested before the call
    // because calling an empty std::function throws. An empty result adds no item at all.
    const QString value = !exporter.isEmpty() ? exporter : documentNameHint() ? documentNameHint()() : QString();
    if (!value.isEmpty())
        items.insert(QStringLiteral("exporter"), value);
}

// The items are taken by value, so adding the exporter leaves the caller's map unchanged.
QUrl GUrlProvider::exporterRedirect(const QString& target, QMap<QString, QString> items, const QString& exporter) const
{
    addExporterQuery(items, exporter);
    return redirectUrl(target, items);
}
