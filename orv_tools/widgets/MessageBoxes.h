#pragma once

#include <QString>

// Short modal messages with the framework's own icons, on the active window (no parent when
// none is active). Each returns the QMessageBox::StandardButton that closed the box.
enum MessageKind { CriticalMessage = 0, WarningMessage = 1, InformationMessage = 2, QuestionMessage = 3 };

// The informative text gets a newline appended, which leaves an empty line below it. A kind
// outside the enumeration shows no icon and the buttons QMessageBox adds by itself.
int showMessage(MessageKind kind, const QString& text, const QString& informativeText);
int showCriticalMessage(const QString& text, const QString& informativeText);
int showWarningMessage(const QString& text, const QString& informativeText);
int showInformationMessage(const QString& text, const QString& informativeText);
// Yes and No, with No as the default: Enter at once answers No.
int showQuestionMessage(const QString& text, const QString& informativeText);
