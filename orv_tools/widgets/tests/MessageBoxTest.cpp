#include "MessageBoxes.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

using MessageBoxes = WidgetTest;

struct Seen
{
    QString informativeText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool hasParent = true;
    bool hasIcon = false;
};


TEST_F(MessageBoxes, informativeTextEndsWithANewlineAndOkCloses)
{
    auto seen = std::make_shared<Seen>();
    answerNextModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->informativeText = box->informativeText();
        seen->buttons = box->standardButtons();
        seen->hasIcon = !box->iconPixmap().isNull();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(showCriticalMessage("Failed", "The file is damaged."), QMessageBox::Ok);
    EXPECT_EQ(seen->informativeText, "The file is damaged.\n");
    EXPECT_EQ(seen->buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen->hasIcon);

    answerNextModal([seen](QWidget* modal) {
        seen->informativeText = static_cast<QMessageBox*>(modal)->informativeText();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    showInformationMessage("Nothing new", "");
    EXPECT_EQ(seen->informativeText, "\n");
}

TEST_F(MessageBoxes, questionOffersYesAndNoAndEnterAnswersNo)
{
    auto seen = std::make_shared<Seen>();
    answerNextModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->buttons = box->standardButtons();
        seen->defaultButton = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(showQuestionMessage("Remove?", "It cannot be undone."), QMessageBox::No);
    EXPECT_EQ(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen->defaultButton, QMessageBox::No);
}

TEST_F(MessageBoxes, boxHasTheActiveWindowAsParentOrNone)
{
    auto parent = std::make_shared<QWidget*>(nullptr);
    answerNextModal([parent](QWidget* modal) {
        *parent = modal->parentWidget();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    showWarningMessage("No window", "");
    EXPECT_EQ(*parent, nullptr);

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    answerNextModal([parent](QWidget* modal) {
        *parent = modal->parentWidget();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    showMessage(WarningMessage, "On the window", "");
    EXPECT_EQ(*parent, &window);
}

} // namespace
