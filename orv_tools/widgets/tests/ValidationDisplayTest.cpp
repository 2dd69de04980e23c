#include "GFancyPopup.h"
#include "GGlobalIgnoreList.h"
#include "GPopupIcon.h"
#include "GSeparatorWidget.h"
#include "GValidatingPopup.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

class ValidationDisplay : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(200, 100);
        icon = new GPopupIcon(window.get());
        // Away from the mouse: a pop-up shown under it would be entered at once.
        QCursor::setPos(0, 0);
        window->move(400, 400);
        window->show();
    }
    void hover()
    {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), icon->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(icon, &enter);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(icon, &event);
    }
    static void settle(int milliseconds = 0)
    {
        QTest::qWait(milliseconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> window;
    GPopupIcon* icon = nullptr;
};

TEST_F(ValidationDisplay, allIgnoredHidesTheIcon)
{
    icon->setWarning("w", "careful");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->size(), QSize(16, 16));
    GGlobalIgnoreList::instance()->ignoreGlobally("w");
    icon->setValidationStates(warningList("w", "careful"));
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->highestLevel(), 0);
    icon->setError("");
    EXPECT_FALSE(icon->hasStates());
}

TEST_F(ValidationDisplay, highestLevelAndRowsInOrderWithOneSeparator)
{
    const GValidationState info(GValidationState::InfoLevel, "i", nullptr, "first");
    icon->setValidationStates({info, GValidationState::error("second")});
    EXPECT_EQ(icon->highestLevel(), GValidationState::ErrorLevel);
    hover();
    ASSERT_TRUE(icon->popup());
    const QList<QWidget*> rows = icon->popup()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(qobject_cast<GSeparatorWidget*>(rows[1]));
    EXPECT_EQ(rows[0]->findChild<QLabel*>()->text(), "first");
    EXPECT_EQ(rows[2]->findChild<QLabel*>()->text(), "second");
    EXPECT_TRUE(rows[0]->findChildren<QPushButton*>().isEmpty());
}

TEST_F(ValidationDisplay, leavingClosesAfter400msWithButtonsAndAtOnceWithout)
{
    icon->setError("bad");
    hover();
    ASSERT_TRUE(icon->popup());
    QSignalSpy entered(icon->popup(), &GFancyPopup::enterWidget);
    leave();
    settle(20);
    EXPECT_EQ(entered.size(), 0);
    EXPECT_FALSE(icon->popup());

    icon->setWarning("w", "careful");
    hover();
    ASSERT_TRUE(icon->popup());
    leave();
    settle(200);
    EXPECT_TRUE(icon->popup());
    settle(350);
    EXPECT_FALSE(icon->popup());
}

TEST_F(ValidationDisplay, enteringThePopupCancelsTheClose)
{
    icon->setWarning("w", "careful");
    hover();
    leave();
    emit icon->popup()->enterWidget();
    settle(500);
    EXPECT_TRUE(icon->popup());
}

TEST_F(ValidationDisplay, placementKeepsTenPixelsFromTheEdgeItWouldCross)
{
    const QRect screen(0, 0, 1000, 800);   // right edge: column 999
    struct Case { QPoint anchor; QSize popup; QPoint position; int arrowOffset; };
    const Case cases[] = {
        {QPoint(500, 100), QSize(200, 50), QPoint(408, 119), 0},
        {QPoint(950, 100), QSize(200, 50), QPoint(999 - 200 - 10, 119), 858 + 200 - 999 + 10},
        {QPoint(10, 100), QSize(200, 50), QPoint(10, 119), -82 - 10},
    };
    for (const Case& c : cases) {
        const GFancyPopup::Placement place = GFancyPopup::placement(c.anchor, QSize(16, 16), c.popup, screen);
        EXPECT_EQ(place.position, c.position) << c.anchor.x();
        EXPECT_EQ(place.arrowOffset, c.arrowOffset) << c.anchor.x();
        // The arrow still points at the anchor's centre.
        EXPECT_EQ(place.position.x() + place.arrowOffset + c.popup.width() / 2, c.anchor.x() + 8);
    }
}

TEST_F(ValidationDisplay, hoverShowsNoToolTip)
{
    icon->setToolTip("should not show");
    icon->setError("bad");
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), icon->mapToGlobal(QPoint(2, 2)));
    EXPECT_TRUE(QApplication::sendEvent(icon, &event));
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ValidationDisplay, linkHidesThePopupAndUnsafeLinksStayClosed)
{
    icon->setValidationStates(errorList("see <a href=\"file:///etc/passwd\">this</a>"));
    hover();
    GValidatingPopup* popup = icon->popup();
    ASSERT_TRUE(popup && popup->isVisible());
    emit popup->rows()[0]->findChild<QLabel*>()->linkActivated("file:///etc/passwd");
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(ValidationDisplay, newStatesCloseThePopup)
{
    icon->setError("bad");
    hover();
    ASSERT_TRUE(icon->popup());
    icon->setError("worse");
    EXPECT_FALSE(icon->popup());
    hover();
    ASSERT_TRUE(icon->popup());
    EXPECT_EQ(icon->popup()->rows()[0]->findChild<QLabel*>()->text(), "worse");
}

TEST_F(ValidationDisplay, ignoreButtonRefiltersAndAsksTheOwnerToRevalidate)
{
    icon->setWarning("w", "careful");
    hover();
    QSignalSpy revalidate(icon, &GPopupIcon::revalidate);
    QPushButton* ignore = icon->popup()->findChild<QPushButton*>();
    ASSERT_TRUE(ignore);
    EXPECT_EQ(ignore->text(), "Ignore always");
    QTest::mouseClick(ignore, Qt::LeftButton);
    EXPECT_EQ(revalidate.size(), 0);
    settle();
    EXPECT_EQ(revalidate.size(), 1);
    EXPECT_FALSE(icon->popup());
    EXPECT_TRUE(GGlobalIgnoreList::instance()->isIgnored("w"));
    // The owner's fresh states are now ignored.
    icon->setValidationStates(warningList("w", "careful"));
    EXPECT_FALSE(icon->isVisible());
}

} // namespace
