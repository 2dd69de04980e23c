/*
 * Couples a slider and a text field and leaves the meaning of their contents to the derived class.
 * Typed text goes to applyText and slider moves go to applySliderPosition, while the derived class
 * writes back through showText and setSliderPosition, neither of which counts as user input. A
 * flag records whether the field stands for a value; the step keys and the loss of focus depend on
 * it.
 */
#include "GNumberEdit.h"

#include "WidgetHelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>

GNumberEdit::GNumberEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_lineEdit = new QLineEdit(this);
    layout->addWidget(m_slider);
    layout->addWidget(m_lineEdit);
    // Focus given to the whole widget goes to the slider, so the field keeps its label look until
    // it is entered itself.
    setFocusProxy(m_slider);
    m_lineEdit->setFixedWidth(50);
    m_lineEdit->installEventFilter(this);
    m_slider->setMinimumWidth(120);
    setSliderCount(10000);
    installWheelEater(m_slider);
    // textEdited reports typing but not setText, so showText and clear do not come back here as
    // input.
    connect(m_lineEdit, &QLineEdit::textEdited, this, [this] {
        if (m_lineEdit->hasAcceptableInput())
            m_showsValue = true;
        applyText();
        updateStyle();
    });
    connect(m_slider, &QSlider::valueChanged, this, &GNumberEdit::onSliderMoved);
    // Naming the widget "width" names the field "widthLineEdit"; the names set below hold until
    // then.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) { m_lineEdit->setObjectName(name + QStringLiteral("LineEdit")); });
    m_lineEdit->setObjectName(QStringLiteral("GNumberEdit.lineedit"));
    m_slider->setObjectName(QStringLiteral("GNumberEdit.slider"));
    addShortcut(QKeySequence(Qt::Key_Escape), &GNumberEdit::focusSlider);
    addShortcut(QKeySequence(Qt::Key_Return), &GNumberEdit::focusSlider);
    addShortcut(QKeySequence(Qt::Key_Enter), &GNumberEdit::focusSlider);
    addStepShortcut(QKeySequence(Qt::Key_Up), &GNumberEdit::stepUp);
    addStepShortcut(QKeySequence(Qt::Key_Down), &GNumberEdit::stepDown);
    addStepShortcut(QKeySequence(Qt::Key_PageUp), &GNumberEdit::pageUp);
    addStepShortcut(QKeySequence(Qt::Key_PageDown), &GNumberEdit::pageDown);
    updateStyle();
}

void GNumberEdit::addShortcut(const QKeySequence& key, void (GNumberEdit::*action)())
{
    auto* shortcut = new QShortcut(key, m_lineEdit);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
    // When several shortcuts match the same key, Qt emits this signal instead of activated, so
    // both are needed for the key to work.
    connect(shortcut, &QShortcut::activatedAmbiguously, this, action);
}

void GNumberEdit::addStepShortcut(const QKeySequence& key, void (GNumberEdit::*step)())
{
    auto* shortcut = new QShortcut(key, m_lineEdit);
    shortcut->setContext(Qt::WidgetShortcut);
    // Stepping from no single value would write the hidden stored value to all of them.
    const auto stepShownValue = [this, step] {
        if (m_showsValue)
            (this->*step)();
    };
    connect(shortcut, &QShortcut::activated, this, stepShownValue);
    connect(shortcut, &QShortcut::activatedAmbiguously, this, stepShownValue);
}

void GNumberEdit::focusSlider()
{
    m_slider->setFocus();
}

void GNumberEdit::clear()
{
    m_lineEdit->clear();
    m_showsValue = false;
}

void GNumberEdit::showText(const QString& text)
{
    m_lineEdit->setText(text);
    m_showsValue = true;
}

// A count of 10000 gives positions 0 to 9999, a single step of 100 and a page step of 1000. A
// smaller range that cuts off the current position makes the slider emit valueChanged, which
// counts as a move.
void GNumberEdit::setSliderCount(int count)
{
    m_slider->setRange(0, count - 1);
    m_slider->setSingleStep(count / 100);
    m_slider->setPageStep(count / 10);
}

// The position must lie in the slider's range. With 10000 positions, 10000 is recorded but the
// slider stops at 9999, and that differing value would be handled as a move by the user.
void GNumberEdit::setSliderPosition(int position)
{
    m_lastSliderPosition = position;
    m_slider->setValue(position);
}

void GNumberEdit::onSliderMoved(int position)
{
    if (position == m_lastSliderPosition)
        return;
    m_lastSliderPosition = position;
    applySliderPosition(position);
}

void GNumberEdit::updateStyle()
{
    if (!m_lineEdit->hasFocus())
        m_lineEdit->setStyleSheet(QStringLiteral("border:none; margin:1px; background:rgba(0,0,0,0)"));
    else if (m_lineEdit->hasAcceptableInput())
        m_lineEdit->setStyleSheet(QStringLiteral("border:1px solid palette(shadow); background:palette(base)"));
    else
        m_lineEdit->setStyleSheet(QStringLiteral("border:1px solid palette(shadow); background:#e0a0a0"));
}

bool GNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit) {
        if (event->type() == QEvent::FocusIn) {
            updateStyle();
        } else if (event->type() == QEvent::FocusOut) {
            updateStyle();
            // Unacceptable text typed into an empty field leaves the flag false, so it is cleared
            // here; a field that stands for a value gets its text from restoreText.
            if (m_showsValue)
                restoreText();
            else
                m_lineEdit->clear();
        }
    }
    return QWidget::eventFilter(watched, event);
}
