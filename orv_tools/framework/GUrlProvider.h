#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

// Builds every web address the application opens or talks to and the local license and
// acknowledgements documents. Every request names the application and the UI language so the
// server can answer per product and language. Subclasses move all addresses at once by
// overriding webBaseUrl and apiBaseUrl (absolute, without a trailing "/").
class GUrlProvider
{
public:
    // Gives the document-name hint of the active main window (empty: none). The window
    // framework sets it; unset, documentation and support links carry no "exporter" item.
    using DocumentNameHint = std::function<QString()>;
    static void setDocumentNameHint(const DocumentNameHint& hint);

    explicit GUrlProvider(const QString& applicationName);
    virtual ~GUrlProvider();

    // API base + "/api/redirect": "s" = target, the standard items, then extra in key order.
    virtual QUrl redirectUrl(const QString& target, const QMap<QString, QString>& extra) const;
    virtual QUrl localizedBaseUrl() const;
    virtual QUrl downloadUrl() const;
    virtual QUrl feedbackApiUrl() const;
    virtual QUrl updateCheckUrl(bool includeBeta) const;
    virtual QUrl documentationUrl() const;
    virtual QUrl supportUrl() const;
    virtual QUrl tutorialsUrl(bool gettingStarted, const QString& exporter) const;
    virtual QUrl shareUrl(const QString& service) const;
    virtual QUrl newsUrl(const QString& exporter, int apiLevel) const;
    // Web base + "/privacy": moves with the web base.
    virtual QUrl privacyPolicyUrl() const;
    // The language variant of the resources folder's documents/LicenseAgreement.html when it exists.
    virtual QUrl licenseAgreementFile() const;
    virtual QUrl acknowledgementsFile() const;
    virtual QString webBaseUrl() const;
    virtual QString apiBaseUrl() const;

    // "p" and "utm_source" = the application name, "lang" = the UI language.
    void addStandardQuery(QUrlQuery& query) const;
    // Sets "exporter" to the given text, else to the document-name hint when there is one.
    void addExporterQuery(QMap<QString, QString>& items, const QString& exporter) const;

private:
    QUrl exporterRedirect(const QString& target, QMap<QString, QString> items, const QString& exporter) const;

    QString m_applicationName;
};
