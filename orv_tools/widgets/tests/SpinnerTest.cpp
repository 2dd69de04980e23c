/*
 * Tests the spinner by painting it into an image and comparing pixels and frame numbers. While it
 * runs, each paint draws one frame and moves to the next, so the tests step it by painting and
 * need the timer only in the last test.
 */
#include "GSpinner.h"
#include "WidgetTestSupport.h"

#include <QImage>
#include <QTest>

namespace {

using Spinner = WidgetTest;

// What one paint draws, on a transparent canvas.
QImage paintOnce(GSpinner& spinner)
{
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without the window background, so the canvas stays transparent
    // where the spinner draws nothing.
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

TEST_F(Spinner, stoppedSpinnerPaintsNothing)
{
    GSpinner spinner(nullptr);
    EXPECT_EQ(spinner.size(), QSize(18, 18));
    EXPECT_EQ(spinner.frames().size(), 24);
    EXPECT_TRUE(isBlank(paintOnce(spinner)));
    spinner.start();
    EXPECT_FALSE(isBlank(paintOnce(spinner)));
    spinner.stop();
    EXPECT_EQ(spinner.frameIndex(), -1);
    EXPECT_TRUE(isBlank(paintOnce(spinner)));
}

TEST_F(Spinner, secondStartDoesNotRestart)
{
    GSpinner spinner(nullptr);
    spinner.start();
    paintOnce(spinner);
    paintOnce(spinner);
    spinner.start();
    // Two paints moved the index from 0 to 2; a restart would have set it back.
    EXPECT_EQ(spinner.frameIndex(), 2);
}

TEST_F(Spinner, framesTurnAndTheTwentyFifthPaintRepeatsTheFirst)
{
    GSpinner spinner(nullptr);
    spinner.start();
    const QImage first = paintOnce(spinner);
    const QImage second = paintOnce(spinner);
    EXPECT_NE(first, second);
    // Two frames are already painted, so 22 more complete the 24 and the index wraps to 0.
    for (int i = 2; i < 24; ++i)
        paintOnce(spinner);
    EXPECT_EQ(spinner.frameIndex(), 0);
    EXPECT_EQ(paintOnce(spinner), first);
}

TEST_F(Spinner, timerRepaintsAboutThirtyTimesASecond)
{
    GSpinner spinner(nullptr);
    spinner.show();
    spinner.start();
    QTest::qWait(200);
    // About six frames fit into 200 ms; asking for two leaves room for a slow machine.
    EXPECT_GE(spinner.frameIndex(), 2);
}

} // namespace
