/*
 * Draws a title strip and holds its folded state, while the content itself is left to whoever
 * receives toggleExpanded. A click on the text button runs toggle, which flips the state,
 * schedules a repaint and emits the signal. Painting derives the triangle, the text indent and the
 * lower line from the current height, so these follow a resize.
 */
#include "GExpandingTitle.h"

#include "GTextButton.h"
#include "StyleSheets.h"
#include "Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

GExpandingTitle::GExpandingTitle(const QString& text, QWidget* parent, int topLine) : QWidget(parent), m_topLine(topLine)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(2);
    QMargins margins = m_layout->contentsMargins();
    margins.setTop(0);
    margins.setBottom(0);
    m_layout->setContentsMargins(margins);
    m_textButton = new GTextButton(this);
    m_textButton->setFocusPolicy(Qt::NoFocus);
    m_textButton->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textButton->setMargin(m_textMargin);
    connect(m_textButton, &GTextButton::clicked, this, &GExpandingTitle::toggle);
    // The large stretch gives the text the spare width and keeps buttons from addAction at the
    // right end.
    m_layout->addWidget(m_textButton, 100);
    m_textButton->setText(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void GExpandingTitle::setCollapsible(bool collapsible)
{
    m_collapsible = collapsible;
}

void GExpandingTitle::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

void GExpandingTitle::addAction(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    setThemedStyleSheet(button, flatHoverButtonStyleSheet);
    m_layout->addWidget(button);
}

// The triangle fills the middle third of the height. For height 30, t and c are 10 and d is 8.5:
// unfolded it has its top edge at y 11.67 and its tip at (15, 20.17); folded its left edge is at x
// 12.5 and its tip at (21, 15).
QPolygonF GExpandingTitle::trianglePoints(qreal height, bool expanded)
{
    const qreal t = height / 3.0;
    const qreal half = height * 0.5;
    const qreal c = height - (t + t);
    const qreal d = c * 1.7 * 0.5;
    if (expanded) {
        const qreal y0 = half - c / 3.0;
        return QPolygonF({QPointF(t, y0), QPointF(t + c * 0.5, y0 + d), QPointF(t + c, y0)});
    }
    const qreal x0 = half - c * 0.25;
    return QPolygonF({QPointF(x0, t), QPointF(x0 + d, t + c * 0.5), QPointF(x0, t + c)});
}

// Moves the text clear of the triangle: height 30 and margin 10 give 8.5 + 15 - 5 = 18.5, cut to
// 18.
int GExpandingTitle::textIndent(qreal height, int textMargin, bool collapsible)
{
    if (!collapsible)
        return 0;
    const qreal c = height - 2 * (height / 3.0);
    const qreal d = c * 1.7 * 0.5;
    return int(d + height * 0.5 - textMargin * 0.5);
}

QLineF GExpandingTitle::bottomLine(const QRect& rect, qreal devicePixelRatio)
{
    // At ratio 1 the shift is 0; at ratio 2 it is 0.5, so a strip 30 high draws at y 29.5, its
    // device row 59.
    const qreal e = 1.0 - 1.0 / devicePixelRatio;
    return QLineF(QPointF(rect.bottomLeft()) + QPointF(0, e), QPointF(rect.bottomRight()) + QPointF(0, e));
}

void GExpandingTitle::toggle()
{
    if (!m_collapsible)
        return;
    // The state changes before the signal, so a receiver calling isExpanded sees the new value.
    m_expanded = !m_expanded;
    update();
    emit toggleExpanded(m_expanded);
}

void GExpandingTitle::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void GExpandingTitle::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void GExpandingTitle::paintEvent(QPaintEvent* event)
{
    const QRect r = rect();
    m_textButton->setLeftIndent(textIndent(r.height(), m_textMargin, m_collapsible));
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(r, QColor(m_hovered && m_collapsible ? themeShadeLight : themeShadeMedium));
    if (m_collapsible) {
        // Save and restore keep antialiasing and the fill brush away from the separator lines
        // below.
        painter.save();
        const QColor text = QApplication::palette().color(QPalette::Text);
        painter.setPen(text);
        painter.setBrush(text);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPolygon(trianglePoints(r.height(), m_expanded), Qt::OddEvenFill);
        painter.restore();
    }
    QPen pen(QColor(themeBorderColor), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (m_topLine == 1)
        painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(bottomLine(r, devicePixelRatioF()));
}
