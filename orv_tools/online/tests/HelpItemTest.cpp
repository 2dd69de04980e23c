/*
 * Tests a help item as a value: when it counts as valid, what a default one holds, how it renders
 * as plain text, and that its solution list and property-setting solutions behave. Each test
 * builds its own items, so the order of the tests doesn't matter.
 */
#include <GHelpItem.h>

#include "QtPrinters.h"

#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The callback does nothing because the tests using this look at the text or the number of
// solutions and don't trigger them.
GHelpItem::Solution solution(const QString& text)
{
    return GHelpItem::Solution(text, [] {});
}

TEST(HelpItem, validOnlyWithIdAndMessage)
{
    const struct
    {
        GHelpItem item;
        bool valid;
    } cases[] = {
        {GHelpItem(), false},
        {GHelpItem(GHelpItem::Info, "id", "", {}, 0), false},
        {GHelpItem(GHelpItem::Info, "", "message", {}, 0), false},
        {GHelpItem(GHelpItem::Error, "id", "message", {}, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.item.isValid(), c.valid) << qPrintable(c.item.id()) << "/" << qPrintable(c.item.message());
}

TEST(HelpItem, defaultItem)
{
    const GHelpItem item;
    EXPECT_EQ(item.type(), GHelpItem::Info);
    EXPECT_EQ(item.ignoreAction(), GHelpItem::IgnoreGloballyOrInProject);
    EXPECT_TRUE(item.solutions().isEmpty());
}

TEST(HelpItem, plainText)
{
    // Only the exact spelling "<br/>" in the message becomes a newline; "<BR/>" and "<br>" stay,
    // and solution texts keep even "<br/>". Types 7 and -1 get no "Warning: "-style prefix, yet
    // their solutions are still listed, one per line.
    const struct
    {
        int type;
        const char* message;
        QStringList solutions;
        const char* text;
    } cases[] = {
        {GHelpItem::Warning, "first<br/>second", {"Fix it"}, "Warning: first\nsecond\n - Solution: Fix it"},
        {GHelpItem::Info, "a<br/>b<br/>", {}, "Info: a\nb\n"},
        {GHelpItem::Error, "a<BR/>b<br>c", {}, "Error: a<BR/>b<br>c"},
        {7, "plain", {}, "plain"},
        {-1, "plain", {"x<br/>y", "two"}, "plain\n - Solution: x<br/>y\n - Solution: two"},
    };
    for (const auto& c : cases) {
        QList<GHelpItem::Solution> solutions;
        for (const QString& text : c.solutions)
            solutions.append(solution(text));
        EXPECT_EQ(GHelpItem(c.type, "id", c.message, solutions, 0).toText(), c.text) << c.message;
    }
}

TEST(HelpItem, changingACopyOfTheSolutionsLeavesTheItemAlone)
{
    const GHelpItem item(GHelpItem::Info, "id", "message", {solution("one")}, 0);
    QList<GHelpItem::Solution> copy = item.solutions();
    copy.append(solution("two"));
    EXPECT_EQ(item.solutions().size(), 1);
}

TEST(HelpItem, propertySolutionSetsDeclaredAndDynamicProperties)
{
    QObject receiver;
    // Two routes through QObject's property system: objectName is a declared property, while the
    // second name is unknown to the class and so creates a dynamic one. Its non-ASCII letter
    // checks that the name reaches the receiver as UTF-8.
    const QList<GHelpItem::Solution> solutions{GHelpItem::Solution("Name", &receiver, "objectName", QString("named")),
                                               GHelpItem::Solution("Dynamic", &receiver, "löschen", 42)};
    const GHelpItem item(GHelpItem::Info, "id", "message", solutions, 0);
    for (const GHelpItem::Solution& s : item.solutions())
        s.trigger();
    EXPECT_EQ(receiver.objectName(), "named");
    EXPECT_EQ(receiver.property(QString("löschen").toUtf8().constData()).toInt(), 42);
    EXPECT_TRUE(receiver.dynamicPropertyNames().contains(QString("löschen").toUtf8()));
}

} // namespace
