/*
 * Paints a button as bare text. paintEvent asks textColor and isUnderlined for the look of the
 * moment, so no hover flag is stored; the enter and leave handlers only request the repaint that
 * picks up the change.
 */
#include "GTextButton.h"

#include "ColorScheme.h"

#include <QPainter>

GTextButton::GTextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    QAbstractButton::setText(text);
}

GTextButton::GTextButton(QWidget* parent) : QAbstractButton(parent) {}

void GTextButton::setAlignment(int flags)
{
    m_alignment = flags;
    update();
}

void GTextButton::setLinkStyle()
{
    m_linkStyle = true;
}

void GTextButton::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void GTextButton::setLeftIndent(int indent)
{
    m_leftIndent = indent;
}

void GTextButton::setText(const QString& text)
{
    QAbstractButton::setText(text);
    update();
}

QColor GTextButton::textColor() const
{
    if (!m_linkStyle)
        return palette().color(QPalette::Text);
    const QColor link = palette().color(QPalette::Link);
    if (!underMouse())
        return link;
    // darker() divides the brightness by factor/100, so 70 lightens the colour and 140 darkens it.
    return link.darker(isDarkMode() ? 70 : 140);
}

bool GTextButton::isUnderlined() const
{
    return m_linkStyle && (underMouse() || hasFocus());
}

QSize GTextButton::sizeHint() const
{
    // The margin is a total per axis, not per side: a 40x12 text with margin 2 and indent 10 gives
    // 52x14.
    const QSize textSize = fontMetrics().boundingRect(text()).size();
    return textSize + QSize(m_margin + m_leftIndent, m_margin);
}

QSize GTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void GTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(textColor());
    QFont textFont = font();
    textFont.setUnderline(isUnderlined());
    painter.setFont(textFont);
    // Only the left edge moves, so centred text shifts by half the indent.
    painter.drawText(rect().adjusted(m_leftIndent, 0, 0, 0), m_alignment, text());
}

void GTextButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void GTextButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}
