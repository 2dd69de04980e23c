/*
 * Builds modal message boxes step by step and runs them. showMessage goes through
 * createMessageBox, setMessageTexts and exec, and the variants named after a kind only fix that
 * kind. A caller that needs more takes the same steps, adds details or a title before running the
 * box, and can then ask clickedButtonRole how it was closed. The box belongs to the holder of the
 * unique_ptr; the helpers only borrow it.
 */
#include "MessageBoxes.h"

#include "GSvgPixmap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>

std::unique_ptr<QMessageBox> createMessageBox(MessageKind kind)
{
    auto box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    switch (kind) {
    case CriticalMessage:
        box->setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/critical.svg")));
        break;
    case WarningMessage:
        box->setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/warning.svg")));
        break;
    case InformationMessage:
        box->setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/info.svg")));
        break;
    case QuestionMessage:
        box->setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/question.svg")));
        break;
    }
    // The range test relies on the enumeration's order: critical, warning and information are 0 to
    // 2 and get Ok. A value such as 7 fails both tests and leaves the buttons unset.
    if (kind == QuestionMessage)
        setMessageButtons(*box, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    else if (kind >= CriticalMessage && kind < QuestionMessage)
        setMessageButtons(*box, QMessageBox::Ok, QMessageBox::Ok);
    return box;
}

void setMessageButtons(QMessageBox& box, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // The buttons have to exist first, because setDefaultButton ignores a button that is not in
    // the box.
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
}

void setMessageTexts(QMessageBox& box, const QString& text, const QString& informativeText)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // QMessageBox creates the informative label only for a text that is not empty. The newline
    // guarantees that, so the lookup below has a label to find even when informativeText is empty.
    box.setInformativeText(informativeText + QLatin1Char('\n'));
    // QMessageBox has no text format for the informative text and would read markup in it;
    // its label is reached by the name Qt gives it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

void setMessageDetailedText(QMessageBox& box, const QString& detailedText)
{
    box.setDetailedText(detailedText);
}

QMessageBox::ButtonRole clickedButtonRole(const QMessageBox& box)
{
    // The pointer is null until a button has closed the box, and is then answered without asking
    // for a role.
    QAbstractButton* button = box.clickedButton();
    return button ? box.buttonRole(button) : QMessageBox::InvalidRole;
}

void fitMessageBoxToTitle(QMessageBox& box)
{
    QString title = box.windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    // A title that already ends with the application name is measured as it stands. With the name
    // App, "Save" is measured as "Save — App" but "About App" is not extended.
    if (!application.isEmpty() && !title.endsWith(application))
        title += QStringLiteral(" \u2014 ") + application;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The spare room scales with the font: a title 200 pixels wide in a font 16 pixels high asks
    // for 200 + 6 * 16 = 296 pixels.
    const QFontMetrics metrics(font);
    // The button row spans the whole box, and QMessageBox sizes itself to its layout's minimum.
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setMinimumWidth(metrics.horizontalAdvance(title) + 6 * metrics.height());
}

int showMessage(MessageKind kind, const QString& text, const QString& informativeText)
{
    const std::unique_ptr<QMessageBox> box = createMessageBox(kind);
    setMessageTexts(*box, text, informativeText);
    // Blocks in a nested event loop until the box is closed; the box is destroyed on return.
    return box->exec();
}

int showCriticalMessage(const QString& text, const QString& informativeText)
{
    return showMessage(CriticalMessage, text, informativeText);
}

int showWarningMessage(const QString& text, const QString& informativeText)
{
    return showMessage(WarningMessage, text, informativeText);
}

int showInformationMessage(const QString& text, const QString& informativeText)
{
    return showMessage(InformationMessage, text, informativeText);
}

int showQuestionMessage(const QString& text, const QString& informativeText)
{
    return showMessage(QuestionMessage, text, informativeText);
}
