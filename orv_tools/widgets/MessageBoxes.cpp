#include "MessageBoxes.h"

#include "GSvgPixmap.h"

#include <QApplication>
#include <QMessageBox>

int showMessage(MessageKind kind, const QString& text, const QString& informativeText)
{
    QMessageBox box(QApplication::activeWindow());
    switch (kind) {
    case CriticalMessage:
        box.setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/critical.svg")));
        break;
    case WarningMessage:
        box.setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/warning.svg")));
        break;
    case InformationMessage:
        box.setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/info.svg")));
        break;
    case QuestionMessage:
        box.setIconPixmap(GSvgPixmap(QStringLiteral(":orv_icons/messagebox/question.svg")));
        break;
    }
    if (kind == QuestionMessage) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
    } else if (kind >= CriticalMessage && kind < QuestionMessage) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.setText(text);
    box.setInformativeText(informativeText + QLatin1Char('\n'));
    return box.exec();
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
