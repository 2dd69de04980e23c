/*
 * Checks the message boxes both through the calls that show one and wait, and through boxes
 * created, filled and measured separately. A waiting call returns only when its box is closed, so
 * answerNextModal must be given a handler beforehand; the handler notes what the box shows and
 * then presses a key or a button. The notes live in shared pointers held by both test and handler,
 * and are checked after the call has returned.
 */
#include "MessageBoxes.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

using MessageBoxes = WidgetTest;

// Holds what a handler reads from an open box, because the calls that show one hand back at most
// the chosen button.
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
        // Return presses the default button, so the answer also proves which button that is.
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
    // The newline is added to an empty text too.
    EXPECT_EQ(seen->informativeText, "\n");
}

TEST_F(MessageBoxes, questionOffersYesAndNoAndEnterAnswersNo)
{
    auto seen = std::make_shared<Seen>();
    answerNextModal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->buttons = box->standardButtons();
        seen->defaultButton = box->standardButton(box->defaultButton());
        // Enter must pick the harmless answer: the call returns No although Yes is offered as
        // well.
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
    // Makes the window active at once, without waiting for the window system to give it the focus.
    QApplication::setActiveWindow(&window);
    answerNextModal([parent](QWidget* modal) {
        *parent = modal->parentWidget();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // The general call has to find its parent in the same way as the call for one kind above.
    showMessage(WarningMessage, "On the window", "");
    EXPECT_EQ(*parent, &window);
}

TEST_F(MessageBoxes, outsideTextIsShownAsPlainText)
{
    const QString text = QStringLiteral("<b>x.png</b> & more");
    const QString informative = QStringLiteral("<img src='file:///etc/hostname'>");
    auto shown = std::make_shared<QStringList>();
    answerNextModal([shown](QWidget* modal) {
        // These are the object names that Qt gives to the two labels inside a QMessageBox. A
        // missing label and one with another text format both yield "not plain", so either fails
        // the comparison. With automatic format detection the tags would be read as markup and the
        // img tag could load a file.
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = modal->findChild<QLabel*>(name);
            *shown << (label && label->textFormat() == Qt::PlainText ? label->text() : QStringLiteral("not plain"));
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    showCriticalMessage(text, informative);
    EXPECT_EQ(*shown, (QStringList{text, informative + "\n"}));
}

TEST_F(MessageBoxes, createdBoxesCarryTheirKindsIconAndButtonsUnshown)
{
    const struct
    {
        // An int and not the enum, so that the table can hold 7, which is none of the four kinds.
        // Such a box gets no buttons, no default button and no icon.
        int kind;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        bool icon;
    } cases[] = {
        {CriticalMessage, QMessageBox::Ok, QMessageBox::Ok, true},
        {WarningMessage, QMessageBox::Ok, QMessageBox::Ok, true},
        {InformationMessage, QMessageBox::Ok, QMessageBox::Ok, true},
        {QuestionMessage, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, true},
        {7, QMessageBox::NoButton, QMessageBox::NoButton, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QMessageBox> box = createMessageBox(MessageKind(c.kind));
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.kind;
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.kind;
        EXPECT_EQ(!box->iconPixmap().isNull(), c.icon) << c.kind;
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->parentWidget(), nullptr) << "no window is active";
    }
    const std::unique_ptr<QMessageBox> box = createMessageBox(InformationMessage);
    // Replaces the Ok button the box was created with, and its default, instead of adding to them.
    setMessageButtons(*box, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Cancel);
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Cancel);
}

TEST_F(MessageBoxes, detailedTextIsPlainAndTheClickedButtonGivesItsRole)
{
    const std::unique_ptr<QMessageBox> box = createMessageBox(QuestionMessage);
    setMessageTexts(*box, "Remove?", "");
    setMessageDetailedText(*box, "<b>line 1</b>\nline 2");
    // The field for the details is a child of the box and exists only once a detailed text is set.
    // Its content must still show the tags as typed.
    auto* details = box->findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->toPlainText(), "<b>line 1</b>\nline 2");
    EXPECT_EQ(clickedButtonRole(*box), QMessageBox::InvalidRole) << "no button clicked yet";

    const struct
    {
        QMessageBox::StandardButton button;
        QMessageBox::ButtonRole role;
    } cases[] = {{QMessageBox::Yes, QMessageBox::YesRole}, {QMessageBox::No, QMessageBox::NoRole}};
    // Runs the same box twice, so the role has to follow the latest click and not keep the first
    // one.
    for (const auto& c : cases) {
        QAbstractButton* button = box->button(c.button);
        // The click comes from inside exec, which returns only after a button has closed the box.
        answerNextModal([button](QWidget*) { button->click(); });
        EXPECT_EQ(box->exec(), c.button);
        EXPECT_EQ(clickedButtonRole(*box), c.role);
    }
}

TEST_F(MessageBoxes, aTitledBoxIsWideEnoughForItsWholeTitle)
{
    QMessageBox box(QMessageBox::Critical, "Sending message failed", "Refused", QMessageBox::Ok);
    // Has to widen the box before it is shown, as the width is measured right after show.
    fitMessageBoxToTitle(box);
    box.show();
    // Measured in bold title bar type, the wider case. The box's own text is short, so its natural
    // width would not make room for the title.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The title as the window system shows it, and at least three buttons of a line's height.
    const QString shown = "Sending message failed \u2014 " + QGuiApplication::applicationDisplayName();
    EXPECT_GE(box.width(), metrics.horizontalAdvance(shown) + 3 * metrics.height());
}

} // namespace
