#pragma once

#include <QLineF>
#include <QPolygonF>
#include <QWidget>

class GTextButton;
class QAction;
class QHBoxLayout;

// The title strip of a folding box: a triangle (right when folded, down when unfolded), the
// text as a button that toggles, optional action buttons, a hover highlight and separator
// lines. A title that cannot fold ignores clicks and shows neither triangle nor highlight.
class GExpandingTitle : public QWidget
{
    Q_OBJECT
public:
    // topLine 1 draws a line along the top edge as well.
    GExpandingTitle(const QString& text, QWidget* parent, int topLine);

    void setCollapsible(bool collapsible);
    bool isCollapsible() const { return m_collapsible; }
    // No signal.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    void addAction(QAction* action);
    GTextButton* textButton() const { return m_textButton; }

    // The drawing's geometry for a title of the given height.
    static QPolygonF trianglePoints(qreal height, bool expanded);
    static int textIndent(qreal height, int textMargin, bool collapsible);
    // Lands on the last device pixel row of the rectangle.
    static QLineF bottomLine(const QRect& rect, qreal devicePixelRatio);

signals:
    void toggleExpanded(bool showContent);

public slots:
    void toggle();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    GTextButton* m_textButton;
    QHBoxLayout* m_layout;
    int m_textMargin = 10;
    bool m_collapsible = true;
    bool m_expanded = true;
    bool m_hovered = false;
    int m_topLine;
};
