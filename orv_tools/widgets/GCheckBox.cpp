/*
 * Runs the validators on the check state, shows their result and writes the state to the bound
 * property. User clicks and setValue arrive through stateChanged, while the icon and the global
 * ignore list come in through reValidate; both paths end in updateProperty. Own states and those
 * given to setError are kept apart and joined for display. The icon is a sibling of the box, so
 * moves and resizes have to be passed on to it by hand.
 */
#include "GCheckBox.h"

#include "GGlobalIgnoreList.h"
#include "GPopupIcon.h"

#include <QEvent>
#include <QWheelEvent>

GCheckBox::GCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this](int state) { updateProperty(Qt::CheckState(state)); });
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GCheckBox::reValidate);
    createIcon();
}

// The icon lives in the parent, so it would outlive the box there.
GCheckBox::~GCheckBox()
{
    // The QPointer is already null if the parent deleted the icon first, and deleting null does
    // nothing.
    delete m_popupIcon;
}

void GCheckBox::createIcon()
{
    if (m_popupIcon || !parentWidget())
        return;
    m_popupIcon = new GPopupIcon(parentWidget());
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GCheckBox::reValidate);
    // Shows states that were gathered while there was no parent and so no icon.
    refreshIcon();
}

void GCheckBox::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<bool>(object, propertyName, this, "setValue(bool)", writeOnly);
}

void GCheckBox::bindStringProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<QString>(object, propertyName, this, "setValue(const QString &)", writeOnly);
}

void GCheckBox::setError(const GValidationStateList& list)
{
    m_externalStates = list;
    refreshIcon();
}

void GCheckBox::reValidate()
{
    // Called directly because the state itself has not changed, so stateChanged would not fire. A
    // state that has become acceptable is written to the property here.
    updateProperty(checkState());
}

void GCheckBox::setValue(bool value)
{
    setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::setValue(const QString& value)
{
    setValue(value == QLatin1String("true"));
}

void GCheckBox::updateProperty(Qt::CheckState value)
{
    m_ownStates = runValidators(this, int(value));
    refreshIcon();
    // Own states alone decide: an error set through setError is shown but does not stop the write.
    if (!hasNoErrors(m_ownStates))
        return;
    if (boundObject() && isEnabled())
        writeProperty(value != Qt::Unchecked);
}

bool GCheckBox::event(QEvent* event)
{
    const bool result = QCheckBox::event(event);
    if (event->type() == QEvent::ParentChange)
        createIcon();
    return result;
}

void GCheckBox::moveEvent(QMoveEvent* event)
{
    QCheckBox::moveEvent(event);
    placeIcon();
}

void GCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    placeIcon();
}

void GCheckBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, so a scroll area around the box can use
    // it.
    event->ignore();
}

void GCheckBox::refreshIcon()
{
    if (!m_popupIcon)
        return;
    m_popupIcon->setValidationStates(m_ownStates + m_externalStates);
    placeIcon();
}

void GCheckBox::placeIcon()
{
    if (!m_popupIcon)
        return;
    const QRect r = geometry();
    // geometry() is in the parent's coordinates, as the icon's position is. A box at (10, 20), 100
    // wide and 20 high, puts a 16 pixel high icon at (115, 22).
    m_popupIcon->move(r.x() + r.width() + 5, r.y() + r.height() / 2 - m_popupIcon->height() / 2);
}
