/*
 * Runs each text change through the subclass's validate() and reduces the resulting states to one
 * validity that drives the text colour and the signals. The path is setText or typing, then
 * textChanged, then slotChanged, all synchronous. The private struct remembers the last validity,
 * so an unchanged result stays silent unless refreshPending forces one repaint.
 */
#include "GBaseValidatingLineEdit.h"

struct GBaseValidatingLineEdit::Private
{
    QColor normalColor;
    QColor errorColor = Qt::red;
    int validity = Initial;
    GValidationStateList states;
    QString initialText;
    bool refreshPending = true;
};

GBaseValidatingLineEdit::GBaseValidatingLineEdit(QWidget* parent) : QLineEdit(parent), d(std::make_unique<Private>())
{
    d->normalColor = palette().color(QPalette::Active, QPalette::Text);
    connect(this, SIGNAL(textChanged(QString)), this, SLOT(slotChanged(QString)));
}

GBaseValidatingLineEdit::~GBaseValidatingLineEdit() = default;

QString GBaseValidatingLineEdit::initialText() const
{
    return d->initialText;
}

void GBaseValidatingLineEdit::setInitialText(const QString& text, bool force)
{
    if (text == d->initialText && !force)
        return;
    d->initialText = text;
    // Both fields must be set before setText, which runs slotChanged synchronously: the text then
    // compares equal to the initial text and yields Initial.
    d->refreshPending = true;
    setText(text);
    // Comes last because the cycle started by setText paints the normal colour. If the text was
    // already the same, no cycle runs and the pending refresh waits for the next one.
    setTextColor(Qt::gray);
}

QColor GBaseValidatingLineEdit::errorColor() const
{
    return d->errorColor;
}

void GBaseValidatingLineEdit::setErrorColor(const QColor& color)
{
    d->errorColor = color;
}

int GBaseValidatingLineEdit::validity() const
{
    return d->validity;
}

GValidationStateList GBaseValidatingLineEdit::validationStates() const
{
    return d->states;
}

bool GBaseValidatingLineEdit::isValid() const
{
    return d->validity == Warning || d->validity == Valid;
}

bool GBaseValidatingLineEdit::showsValidationIcon() const
{
    return d->validity == Invalid || d->validity == Warning;
}

void GBaseValidatingLineEdit::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(QPalette::Active, QPalette::Text, QBrush(color));
    setPalette(p);
}

QColor GBaseValidatingLineEdit::textColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void GBaseValidatingLineEdit::reValidate()
{
    slotChanged(text());
}

void GBaseValidatingLineEdit::slotReturnPressed()
{
    if (isValid())
        emit validReturnPressed();
}

void GBaseValidatingLineEdit::slotChanged(const QString& t)
{
    // An empty initial text never counts as Initial, so an empty field is then judged by its
    // states.
    const bool initial = !d->initialText.isEmpty() && t == d->initialText;
    // Stored before the early return, so validationStates() is current even when the validity
    // stays the same.
    d->states = validate(t);
    int validity = Valid;
    if (initial)
        validity = Initial;
    else if (!hasNoErrors(d->states))
        validity = Invalid;
    else if (hasUnignoredWarnings(d->states))
        validity = Warning;
    const bool changed = validity != d->validity;
    if (!changed && !d->refreshPending)
        return;
    d->validity = validity;
    d->refreshPending = false;
    setTextColor(validity == Invalid ? d->errorColor : d->normalColor);
    if (changed) {
        // The flag is true for Valid alone: going from Valid to Warning sends false, although
        // isValid() still accepts Warning.
        emit validChanged(validity == Valid);
        emit validChanged();
    }
}
