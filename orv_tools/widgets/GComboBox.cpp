/*
 * Turns changes of index or text into a validation, a refreshed display and, without an error, a
 * notification. Results of validation and states set from outside are stored in two lists, which
 * refreshValidationDisplay joins to set the colour, the text margin and the icon. Derived classes
 * hook in through validate, notifyValueChanged and indexChanged. The multi state must be ended
 * before validating, since it lets empty text pass.
 */
#include "GComboBox.h"

#include "GGlobalIgnoreList.h"
#include "GPopupIcon.h"

#include <QLineEdit>
#include <QWheelEvent>

GComboBox::GComboBox(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The slot is virtual, so an override in a derived class receives the signal without a
    // connection of its own.
    connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(indexChanged(int)));
    connect(this, SIGNAL(editTextChanged(QString)), this, SLOT(textEdited(QString)));
    m_normalPalette = palette();
    m_invalidPalette = m_normalPalette;
    m_invalidPalette.setColor(QPalette::Text, Qt::red);
    m_popupIcon = new GPopupIcon(this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GComboBox::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GComboBox::reValidate);
    updateTextMargins();
    positionIcon();
}

void GComboBox::setError(const GValidationStateList& states)
{
    m_externalStates = states;
    refreshValidationDisplay();
}

void GComboBox::setError(const QString& message)
{
    m_externalStates = message.isNull() ? GValidationStateList() : errorList(message);
    refreshValidationDisplay();
}

void GComboBox::setValidationResult(const GValidationStateList& states)
{
    // Stored in the same list as the box's own result, so it decides about notifying too, and the
    // next validation replaces it.
    m_validationStates = states;
    refreshValidationDisplay();
}

void GComboBox::setAllowEmpty(bool allow)
{
    // Takes effect with the next validation; the states on display stay until then.
    m_allowEmpty = allow;
}

void GComboBox::setNotificationsSuppressed(bool suppressed)
{
    m_notificationsSuppressed = suppressed;
}

void GComboBox::indexChanged(int)
{
    setMultiState(false);
    doValidate(currentText());
    notifyIfValid();
}

void GComboBox::reValidate()
{
    // Refreshes the states but notifies nothing, even when the text has become valid.
    doValidate(currentText());
}

void GComboBox::setMultiState(bool isMulti, const QString& placeholderText)
{
    m_multi = isMulti;
    // Leaving the multi state with the default argument also clears the placeholder. A box that is
    // not editable has no line edit.
    if (lineEdit())
        lineEdit()->setPlaceholderText(placeholderText);
    if (!isMulti)
        return;
    // clearEditText emits editTextChanged, and textEdited would at once end the multi state set
    // above; the flag makes it return early.
    m_clearing = true;
    clearEditText();
    m_externalStates.clear();
    refreshValidationDisplay();
    m_validationStates.clear();
    refreshValidationDisplay();
    m_clearing = false;
}

void GComboBox::textEdited(const QString& string)
{
    if (m_clearing)
        return;
    setMultiState(false);
    doValidate(string);
    notifyIfValid();
}

void GComboBox::validateAndNotify(const QString& string)
{
    // Unlike textEdited, this leaves the multi state as it is, so empty text passes while that
    // state lasts.
    doValidate(string);
    notifyIfValid();
}

void GComboBox::doValidate(const QString& text)
{
    m_validationStates = validate(text);
    refreshValidationDisplay();
}

GValidationStateList GComboBox::validate(const QString& text)
{
    // Blanks count as empty: "  " gives the error unless empty text is allowed or the box is in
    // the multi state.
    if (text.trimmed().isEmpty() && !m_allowEmpty && !m_multi)
        return errorList(tr("Value must not be empty"));
    return {};
}

void GComboBox::notifyValueChanged()
{
    emit valueChanged();
}

void GComboBox::notifyIfValid()
{
    // States from setError are not looked at, so an outside error is displayed without holding
    // back the value.
    if (hasNoErrors(m_validationStates) && !m_notificationsSuppressed)
        notifyValueChanged();
}

void GComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    positionIcon();
}

void GComboBox::refreshValidationDisplay()
{
    const GValidationStateList shown = m_externalStates + m_validationStates;
    // Stricter than the test in notifyIfValid: a state that hasNoErrors lets pass still makes the
    // box invalid. It has to be set before the palette and the margins, which depend on it.
    m_valid = shown.isEmpty();
    if (lineEdit())
        lineEdit()->setPalette(m_valid ? m_normalPalette : m_invalidPalette);
    m_popupIcon->setValidationStates(shown);
    updateTextMargins();
    positionIcon();
}

void GComboBox::updateTextMargins()
{
    if (!lineEdit())
        return;
    QMargins margins = lineEdit()->textMargins();
    // Keeps the text from running under the icon while states are shown.
    margins.setRight(m_valid ? 0 : 24);
    lineEdit()->setTextMargins(margins);
}

void GComboBox::positionIcon()
{
    const int side = std::max(8, height() / 2);
    // An icon with a fixed size keeps it; otherwise it becomes a square of half the box height, at
    // least 8. A box 30 high gives 15, one 12 high gives 8.
    const bool fixed = m_popupIcon->minimumSize() == m_popupIcon->maximumSize();
    const int w = fixed ? m_popupIcon->width() : side;
    const int h = fixed ? m_popupIcon->height() : side;
    if (QLineEdit* edit = lineEdit()) {
        // The icon is a child of the combo box, so the edit's origin is mapped there first. With
        // the edit at x 3, 100 wide, and an icon 15 wide, the icon starts at 86.
        const QPoint p = edit->mapTo(this, QPoint(0, 0));
        m_popupIcon->setGeometry(p.x() + edit->rect().width() - w - 2, p.y() + edit->height() / 2 - h / 2, w, h);
    } else {
        m_popupIcon->setGeometry(width() - 40, height() / 2 - h / 2, w, h);
    }
}
