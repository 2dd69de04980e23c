#pragma once

#include "FeedItem.h"

#include <GHelpItemProvider.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

class IFeedItemFilter;
class QNetworkAccessManager;
class QNetworkReply;

// Fetches the maker's message feed and publishes the messages meant for this user's days since
// the first start as help items of the category "server feed". Messages are passed on as sent;
// the help boxes sanitise them. Only the answer to the latest request counts.
class IssuesFromWebpageReceiver : public GHelpItemProvider
{
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    IssuesFromWebpageReceiver();

    void request(const QString& exporter, int apiLevel);
    // The filter is not owned; null removes it.
    void setItemFilter(IFeedItemFilter* filter);
    void setToday(Today today);

    // Valid items only, in ascending order of their ids.
    static QList<FeedItem> parseItems(const QJsonDocument& document);
    // The default (invalid) item when the message is to be dropped.
    static FeedItem parseItem(const QString& id, const QJsonObject& object, bool fromSplitTest);
    static FeedItem parseTreatments(const QString& id, const QJsonArray& treatments);
    static bool isFeedItemApplicable(const FeedItem& item, const QDate& today);
    void filterItems(QList<FeedItem>& items) const;
    static void trackSplitTests(const QList<FeedItem>& items);

private slots:
    void replyFinished(QNetworkReply* reply);

private:
    QNetworkAccessManager* m_manager;
    IFeedItemFilter* m_itemFilter = nullptr;
    QNetworkReply* m_currentReply = nullptr;
    Today m_today;
};
