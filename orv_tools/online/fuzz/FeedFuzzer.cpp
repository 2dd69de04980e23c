// Web feed bodies: whatever arrives, the parse publishes only valid items of the two feed types,
// in ascending id order, and with a treatment only when the id has an assignment.
#include "IssuesFromWebpageReceiver.h"
#include "SplitTests.h"

#include <GLogServer.h>
#include <GSettingsBase.h>

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    GSettingsBase::setMemoryOnly(true);
    static QCoreApplication application(*argc, *argv);
    GLogServer::setLevelMask(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<FeedItem> items = IssuesFromWebpageReceiver::parseItems(document);
    QString previous;
    for (const FeedItem& item : items) {
        if (!item.isValid() || (!previous.isEmpty() && item.id() <= previous))
            std::abort();
        if (item.type() != GHelpItem::Info && item.type() != GHelpItem::Warning)
            std::abort();
        if (item.fromSplitTest && !SplitTests::hasAssignment(item.id()))
            std::abort();
        previous = item.id();
    }
    SplitTests::forgetAssignments();
    return 0;
}
