#include "DummyLogListener.h"

#include <QList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QList<std::pair<QtMsgType, QString>> captured;

void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    captured.append({type, message});
}

QList<std::pair<QtMsgType, QString>> reportsOf(bool enabled)
{
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    DummyLogListener listener(enabled);
    ILogListener& asInterface = listener;
    asInterface.activity(3, "Packing: trial 1 / 4");
    asInterface.info("i");
    asInterface.warning("w");
    asInterface.error("e");
    qInstallMessageHandler(previous);
    return captured;
}

TEST(DummyLogListener, disabledReportsNothing)
{
    EXPECT_TRUE(reportsOf(false).isEmpty());
}

TEST(DummyLogListener, enabledReportsEveryCallAsAQtWarning)
{
    const QList<std::pair<QtMsgType, QString>> expected = {
        {QtWarningMsg, "ACTIVITY( 3 ): \"Packing: trial 1 / 4\""},
        {QtWarningMsg, "INFO: \"i\""},
        {QtWarningMsg, "WARNING: \"w\""},
        {QtWarningMsg, "ERROR: \"e\""},
    };
    EXPECT_EQ(reportsOf(true), expected);
}

} // namespace
