/*
 * Checks how OrvWindows11Style wraps the current application style and treats scroll area
 * viewports. Polishing stores the viewport's auto-fill flag in a dynamic property, and unpolishing
 * must cope when that property is absent. Each test calls polish and unpolish directly on a style
 * object the fixture owns, which is not set as the application's style.
 */
#include "OrvWindows11Style.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Windows11Style : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fusion must be set before the proxy is built, because the proxy is expected to take the
        // application's current style as its base.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        m_style = std::make_unique<OrvWindows11Style>();
    }

    std::unique_ptr<OrvWindows11Style> m_style;
};

TEST_F(Windows11Style, isAProxyOfTheCurrentStyle)
{
    EXPECT_EQ(m_style->objectName(), "orv windows11");
    EXPECT_EQ(m_style->baseStyle()->name().toLower(), "fusion");
}

TEST_F(Windows11Style, polishRecordsTheViewportsFlag)
{
    // Both flag values are tried, so a constant result cannot pass.
    for (const bool autoFill : {false, true}) {
        QScrollArea area;
        area.viewport()->setAutoFillBackground(autoFill);
        m_style->polish(&area);
        const QVariant remembered = area.viewport()->property(OrvWindows11Style::originalAutoFillProperty);
        ASSERT_TRUE(remembered.isValid());
        EXPECT_EQ(remembered.toBool(), area.viewport()->autoFillBackground());

        // A property already present is left alone.
        area.viewport()->setProperty(OrvWindows11Style::originalAutoFillProperty, !autoFill);
        m_style->polish(&area);
        EXPECT_EQ(area.viewport()->property(OrvWindows11Style::originalAutoFillProperty).toBool(), !autoFill);
    }
}

TEST_F(Windows11Style, unpolishKeepsTheFlagOfAViewportWithoutTheProperty)
{
    for (const bool autoFill : {false, true}) {
        QScrollArea area;
        area.viewport()->setAutoFillBackground(autoFill);
        // Setting an invalid QVariant removes a dynamic property, which gives the state of a
        // viewport that was not polished.
        area.viewport()->setProperty(OrvWindows11Style::originalAutoFillProperty, QVariant());
        m_style->unpolish(&area);
        EXPECT_EQ(area.viewport()->autoFillBackground(), autoFill);
    }
}

TEST_F(Windows11Style, otherWidgetsPassUnchanged)
{
    // A label has no viewport, so neither call may add the property or change its flag.
    QLabel label("text");
    const bool autoFill = label.autoFillBackground();
    m_style->polish(&label);
    EXPECT_FALSE(label.property(OrvWindows11Style::originalAutoFillProperty).isValid());
    m_style->unpolish(&label);
    EXPECT_EQ(label.autoFillBackground(), autoFill);
    EXPECT_FALSE(label.property(OrvWindows11Style::originalAutoFillProperty).isValid());
}

} // namespace
