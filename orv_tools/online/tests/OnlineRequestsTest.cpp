/*
 * Checks which addresses a test run may contact, how requests are set up, how environment
 * variables override the service addresses, and how redirects are followed. The first three tests
 * only build objects and compare values. The last one sends real requests to a TestService and
 * reads its log to see which paths were asked for. Environment variables belong to the whole
 * process, so the tests that set them unset them again at the end.
 */
#include "OnlineRequests.h"
#include "OnlineUrlProvider.h"

#include "QtPrinters.h"
#include "TestService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// isAllowed and create must agree: create returns no request for an address that isAllowed
// refuses, so a caller cannot build one by skipping the check.
TEST(OnlineRequests, testRunsReachOnlyThisMachineOverHttps)
{
    const struct
    {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://127.0.0.1:4433/p", true},  {"https://localhost/api", true},
        {"http://127.0.0.1/p", false},       {"https://www.orvanta.org/", false},
        {"https://127.0.0.2/p", false},      {"https://localhost.example.org/", false},
        {"ftp://localhost/", false},         {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnlineRequests::isAllowed(QUrl(c.url)), c.allowed) << c.url;
        EXPECT_EQ(OnlineRequests::create(QUrl(c.url)).has_value(), c.allowed) << c.url;
    }
}

TEST(OnlineRequests, requestsUseHttp1AndCapRedirects)
{
    const std::optional<QNetworkRequest> request = OnlineRequests::create(QUrl("https://127.0.0.1/p"));
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->attribute(QNetworkRequest::Http2AllowedAttribute), QVariant(false));
    EXPECT_EQ(request->maximumRedirectsAllowed(), 3);
}

TEST(OnlineRequests, addressOverridesMustBeHttps)
{
    const OnlineUrlProvider provider("Orvanta");
    const struct
    {
        const char* value;
        const char* api;
    } cases[] = {
        {"", "https://api.orvanta.org"},
        {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
        {"http://127.0.0.1:8443", "https://api.orvanta.org"},
        {"file:///etc", "https://api.orvanta.org"},
    };
    for (const auto& c : cases) {
        qputenv("ORV_API_BASE_URL", c.value);
        qputenv("ORV_WEB_BASE_URL", c.value);
        EXPECT_EQ(provider.apiBaseUrl(), c.api) << c.value;
        EXPECT_EQ(provider.webBaseUrl(), QString(c.api).replace("api.", "www.")) << c.value;
    }
    qunsetenv("ORV_API_BASE_URL");
    qunsetenv("ORV_WEB_BASE_URL");
}

// Builds a route that answers 302 with an empty body. The target may be a path on the same service
// or a full address.
TestService::Route redirect(const QString& from, const QString& to)
{
    TestService::Route route(from, "", 302);
    route.headers.append({QStringLiteral("Location"), to});
    return route;
}

TEST(OnlineRequests, redirectsStayOnThisMachineAndEndAfterThree)
{
    TestService service({redirect("/one", "/two"), redirect("/two", "/three"), redirect("/three", "/four"),
                         redirect("/four", "/end"), TestService::Route("/end", "done"),
                         redirect("/away", "https://www.orvanta.org/")});
    ASSERT_EQ(service.failure(), "");
    qputenv("ORV_EXTRA_CA_CERTS", service.certificateFile().toUtf8());
    // From /two the chain /three, /four, /end takes exactly three redirects and succeeds. From
    // /one the third redirect leads to /four, and its answer would need a fourth, so /end is never
    // asked for. /away points to a host that is not allowed, so the reply is cancelled after the
    // first answer. The expected paths are in alphabetical order, not in the order of the
    // requests.
    const struct
    {
        const char* path;
        QNetworkReply::NetworkError error;
        QStringList paths;
    } cases[] = {
        {"/two", QNetworkReply::NoError, {"/end", "/four", "/three", "/two"}},
        {"/one", QNetworkReply::TooManyRedirectsError, {"/four", "/one", "/three", "/two"}},
        {"/away", QNetworkReply::OperationCanceledError, {"/away"}},
    };
    QNetworkAccessManager manager;
    int seen = 0;
    for (const auto& c : cases) {
        const std::optional<QNetworkRequest> request = OnlineRequests::create(QUrl(service.baseUrl() + c.path));
        ASSERT_TRUE(request);
        QNetworkReply* reply = OnlineRequests::send(manager, *request, "GET");
        // The spy is attached before the event loop runs again, so the signal cannot pass
        // unnoticed.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        ASSERT_TRUE(finished.wait(5000)) << c.path;
        EXPECT_EQ(reply->error(), c.error) << c.path;
        // The paths asked for; a connection that the client opens anew may repeat one.
        QStringList paths;
        // The service log grows over all cases; skipping the entries already seen leaves those of
        // this case.
        for (const QJsonObject& logged : service.requests().mid(seen))
            paths << logged.value("path").toString();
        paths.removeDuplicates();
        paths.sort();
        EXPECT_EQ(paths, c.paths) << c.path;
        seen = int(service.requests().size());
        delete reply;
    }
    // The manager's network thread finishes a cancelled connection on its own; destroyed before
    // that, the manager leaves the connection's objects behind.
    QTest::qWait(200);
    qunsetenv("ORV_EXTRA_CA_CERTS");
}

} // namespace
