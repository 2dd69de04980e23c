/*
 * Builds one row of the validation pop-up from a state and routes what the user does in it. A
 * button click runs the state's action, and the action's revalidate signal leaves as the pop-up's
 * own signal, so listeners need to know only the pop-up. A link click hides the pop-up and then
 * goes to the dispatcher that the rows share.
 */
#include "GPopupIconValidationBox.h"

#include "DesktopInteraction.h"
#include "GIconWidget.h"
#include "GLinkDispatcher.h"
#include "GSvgIconEngine.h"
#include "GValidateButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

GPopupIconValidationBox::GPopupIconValidationBox(const GValidationState& state, QWidget* popup) : QWidget(popup), m_popup(popup)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(15);
    auto* icon = new GIconWidget(this);
    icon->setFixedSize(16, 16);
    const QString iconPath = levelIconPath(state.level());
    icon->setIcon(iconPath.isEmpty() ? QIcon() : svgIcon(iconPath));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    layout->addLayout(texts);
    auto* label = new QLabel(state.message(), this);
    connect(label, &QLabel::linkActivated, this, &GPopupIconValidationBox::linkActivated);
    texts->addWidget(label);
    // A state without actions ends here, so no empty button line adds its spacing below the text.
    if (!state.hasButtons())
        return;
    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (GValidateButton* action : state.buttons()) {
        auto* button = new QPushButton(action->text(), this);
        button->setStyleSheet(QStringLiteral("padding:5 10 5 10"));
        connect(button, &QPushButton::clicked, action, &GValidateButton::triggerExecution);
        // The string form is needed because popup is known here only as a QWidget. Both names are
        // looked up at run time, so renaming either signal still compiles but breaks the
        // forwarding.
        connect(action, SIGNAL(revalidate()), popup, SIGNAL(revalidate()));
        buttons->addWidget(button);
    }
    texts->addLayout(buttons);
}

GLinkDispatcher* GPopupIconValidationBox::linkDispatcher()
{
    static GLinkDispatcher* dispatcher =
        new GLinkDispatcher(&DesktopInteraction::openUrl, QCoreApplication::instance());
    return dispatcher;
}

QString GPopupIconValidationBox::levelIconPath(int level)
{
    switch (level) {
    case GValidationState::InfoLevel:
        return QStringLiteral(":orv_icons/small-colored/info.svg");
    case GValidationState::WarningLevel:
        return QStringLiteral(":orv_icons/small-colored/warning.svg");
    case GValidationState::ErrorLevel:
        return QStringLiteral(":orv_icons/small-colored/error.svg");
    // Other levels give an empty path, which the constructor turns into an empty icon of the same
    // 16 by 16 size, so the texts stay aligned.
    default:
        return QString();
    }
}

void GPopupIconValidationBox::linkActivated(const QString& url)
{
    m_popup->hide();
    linkDispatcher()->linkActivated(url);
}
