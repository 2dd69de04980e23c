#pragma once

#include <QDoubleSpinBox>
#include <QRegularExpression>

// A decimal spin box with two decimals and a "." whatever the desktop's locale. Texts with
// more decimals stay Intermediate until fixup rounds them. Never takes the wheel.
class GDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit GDoubleSpinBox(QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Grows the box so that a long number stays readable.
    void setValueAndFit(double x);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize sizeFor(const QString& text) const;

    QRegularExpression m_pattern{QStringLiteral("^-?(\\d*)\\.?(\\d*)$")};
};
