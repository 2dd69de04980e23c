#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

// Short modal messages with the framework's own icons, on the active window (no parent when
// none is active). Each returns the QMessageBox::StandardButton that closed the box. Both
// texts are shown as plain text: they often quote file names, feeds and other outside text.
enum MessageKind { CriticalMessage = 0, WarningMessage = 1, InformationMessage = 2, QuestionMessage = 3 };

// The informative text gets a newline appended, which leaves an empty line below it. A kind
// outside the enumeration shows no icon and the buttons QMessageBox adds by itself.
int showMessage(MessageKind kind, const QString& text, const QString& informativeText);
int showCriticalMessage(const QString& text, const QString& informativeText);
int showWarningMessage(const QString& text, const QString& informativeText);
int showInformationMessage(const QString& text, const QString& informativeText);
// Yes and No, with No as the default: Enter at once answers No.
int showQuestionMessage(const QString& text, const QString& informativeText);

// The steps of showMessage, for a box that needs more before it is shown.
// A box of the kind on the active window, with its icon, buttons and default button; not shown.
std::unique_ptr<QMessageBox> createMessageBox(MessageKind kind);
void setMessageButtons(QMessageBox& box, QMessageBox::StandardButtons buttons,
                       QMessageBox::StandardButton defaultButton);
// Plain text both; the informative text with the newline appended.
void setMessageTexts(QMessageBox& box, const QString& text, const QString& informativeText);
// Shown as plain text behind the box's "Show Details..." button.
void setMessageDetailedText(QMessageBox& box, const QString& detailedText);
// The role of the button that closed the box; InvalidRole while none has.
QMessageBox::ButtonRole clickedButtonRole(const QMessageBox& box);
// Keeps a box with a window title at least as wide as its title bar needs to show that title
// whole: the title with the application name the window system appends, in bold, and room for
// the bar's icon and buttons. QMessageBox alone leaves little room beside the bare title, and
// window managers cut short what does not fit. Call it after the title is set.
void fitMessageBoxToTitle(QMessageBox& box);
