#include "MessagePanel.h"

#include "ApplicationLook.h"
#include "GSvgPixmap.h"
#include "IconPaths.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Paths and other names hold no spaces, and a line breaks only at a space unless told: a
// zero-width space after each separator lets it break there as well. Markup stays as it is.
QString withBreaksInNames(const QString& message)
{
    QString text;
    text.reserve(message.size() + message.size() / 8);
    bool inTag = false;
    for (const QChar c : message) {
        text.append(c);
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && (c == u'/' || c == u'\\' || c == u'_' || c == u'.' || c == u'-'))
            text.append(QChar(0x200B));
    }
    return text;
}

} // namespace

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
    // Messages name files and quote parsers: they wrap to the panel's width instead of running
    // past it.
    m_text->setWordWrap(true);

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
    m_message = message;
    m_text->setText(withBreaksInNames(message));
    show();
}

void MessagePanel::clearMessage()
{
    m_message.clear();
    m_text->clear();
    hide();
}

QString MessagePanel::message() const
{
    return m_message;
}
