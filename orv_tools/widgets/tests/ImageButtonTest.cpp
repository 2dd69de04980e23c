#include "GImageButton.h"
#include "GSeparatorWidget.h"
#include "GSvgIconEngine.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using ImageButton = WidgetTest;

TEST_F(ImageButton, clickKeepsTheFocusWhereItWas)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new GImageButton(svgIcon(":orv_icons/small/folder.svg"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QSignalSpy clicked(button, &GImageButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(ImageButton, separatorStaysTwoPixelsHighAndFadesAtTheEnds)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* separator = new GSeparatorWidget(&window);
    layout->addWidget(separator, 1);
    window.resize(200, 300);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(separator->height(), 2);
    EXPECT_EQ(separator->minimumSizeHint(), QSize(1, 2));

    separator->setAttribute(Qt::WA_TranslucentBackground);
    QImage image(100, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    separator->resize(100, 2);
    separator->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_NEAR(image.pixelColor(50, 0).alpha(), 196, 4);
    EXPECT_EQ(image.pixelColor(50, 0).red(), 0);
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 8);
    EXPECT_LT(image.pixelColor(99, 0).alpha(), 8);
    EXPECT_GT(image.pixelColor(99, 1).alpha(), 245);
    EXPECT_LT(image.pixelColor(0, 1).alpha(), 8);

    QImage empty(1, 2, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    separator->resize(0, 2);
    separator->render(&empty, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(empty.pixelColor(0, 0).alpha(), 0);
}

} // namespace
