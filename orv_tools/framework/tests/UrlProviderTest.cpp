/*
 * Compares the addresses and file locations GUrlProvider builds with complete expected strings.
 * They depend on process-wide state: application version, SystemInquiry instance, language,
 * document name hint and resources directory. The fixture therefore pins the first three before
 * each test, and afterwards clears the hint and puts a plain SystemInquiryLinux back. Tests then
 * vary one input at a time, such as the hint or the language.
 */
#include "ApplicationEnvironment.h"
#include "GLanguageManager.h"
#include "GUrlProvider.h"

#include <SystemInquiryLinux.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixes the version the system reports, so that "ov=12" in the update check address does not
// depend on the machine running the test.
class DebianTwelve : public SystemInquiryLinux
{
public:
    QString osVersion() const override { return QStringLiteral("12"); }
};

// Googletest builds a new fixture for each test, but the state set here is global, so SetUp sets
// it again every time. That also undoes a language change made by an earlier test.
class UrlProvider : public testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationVersion("1.4.0");
        SystemInquiry::setInstance(new DebianTwelve);
        GLanguageManager::instance().install(QCoreApplication::instance());
        GLanguageManager::instance().setLanguage("de");
    }
    void TearDown() override
    {
        // A hint left in place would add an exporter item to the addresses of later tests.
        GUrlProvider::setDocumentNameHint({});
        SystemInquiry::setInstance(new SystemInquiryLinux);
    }

    // The product name shows up as both p and utm_source in the redirect addresses.
    GUrlProvider provider{"Orvanta"};
};

// Full encoding keeps escapes visible: a space stays %20 in the compared text. The std::string
// prints readably when a check fails.
std::string text(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toStdString();
}

TEST_F(UrlProvider, everyAddressIsExact)
{
    // Redirect addresses share this start and the standard items below; only the target between
    // them and the extra items at the end differ.
    const std::string redirect = "https://api.orvanta.org/api/redirect?s=";
    const std::string standard = "&p=Orvanta&utm_source=Orvanta&lang=de";
    // Each case holds a function rather than a finished address, so the address is built inside
    // the loop, next to its check. Extra items follow the standard ones in key order, so alpha
    // precedes zeta though it was passed second. "A&B C" must become A%26B%20C, or its "&" would
    // start a new item. An empty exporter is left out of the tutorials address but stays as
    // "exporter=" in the news address.
    const struct
    {
        const char* name;
        std::function<QUrl()> make;
        std::string url;
    } cases[] = {
        {"redirect", [&] { return provider.redirectUrl("support", {}); }, redirect + "support" + standard},
        {"redirect extras in key order",
         [&] { return provider.redirectUrl("x", {{"zeta", "1"}, {"alpha", "2"}}); },
         redirect + "x" + standard + "&alpha=2&zeta=1"},
        {"localized page", [&] { return provider.localizedBaseUrl(); }, "https://www.orvanta.org/welcome?lang=de"},
        {"download", [&] { return provider.downloadUrl(); }, redirect + "download" + standard},
        {"feedback", [&] { return provider.feedbackApiUrl(); },
         "https://api.orvanta.org/api/feedback?p=Orvanta&utm_source=Orvanta&lang=de"},
        {"update check with beta", [&] { return provider.updateCheckUrl(true); },
         "https://www.orvanta.org/releases/orvanta/updatecheck.php?v=1.4.0&b=yes&o=linux&ov=12&lang=de"},
        {"update check", [&] { return provider.updateCheckUrl(false); },
         "https://www.orvanta.org/releases/orvanta/updatecheck.php?v=1.4.0&b=no&o=linux&ov=12&lang=de"},
        {"documentation", [&] { return provider.documentationUrl(); }, redirect + "documentation" + standard},
        {"support", [&] { return provider.supportUrl(); }, redirect + "support" + standard},
        {"tutorials", [&] { return provider.tutorialsUrl(false, ""); }, redirect + "tutorials" + standard},
        {"getting started for an exporter", [&] { return provider.tutorialsUrl(true, "A&B C"); },
         redirect + "getting-started" + standard + "&exporter=A%26B%20C"},
        {"share", [&] { return provider.shareUrl("mail"); }, redirect + "share" + standard + "&service=mail"},
        {"news without exporter", [&] { return provider.newsUrl("", 3); },
         "https://api.orvanta.org/api/orvanta/news?version=1.4.0&exporter=&lang=de&api=3"},
        {"news", [&] { return provider.newsUrl("Godot", 12); },
         "https://api.orvanta.org/api/orvanta/news?version=1.4.0&exporter=Godot&lang=de&api=12"},
        {"privacy policy", [&] { return provider.privacyPolicyUrl(); }, "https://www.orvanta.org/privacy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.make()), c.url) << c.name;
}

TEST_F(UrlProvider, documentNameHintBecomesTheExporterItem)
{
    const std::string redirect = "https://api.orvanta.org/api/redirect?s=";
    const std::string standard = "&p=Orvanta&utm_source=Orvanta&lang=de";
    // A hint that returns an empty string counts as no hint: the item is left out, not added
    // empty.
    GUrlProvider::setDocumentNameHint([] { return QString(); });
    EXPECT_EQ(text(provider.documentationUrl()), redirect + "documentation" + standard);

    // The hint is a function, set once here and used for each address below. In the share address
    // exporter comes before service, again by key order.
    GUrlProvider::setDocumentNameHint([] { return QStringLiteral("Unity"); });
    EXPECT_EQ(text(provider.documentationUrl()), redirect + "documentation" + standard + "&exporter=Unity");
    EXPECT_EQ(text(provider.supportUrl()), redirect + "support" + standard + "&exporter=Unity");
    EXPECT_EQ(text(provider.shareUrl("mail")), redirect + "share" + standard + "&exporter=Unity&service=mail");
    // An explicit exporter wins over the hint.
    EXPECT_EQ(text(provider.tutorialsUrl(false, "Godot")), redirect + "tutorials" + standard + "&exporter=Godot");
    // An empty argument does not count as an explicit exporter, so the hint applies.
    EXPECT_EQ(text(provider.tutorialsUrl(false, "")), redirect + "tutorials" + standard + "&exporter=Unity");
}

TEST_F(UrlProvider, licenseHasLanguageVariantsAcknowledgementsDoNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("documents"));
    // Both documents get a German variant on disk. The acknowledgements result can therefore only
    // come from not looking for variants, not from a missing file.
    for (const char* name : {"LicenseAgreement.html", "LicenseAgreement.de.html", "Acknowledgements.html",
                             "Acknowledgements.de.html"}) {
        QFile file(dir.filePath(QStringLiteral("documents/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    setResourcesDirectory(dir.path());
    const QString documents = "file://" + dir.path() + "/documents/";
    EXPECT_EQ(provider.licenseAgreementFile().toString(), documents + "LicenseAgreement.de.html");
    EXPECT_EQ(provider.acknowledgementsFile().toString(), documents + "Acknowledgements.html");
    // No French licence file was created, so the plain name is the fallback.
    GLanguageManager::instance().setLanguage("fr");
    EXPECT_EQ(provider.licenseAgreementFile().toString(), documents + "LicenseAgreement.html");
}

} // namespace
