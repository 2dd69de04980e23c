#pragma once

#include "GPropertyWidget.h"

#include <QWidget>

class QLineEdit;
class QSlider;

// A slider with a small text field beside it. Text and slider follow each other; the field
// reads like a label until it has the focus, then shows by its colour whether the text is
// acceptable. Keys in the field: Up/Down step by 1, Page Up/Down by 10, Escape, Return and
// Enter move the focus to the slider (which commits). The wheel is never taken: it scrolls
// the surrounding panel.
class GNumberEdit : public QWidget, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GNumberEdit(QWidget* parent);

    // Empties the text; value and slider stay. The empty field stands for "no single value"
    // (several differing ones): leaving the field keeps it empty and the step keys do nothing,
    // until a value is typed, chosen with the slider or set.
    void clear();
    void setSliderCount(int count);
    // Records the position first, so the slider's own change signal is not taken for a move.
    void setSliderPosition(int position);
    void updateStyle();

protected:
    virtual void applySliderPosition(int position) = 0;
    virtual void applyText() = 0;
    virtual void restoreText() = 0;
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* lineEdit() const { return m_lineEdit; }
    // Every text that shows a value goes through here.
    void showText(const QString& text);
    QSlider* slider() const { return m_slider; }

private:
    void onSliderMoved(int position);
    void addShortcut(const QKeySequence& key, void (GNumberEdit::*action)());
    void addStepShortcut(const QKeySequence& key, void (GNumberEdit::*step)());
    void focusSlider();

    QLineEdit* m_lineEdit;
    QSlider* m_slider;
    int m_lastSliderPosition = -1;
    bool m_showsValue = false;
};
