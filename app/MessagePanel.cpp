#include "MessagePanel.h"

#include "ApplicationLook.h"
#include "GSvgPixmap.h"
#include "IconPaths.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MessagePanel::MessagePanel(QWidget* parent, bool error, int spacing)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    m_icon->setObjectName(QStringLiteral("icon"));
    m_text->setObjectName(QStringLiteral("text"));
    // Always rich text: a plain message holding a name with "<" would otherwise be guessed as
    // markup, and an escaped one would show its entities.
    m_text->setTextFormat(Qt::RichText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    layout->addLayout(row);
    layout->addSpacing(spacing);

    setThemedStyleSheet(this, error ? errorPanelStyleSheet : infoPanelStyleSheet);
    m_icon->setPixmap(GSvgPixmap(error ? errorIconPath : infoIconPath));
    m_icon->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

void MessagePanel::setMessage(const QString& message)
{
    m_text->setText(message);
    show();
}

void MessagePanel::clearMessage()
{
    m_text->clear();
    hide();
}

QString MessagePanel::message() const
{
    return m_text->text();
}
