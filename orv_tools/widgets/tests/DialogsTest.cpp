/*
 * Drives the list and progress dialogs through clicks, key presses and close requests, then checks
 * the result codes, sizes and signals that come out. For a modal dialog the answer is queued with
 * answerNextModal() first, because exec() does not return until the dialog ends. The progress
 * dialog is shown without exec() and can be operated directly.
 */
#include "GListDialog.h"
#include "GProgressDialog.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Dialogs = WidgetTest;

// Returns the first button whose text equals the given one exactly, or null. A mnemonic ampersand
// would count as part of the text.
QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST_F(Dialogs, listDialogEndsWithTheClickedButtonsId)
{
    struct Case
    {
        QString click;
        int result;
    };
    // An empty click text stands for closing the window without a button, which must give 0.
    const Case cases[] = {{"Keep", 1}, {"Drop", 2}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click.toStdString());
        GListDialog dialog(nullptr, "Missing textures", "These files were not found:");
        dialog.addButton("Keep", 1);
        dialog.addButton("Drop", 2);
        dialog.addItem("a.png");
        answerNextModal([click = c.click](QWidget* modal) {
            if (click.isEmpty())
                modal->close();
            else
                buttonWithText(modal, click)->click();
        });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

TEST_F(Dialogs, listDialogGrowsPerLineWithinTheLimit)
{
    GListDialog dialog(nullptr, "t", "x");
    const QFontMetrics metrics(dialog.findChild<QListWidget*>()->font());
    dialog.addItem("short");
    // For n lines the height is n * (line height + 3) - 1 + 150; with a line height of 16 that is
    // 168 for one line and 187 for two.
    EXPECT_EQ(dialog.size(), QSize(metrics.horizontalAdvance("short") + 40 + 60, metrics.height() + 2 + 150));
    dialog.addItem(QIcon(), "line");
    EXPECT_EQ(dialog.height(), 2 * (metrics.height() + 3) - 1 + 150);
    dialog.addItem(QString(400, 'W'));
    EXPECT_EQ(dialog.width(), 640);

    QWidget active;
    active.resize(300, 200);
    active.show();
    QApplication::setActiveWindow(&active);
    ASSERT_EQ(QApplication::activeWindow(), &active);
    for (int i = 0; i < 20; ++i)
        dialog.addItem("more");
    // The active window now sets the limit, so the width also falls from 640 to 300.
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST_F(Dialogs, progressDialogIgnoresEscapeAndStaysOpenOnCancel)
{
    GProgressDialog dialog("Packing", 0, 10);
    dialog.show();
    QSignalSpy cancelled(&dialog, &GProgressDialog::cancelClicked);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QPushButton* cancel = buttonWithText(&dialog, "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    dialog.setCancelEnabled(false);
    // The disabled button swallows this click, so the count stays at 1.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 1);
    dialog.setValue(4);
    EXPECT_EQ(dialog.value(), 4);
    EXPECT_EQ(dialog.maximum(), 10);
}

} // namespace
