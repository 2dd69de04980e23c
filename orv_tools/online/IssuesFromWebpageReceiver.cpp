/*
 * Fetches the message feed as JSON and publishes it as help items. request() starts the download
 * and replyFinished() takes the answer through parsing, the day filter, the optional item filter
 * and split test tracking before it emits updateHelpItems(). The order is deliberate in effect:
 * tracking sees just the items about to be published. m_currentReply ties the two halves together,
 * so that when requests overlap only the latest one counts.
 */
#include "IssuesFromWebpageReceiver.h"

#include "IFeedItemFilter.h"
#include "OnlineRequests.h"
#include "SplitTests.h"

#include <ApplicationEnvironment.h>
#include <GApplication.h>
#include <GLogStream.h>
#include <GSettings.h>

#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cmath>
#include <limits>

namespace {

const QString category = QStringLiteral("server feed");

// A whole number in the signed 32-bit range, else the default.
int intValue(const QJsonValue& value, int defaultValue)
{
    // Numbers written as strings are not converted: "30" in quotes gives the default, as does a
    // missing value.
    if (!value.isDouble())
        return defaultValue;
    const double number = value.toDouble();
    // The range is tested before the cast, whose result would be undefined for a number outside
    // it. 2.5 and 3000000000 both give the default.
    if (std::floor(number) != number || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return defaultValue;
    return int(number);
}

} // namespace

IssuesFromWebpageReceiver::IssuesFromWebpageReceiver()
    : m_manager(new QNetworkAccessManager(this)), m_today([] { return QDate::currentDate(); })
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &IssuesFromWebpageReceiver::replyFinished);
}

// Returns silently if there is no application, no URL provider or no permitted address; no signal
// follows then.
void IssuesFromWebpageReceiver::request(const QString& exporter, int apiLevel)
{
    const GApplication* application = GApplication::instance();
    if (!application || !application->urlProvider())
        return;
    std::optional<QNetworkRequest> request = OnlineRequests::create(application->urlProvider()->newsUrl(exporter, apiLevel));
    if (!request)
        return;
    request->setRawHeader("User-Agent", "sheetmill");
    request->setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Replaces the reply of an earlier request, which is not aborted but ignored when it finishes.
    m_currentReply = OnlineRequests::send(*m_manager, *request, "GET");
}

// Only the pointer is kept, so the filter must outlive its use here; null switches the hook off.
void IssuesFromWebpageReceiver::setItemFilter(IFeedItemFilter* filter)
{
    m_itemFilter = filter;
}

// Replaces the source of the current date, so the day filter can be run for a chosen day. The
// function must be callable, as filterItems() calls it without a check.
void IssuesFromWebpageReceiver::setToday(Today today)
{
    m_today = std::move(today);
}

void IssuesFromWebpageReceiver::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // An overtaken reply is still deleted, but its content must not replace that of the newer
    // request.
    if (reply != m_currentReply)
        return;
    m_currentReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        // The application stays quiet about an unreachable feed; test runs want to see why.
        if (isUnitTestRun())
            gWarningAs("IssuesFromWebpageReceiver")
                << qPrintable(QStringLiteral("connection error: %1 (%2)")
                                  .arg(reply->errorString())
                                  .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return;
    }
    const QByteArray body = reply->readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Malformed JSON ends here without a signal, whereas a well-formed document without usable
    // messages goes on and publishes an empty list.
    if (error.error != QJsonParseError::NoError) {
        gWarningAs("IssuesFromWebpageReceiver") << "JSON parser error:" << error.errorString() << body;
        return;
    }
    QList<FeedItem> items = parseItems(document);
    filterItems(items);
    if (m_itemFilter)
        m_itemFilter->apply(items);
    trackSplitTests(items);
    // Copying into GHelpItem drops the day range and the split test mark, which are not needed
    // beyond this point.
    QList<GHelpItem> helpItems;
    for (const FeedItem& item : items)
        helpItems.append(item);
    emit updateHelpItems(category, helpItems);
}

QList<FeedItem> IssuesFromWebpageReceiver::parseItems(const QJsonDocument& document)
{
    // An empty array is a regular way to say that there are no messages, so it causes no warning;
    // an array with content does.
    if (document.isArray() && document.array().isEmpty())
        return {};
    if (!document.isObject()) {
        gWarningAs("IssuesFromWebpageReceiver") << "expected object or empty list";
        return {};
    }
    const QJsonObject object = document.object();
    QList<FeedItem> items;
    // keys() returns the ids sorted, so the items follow the order of their ids and not that of
    // the document.
    for (const QString& id : object.keys()) {
        const QJsonValue value = object.value(id);
        FeedItem item;
        // An object is a single message, an array a choice of treatments. Other values leave the
        // item invalid, and it is skipped below without affecting the rest.
        if (value.isObject())
            item = parseItem(id, value.toObject(), false);
        else if (value.isArray())
            item = parseTreatments(id, value.toArray());
        if (item.isValid())
            items.append(item);
    }
    return items;
}

// A missing message or an unknown type drops the item, while an unknown ignoreAction merely falls
// back to IgnoreGloballyOrInProject. A missing type counts as "info".
FeedItem IssuesFromWebpageReceiver::parseItem(const QString& id, const QJsonObject& object, bool fromSplitTest)
{
    const QString message = object.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        return FeedItem();
    const QString typeText = object.value(QStringLiteral("type")).toString(QStringLiteral("info"));
    if (typeText != QLatin1String("info") && typeText != QLatin1String("warning"))
        return FeedItem();
    const QString ignoreText = object.value(QStringLiteral("ignoreAction")).toString();
    int ignoreAction = GHelpItem::IgnoreGloballyOrInProject;
    if (ignoreText == QLatin1String("IgnoreGlobally"))
        ignoreAction = GHelpItem::IgnoreGlobally;
    else if (ignoreText == QLatin1String("IgnoreGloballyOrRemindMeLater"))
        ignoreAction = GHelpItem::IgnoreGloballyOrRemindMeLater;
    FeedItem item(typeText == QLatin1String("info") ? GHelpItem::Info : GHelpItem::Warning, id, message, {}, ignoreAction);
    // Without limits the item applies from day 0 with no end.
    item.minDaysSinceFirstStart = intValue(object.value(QStringLiteral("minDaysSinceFirstStart")), 0);
    item.maxDaysSinceFirstStart =
        intValue(object.value(QStringLiteral("maxDaysSinceFirstStart")), std::numeric_limits<int>::max());
    item.fromSplitTest = fromSplitTest;
    return item;
}

FeedItem IssuesFromWebpageReceiver::parseTreatments(const QString& id, const QJsonArray& treatments)
{
    // Nothing to choose from: the id is dropped without an assignment.
    if (treatments.isEmpty())
        return FeedItem();
    QMap<QString, QJsonObject> byName;
    QStringList names;
    for (const QJsonValue& element : treatments) {
        const QJsonObject object = element.toObject();
        const QString name = object.value(QStringLiteral("treatment")).toString();
        // One unusable element drops the whole id before a treatment is chosen, so the choice is
        // not made from an incomplete list.
        if (object.isEmpty() || name.isEmpty())
            return FeedItem();
        // A repeated name is offered once, at its first position, but the later object replaces
        // the earlier one.
        if (!byName.contains(name))
            names.append(name);
        byName.insert(name, object);
    }
    // The choice comes first because the name that track() returns selects the object. A name not
    // in the map gives an empty object, which parseItem() rejects for lack of a message.
    SplitTests::chooseTreatment(id, names);
    return parseItem(id, byName.value(SplitTests::track(id, true)), true);
}

bool IssuesFromWebpageReceiver::isFeedItemApplicable(const FeedItem& item, const QDate& today)
{
    const QDate firstStart = GSettings().firstStartDate();
    // Without a valid first start date the user counts as being on day 0, so items with a higher
    // minimum wait. Both limits are inclusive: 7 to 30 includes days 7 and 30 but not 6 or 31.
    const int days = firstStart.isValid() ? int(firstStart.daysTo(today)) : 0;
    return item.minDaysSinceFirstStart <= days && days <= item.maxDaysSinceFirstStart;
}

void IssuesFromWebpageReceiver::filterItems(QList<FeedItem>& items) const
{
    // Read once, so all items are judged by the same date even around midnight.
    const QDate today = m_today();
    items.removeIf([&today](const FeedItem& item) { return !isFeedItemApplicable(item, today); });
}

// Runs after both filters, so a treatment that was removed is not tracked here, although
// parseTreatments() has already called track() for it with the other flag.
void IssuesFromWebpageReceiver::trackSplitTests(const QList<FeedItem>& items)
{
    for (const FeedItem& item : items) {
        if (item.fromSplitTest)
            SplitTests::track(item.id(), false);
    }
}
