/*
 * Exercises the editor's graphics view with synthetic mouse, wheel, key and gesture events and
 * checks its transform, scroll position, selection and signals. The fixtures build on each other:
 * Window supplies an exposed active window, Fixture adds a scene and a view scrolled to its
 * middle, and SelectFixture adds three rectangles to select. Wheel zoom takes a detour: the view
 * emits a request, a connected ZoomWidget turns it into a factor, and the view applies that and
 * reports it back. Fitting is put off until a paint, so tests of it call repaint() before they
 * read the result.
 */
#include "EditorGraphicsView.h"
#include "EditorScene.h"
#include "WidgetTestSupport.h"
#include "ZoomWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QCursor>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QGesture>
#include <QPinchGesture>
#include <QPointingDevice>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using EditorView = WidgetTest;

// Keeps the hook calls as text in the order they arrive, so a test can compare sequences. Scale
// factors go to a list of their own and do not disturb that order.
class RecordingScene : public EditorScene
{
public:
    QStringList calls;
    QList<float> factors;

    void viewResized(const QSize& size) override { calls << QStringLiteral("resized %1x%2").arg(size.width()).arg(size.height()); }
    void viewEntered() override { calls << "entered"; }
    void viewLeft() override { calls << "left"; }
    void scaleFactorChanged(float factor) override { factors << factor; }
};

// A view inside an exposed window, so that resizing is immediate and painting happens.
struct Window
{
    QWidget window;

    Window()
    {
        window.resize(1000, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        // An ASSERT macro contains a return statement and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// A shown view over a scene much larger than the viewport, scrolled to the middle, so that
// zooming and scrolling are never stopped by the scroll bars.
struct Fixture : Window
{
    // Declared before the view, so the view is destroyed first. The window in the base class goes
    // last; by then the view has left its parent, which therefore does not delete a member object.
    RecordingScene scene;
    EditorGraphicsView view{&window, true};

    Fixture()
    {
        scene.setSceneRect(-5000, -5000, 10000, 10000);
        // A frame would shift the viewport inside the view. Without it, the tests can pass the
        // same point to the view's mapToGlobal() and to mapToScene(), which expects viewport
        // coordinates.
        view.setFrameShape(QFrame::NoFrame);
        view.resize(400, 300);
        view.setScene(&scene);
        view.show();
        view.setFocus();
        view.centerOn(0, 0);
    }

    QPoint scroll() const { return {view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()}; }
};

void expectNear(const QPointF& actual, const QPointF& expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

TEST_F(EditorView, centreZoomKeepsTheCentreAndReportsEveryCall)
{
    Fixture f;
    QSignalSpy spy(&f.view, &EditorGraphicsView::zoomChanged);
    const QPoint centre = f.view.viewport()->rect().center();
    const QPointF before = f.view.mapToScene(centre);
    f.view.zoomTo(2.0, ZoomWidget::Center);
    // Scroll bars hold whole pixels, so the centre can be off by a fraction; the tolerance allows
    // for that.
    expectNear(f.view.mapToScene(centre), before, 1.0, "centre");
    EXPECT_DOUBLE_EQ(f.view.transform().m11(), 2.0);
    f.view.zoomTo(2.0, ZoomWidget::Center);
    // The second call changes nothing, yet it is reported like the first, both by the signal and
    // to the scene.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_DOUBLE_EQ(spy[1][0].toDouble(), 2.0);
    EXPECT_EQ(f.scene.factors, (QList<float>{2.0f, 2.0f}));
}

TEST_F(EditorView, cursorZoomKeepsItsAnchorWithinFivePixels)
{
    Fixture f;
    const QPoint first(100, 80);
    QCursor::setPos(f.view.mapToGlobal(first));
    // The scene point has to be read before zooming, as the zoom changes the mapping.
    const QPointF anchor = f.view.mapToScene(first);
    f.view.zoomTo(2.0, ZoomWidget::Cursor);
    expectNear(f.view.mapFromScene(anchor), first, 1.0, "anchor under the cursor");

    // 5 pixels away: the old anchor stays where it was taken.
    QCursor::setPos(f.view.mapToGlobal(first + QPoint(3, 2)));
    // Distance is the sum of both axes: 3 + 2 = 5 here and 3 + 3 = 6 below, although the second is
    // only about 4.2 pixels in a straight line.
    f.view.zoomTo(3.0, ZoomWidget::Cursor);
    // The tolerance is tight enough to notice a wrong anchor. Zooming from 2 to 3 about the new
    // cursor position would stretch the offset of -3 to -4.5 and move the old anchor by 1.5
    // pixels.
    expectNear(f.view.mapFromScene(anchor), first, 1.0, "anchor kept");

    // 6 pixels away: a new anchor under the new position.
    const QPoint moved = first + QPoint(3, 3);
    QCursor::setPos(f.view.mapToGlobal(moved));
    const QPointF newAnchor = f.view.mapToScene(moved);
    f.view.zoomTo(4.0, ZoomWidget::Cursor);
    expectNear(f.view.mapFromScene(newAnchor), moved, 1.0, "anchor renewed");
}

TEST_F(EditorView, pinchIsClampedAndGesturesAreConsumed)
{
    Fixture f;
    struct Case
    {
        double start;
        double pinch;
        bool scaleChanged;
        double expected;
    };
    // The pinch multiplies the current factor and the product is held between 0.1 and 10: 2 x 8 =
    // 16 becomes 10, and 0.5 x 0.01 = 0.005 becomes 0.1. In the last row just the rotation
    // changed, so the scale of 3 is ignored.
    const Case cases[] = {
        {2.0, 1.5, true, 3.0},
        {2.0, 8.0, true, 10.0},
        {0.5, 0.01, true, 0.1},
        {2.0, 3.0, false, 2.0},
    };
    for (const Case& c : cases) {
        // Each case starts from its own factor, since the previous pinch has changed the zoom.
        f.view.zoomTo(c.start, ZoomWidget::Center);
        QPinchGesture pinch;
        pinch.setScaleFactor(c.pinch);
        pinch.setChangeFlags(c.scaleChanged ? QPinchGesture::ScaleFactorChanged : QPinchGesture::RotationAngleChanged);
        QGestureEvent event({&pinch});
        EXPECT_TRUE(QCoreApplication::sendEvent(&f.view, &event));
        EXPECT_DOUBLE_EQ(f.view.zoomFactor(), c.expected) << c.start << " x " << c.pinch;
    }
    QPanGesture pan;
    QGestureEvent withoutPinch({&pan});
    QCoreApplication::sendEvent(&f.view, &withoutPinch);
    // The last case left the factor at 2.0, and a gesture event without a pinch must not touch it.
    EXPECT_DOUBLE_EQ(f.view.zoomFactor(), 2.0);
}

TEST_F(EditorView, wheelScrollsOrRequestsZoomSteps)
{
    // The device type decides how modifiers are read, so each event names its device explicitly
    // instead of using whatever the test machine has.
    const QPointingDevice mouse("test mouse", 9001, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
                                QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3);
    const QPointingDevice touchPad("test touch pad", 9002, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
    struct Case
    {
        const char* name;
        const QPointingDevice* device;
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
        // Change of the scroll bar values, which runs against the wheel delta: 120 upwards lowers
        // the vertical value by 120.
        QPoint scrolled;
        QList<int> zoomRequests;
    };
    // Ctrl multiplies the delta by five, giving 600. Shift turns a mouse wheel sideways but leaves
    // a touch pad alone. With Alt nothing scrolls and the delta becomes a zoom request. A mouse
    // may then deliver it on the horizontal axis, which is accepted, while for a touch pad just
    // the vertical part counts, so {120, 0} requests 0.
    const Case cases[] = {
        {"mouse", &mouse, {0, 120}, Qt::NoModifier, {0, -120}, {}},
        {"mouse with Ctrl", &mouse, {0, 120}, Qt::ControlModifier, {0, -600}, {}},
        {"mouse with Shift", &mouse, {0, 120}, Qt::ShiftModifier, {-120, 0}, {}},
        {"touch pad with Shift", &touchPad, {0, 120}, Qt::ShiftModifier, {0, -120}, {}},
        {"touch pad both ways", &touchPad, {30, -40}, Qt::NoModifier, {-30, 40}, {}},
        {"mouse Alt as horizontal", &mouse, {120, 0}, Qt::AltModifier, {0, 0}, {120}},
        {"mouse Alt down", &mouse, {0, -120}, Qt::AltModifier, {0, 0}, {-120}},
        {"mouse Ctrl and Alt", &mouse, {120, 0}, Qt::ControlModifier | Qt::AltModifier, {0, 0}, {600}},
        {"touch pad Alt takes the vertical delta", &touchPad, {120, 0}, Qt::AltModifier, {0, 0}, {0}},
    };
    for (const Case& c : cases) {
        // A fresh view per case puts the scroll position back in the middle and the zoom back at
        // 1.
        Fixture f;
        QSignalSpy spy(&f.view, &EditorGraphicsView::mouseZoom);
        const QPoint before = f.scroll();
        const QPointF pos(50, 50);
        // The pixel delta is left empty, so the scrolling comes from the angle delta alone.
        QWheelEvent event(pos, f.view.viewport()->mapToGlobal(pos), QPoint(), c.delta, Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, c.device);
        QCoreApplication::sendEvent(f.view.viewport(), &event);
        EXPECT_TRUE(event.isAccepted()) << c.name;
        EXPECT_EQ(f.scroll() - before, c.scrolled) << c.name;
        QList<int> requests;
        for (const QList<QVariant>& arguments : spy)
            requests << arguments.first().toInt();
        EXPECT_EQ(requests, c.zoomRequests) << c.name;
        // Even with Alt the view only asks for a zoom; no ZoomWidget is connected here to answer.
        EXPECT_DOUBLE_EQ(f.view.zoomFactor(), 1.0) << c.name;
    }
}

// Sends the event straight to the target, whatever has the focus, and lets the caller mark it as
// the repeat of a key held down.
void sendKey(QWidget* target, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

TEST_F(EditorView, spaceAndMiddleButtonPanTemporarily)
{
    using Mode = EditorGraphicsView::InteractionMode;
    Fixture f;
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::RubberBand);
    EXPECT_EQ(f.view.dragMode(), QGraphicsView::RubberBandDrag);

    sendKey(&f.view, QEvent::KeyPress, false);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::Pan);
    EXPECT_EQ(f.view.dragMode(), QGraphicsView::ScrollHandDrag);
    // While panning the items must not react to the mouse, or a drag could move or select them.
    EXPECT_FALSE(f.view.isInteractive());
    sendKey(&f.view, QEvent::KeyRelease, false);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::RubberBand);
    EXPECT_TRUE(f.view.isInteractive());

    // A repeated press comes from a key that is already down, so it must not begin a new pan.
    sendKey(&f.view, QEvent::KeyPress, true);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::RubberBand);

    // With a button held Space starts no pan, and its release changes nothing.
    f.view.setInteractionMode(EditorGraphicsView::ViewOnly);
    QTest::mousePress(f.view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    // If the press did not register as a held button, the Space checks below would test the
    // ordinary case instead.
    ASSERT_NE(QGuiApplication::mouseButtons(), Qt::NoButton);
    sendKey(&f.view, QEvent::KeyPress, false);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::ViewOnly);
    sendKey(&f.view, QEvent::KeyRelease, false);
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::ViewOnly);
    QTest::mouseRelease(f.view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));

    f.view.setInteractionMode(EditorGraphicsView::Select);
    QTest::mousePress(f.view.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::Pan);
    EXPECT_EQ(f.view.dragMode(), QGraphicsView::ScrollHandDrag);
    // The pointer will move 50 left and 30 up. The content follows it, so both scroll bar values
    // rise by those amounts.
    const QPoint before = f.scroll();
    QTest::mouseMove(f.view.viewport(), QPoint(150, 120));
    EXPECT_EQ(f.scroll() - before, QPoint(50, 30));   // the hand drag follows the middle button
    QTest::mouseRelease(f.view.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(150, 120));
    // The release restores the mode that was set before the press, not the default one.
    EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::Select);

    // When Pan is the chosen mode, the end of a temporary pan must lead back to Pan and not to
    // some earlier mode.
    f.view.setInteractionMode(EditorGraphicsView::Pan);
    for (const auto& step : {std::function<void()>([&] {
                                 sendKey(&f.view, QEvent::KeyPress, false);
                                 sendKey(&f.view, QEvent::KeyRelease, false);
                             }),
                             std::function<void()>([&] {
                                 QTest::mouseClick(f.view.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(30, 30));
                             })}) {
        step();
        EXPECT_EQ(f.view.interactionMode(), EditorGraphicsView::Pan);
    }
    // A value outside the enumeration is stored as it is, and the drag mode stays as Pan left it.
    f.view.setInteractionMode(Mode(7));
    EXPECT_EQ(int(f.view.interactionMode()), 7);
    EXPECT_EQ(f.view.dragMode(), QGraphicsView::ScrollHandDrag);
}

// The two button arguments differ: button is the one that caused the event, buttons are those held
// after it. A move therefore has no button, and a release no longer lists the one let go.
void sendMouse(EditorGraphicsView& view, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, modifiers);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

struct SelectFixture : Fixture
{
    // The scene owns the three rectangles. They are 40 units wide with gaps of 60, so a drag can
    // touch one without its neighbour. The initializers may use scene because the base class is
    // constructed first.
    QGraphicsRectItem* a = scene.addRect(0, 0, 40, 40);
    QGraphicsRectItem* b = scene.addRect(100, 0, 40, 40);
    QGraphicsRectItem* fixed = scene.addRect(200, 0, 40, 40);

    SelectFixture()
    {
        a->setFlag(QGraphicsItem::ItemIsSelectable);
        b->setFlag(QGraphicsItem::ItemIsSelectable);
        view.setInteractionMode(EditorGraphicsView::Select);
    }

    QPoint at(QGraphicsItem* item) const { return view.mapFromScene(item->sceneBoundingRect().center()); }
    // Lies above the gap between a and b, so a press here hits no item and a rectangle from here
    // can reach either one.
    QPoint empty() const { return view.mapFromScene(QPointF(70, -60)); }

    void press(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(view, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(view, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(view, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // selectedItems() promises no order, so the result is compared as a set.
    QSet<QGraphicsItem*> selected() const
    {
        const QList<QGraphicsItem*> items = scene.selectedItems();
        return QSet<QGraphicsItem*>(items.cbegin(), items.cend());
    }
};

TEST_F(EditorView, selectModeClicksToggleAndDrags)
{
    SelectFixture f;
    f.press(f.at(f.a));
    f.release(f.at(f.a));
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a}));

    f.press(f.at(f.b), Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a}));   // nothing changes at a Ctrl press
    f.release(f.at(f.b), Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a, f.b}));

    // A press without Ctrl on an item that cannot be selected acts like a click on empty ground.
    f.press(f.at(f.fixed));
    f.release(f.at(f.fixed));
    EXPECT_TRUE(f.selected().isEmpty());   // not selectable: the click clears

    // A drag selects exactly the touched selectable items, and follows the rectangle back.
    f.press(f.empty());
    // The rectangle runs from (70, -60) to (120, 20), which touches b but ends short of a.
    f.move(f.at(f.b));
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.b}));
    ASSERT_NE(f.view.findChild<QRubberBand*>(), nullptr);
    // The far corner is now left of the start, so the rectangle spans x from 30 to 70: a is
    // touched and b, which starts at 100, is let go.
    f.move(f.view.mapFromScene(QPointF(30, 20)));
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a}));
    f.release(f.view.mapFromScene(QPointF(30, 20)));
    // The band must be gone as soon as the button is released, not at some later turn of the event
    // loop.
    EXPECT_EQ(f.view.findChild<QRubberBand*>(), nullptr);

    // Ctrl+drag adds to the selection of the press.
    f.press(f.view.mapFromScene(QPointF(90, -10)), Qt::ControlModifier);
    // This rectangle covers b and fixed. fixed cannot be selected, and a stays selected from the
    // previous drag although it is not touched.
    f.move(f.view.mapFromScene(QPointF(240, 30)), Qt::ControlModifier);
    f.release(f.view.mapFromScene(QPointF(240, 30)), Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a, f.b}));
}

TEST_F(EditorView, selectModeRubberBandNeedsMoreThanTenPixels)
{
    SelectFixture f;
    // Starting 3 pixels left of the centre keeps both short drags inside a, so a is the one item
    // they can affect.
    const QPoint start = f.at(f.a) + QPoint(-3, 0);
    f.press(start, Qt::ControlModifier);
    // The sum is 10, and the band needs more than that, so this still counts as a click.
    f.move(start + QPoint(4, 4), Qt::ControlModifier);   // width 5 + height 5, both ends counted
    EXPECT_EQ(f.view.findChild<QRubberBand*>(), nullptr);
    EXPECT_TRUE(f.selected().isEmpty());
    f.release(start + QPoint(4, 4), Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a}));   // the Ctrl release toggles the pressed item

    f.press(start, Qt::ControlModifier);
    // One pixel more makes the sum 11. The gesture is now a drag, so its release must not toggle
    // a, which is already selected.
    f.move(start + QPoint(5, 4), Qt::ControlModifier);   // 6 + 5: the band appears
    EXPECT_NE(f.view.findChild<QRubberBand*>(), nullptr);
    f.release(start + QPoint(5, 4), Qt::ControlModifier);
    EXPECT_EQ(f.selected(), (QSet<QGraphicsItem*>{f.a}));   // dragged over a: kept, not toggled
}

TEST_F(EditorView, fitIsReportedOnceAtTheNextPaint)
{
    Fixture f;
    // The view is at most 400 wide, so fitting 1000 units gives a factor of 0.4 or less, which the
    // check against 0.5 relies on.
    f.scene.setSceneRect(0, 0, 1000, 500);
    QSignalSpy spy(&f.view, &EditorGraphicsView::zoomChanged);
    f.view.fitInView();
    // fitInView() just notes the request; transform and signal wait for the paint.
    EXPECT_EQ(spy.size(), 0);
    // repaint() paints before it returns, whereas update() would only schedule it.
    f.view.viewport()->repaint();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_DOUBLE_EQ(spy[0][0].toDouble(), f.view.transform().m11());
    EXPECT_LT(f.view.zoomFactor(), 0.5);
    f.view.viewport()->repaint();
    // The request is used up by the first paint, so a second one neither fits nor reports again.
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(EditorView, automaticFitAndSceneHooks)
{
    Window w;
    EditorGraphicsView view(&w.window, true);
    view.resize(400, 300);
    view.show();
    view.setAutoFit(true);
    view.resize(500, 300);   // no scene: nothing to fit, nobody to tell
    EXPECT_TRUE(view.transform().isIdentity());

    // Held by pointer so that the test can destroy it while the view is still alive.
    auto scene = std::make_unique<RecordingScene>();
    scene->setSceneRect(0, 0, 4000, 1000);
    view.setScene(scene.get());
    // The width is the tighter side: 500 / 4000 = 0.125, against 300 / 1000 = 0.3 for the height.
    EXPECT_LT(view.transform().m11(), 0.2);   // fitted at once
    view.resize(800, 300);
    const double wider = view.transform().m11();
    // At 800 wide the limit is 800 / 4000 = 0.2, so a factor above 0.15 shows that the resize
    // fitted again.
    EXPECT_GT(wider, 0.15);
    // Resize events of a scroll area are those of its viewport.
    const QSize viewport = view.viewport()->size();
    EXPECT_EQ(scene->calls.last(), QStringLiteral("resized %1x%2").arg(viewport.width()).arg(viewport.height()));
    EXPECT_GT(viewport.width(), 700);

    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QCoreApplication::sendEvent(view.viewport(), &leave);
    // Earlier resizes are in the list as well, so just its last two entries are compared.
    EXPECT_EQ(scene->calls.mid(scene->calls.size() - 2), (QStringList{"entered", "left"}));

    scene.reset();
    // A view that kept a stale scene pointer would use it in this resize or in the enter event
    // after it.
    view.resize(600, 300);   // the destroyed scene is never called
    QCoreApplication::sendEvent(view.viewport(), &enter);

    // Built without the second argument, which leaves automatic fitting disallowed for this view.
    EditorGraphicsView fixedView;
    RecordingScene other;
    other.setSceneRect(0, 0, 4000, 1000);
    fixedView.setAutoFit(true);   // not allowed: ignored
    fixedView.setScene(&other);
    EXPECT_TRUE(fixedView.transform().isIdentity());
}

TEST_F(EditorView, dragEnteringASceneIsNeverAccepted)
{
    RecordingScene scene;
    QMimeData data;
    data.setText("file");
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
    event.setMimeData(&data);
    // Accepted beforehand, so that the false result must come from the scene and not from the
    // event's initial state.
    event.setAccepted(true);
    QCoreApplication::sendEvent(&scene, &event);
    EXPECT_FALSE(event.isAccepted());
}

TEST_F(EditorView, zoomWidgetLinkRunsBothWaysWithoutLoops)
{
    Fixture f;
    ZoomWidget zoom(nullptr, true);
    EditorGraphicsView fixedView;
    fixedView.connectZoomWidget(&zoom);
    // The linked view does not allow automatic fitting, so the widget hides its check box; linking
    // to f.view brings it back.
    EXPECT_TRUE(zoom.findChild<QCheckBox*>()->isHidden());
    // Unlinks the first view, so that the counts below involve f.view alone.
    fixedView.disconnectZoomWidget();

    f.view.zoomTo(2.0, ZoomWidget::Center);
    f.view.connectZoomWidget(&zoom);
    // On connecting, the widget takes over the view's factor, not the other way round.
    EXPECT_DOUBLE_EQ(zoom.zoom(), 2.0);
    EXPECT_FALSE(zoom.findChild<QCheckBox*>()->isHidden());
    // The spies are created after the link, so the initial synchronization is not counted.
    QSignalSpy requests(&zoom, &ZoomWidget::zoomScaleChanged);
    QSignalSpy reports(&f.view, &EditorGraphicsView::zoomChanged);

    zoom.findChild<QPushButton*>("zoomIn")->click();
    EXPECT_DOUBLE_EQ(f.view.zoomFactor(), 3.0);
    // The click makes one request and the view answers with one report. A second request would
    // mean that the report was sent back as a new change.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(reports.size(), 1);

    f.view.zoomTo(0.5, ZoomWidget::Center);
    EXPECT_DOUBLE_EQ(zoom.zoom(), 0.5);
    // A zoom that starts in the view updates the widget silently: the reports rise to 2 while the
    // requests stay at 1.
    EXPECT_EQ(requests.size(), 1);

    QCursor::setPos(f.view.mapToGlobal(QPoint(200, 150)));
    const QPointF pos(200, 150);
    QWheelEvent wheel(pos, f.view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.view.viewport(), &wheel);
    // One wheel notch of 120 multiplies the factor by 1.15, from 0.5 to 0.575. It passes through
    // the widget, so requests and reports both rise by one.
    EXPECT_DOUBLE_EQ(f.view.zoomFactor(), 0.5 * 1.15);
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(reports.size(), 3);

    zoom.setAutoFit(true);
    // The fit takes effect at a paint, so it is forced here before the factors are compared.
    f.view.viewport()->repaint();
    EXPECT_DOUBLE_EQ(zoom.zoom(), f.view.zoomFactor());
    // The view is at most 400 wide, and 400 / 10000 = 0.04.
    EXPECT_LT(f.view.zoomFactor(), 0.1);   // fitted to the 10,000-unit scene
}

} // namespace
