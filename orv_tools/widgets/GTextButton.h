#pragma once

#include <QAbstractButton>

// A light button that draws only its text. In link style it uses the palette's link colour
// (changed under the mouse: lighter in the dark scheme, darker in the light one) and is
// underlined under the mouse or with the focus.
class GTextButton : public QAbstractButton
{
public:
    GTextButton(const QString& text, QWidget* parent);
    explicit GTextButton(QWidget* parent);

    void setAlignment(int flags);
    void setLinkStyle();
    void setMargin(int margin);
    // No repaint: the caller paints right after.
    void setLeftIndent(int indent);
    void setText(const QString& text);

    QColor textColor() const;
    bool isUnderlined() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_alignment = Qt::AlignCenter;
    bool m_linkStyle = false;
    int m_margin = 2;
    int m_leftIndent = 0;
};
