/*
 * Joins two integer boxes into one QSize editor with validation and an optional bound property. A
 * change in either box reaches coordinateChanged, which runs the QSize validators, writes the
 * property and emits sizeChanged, while checkDimension judges each side alone. setValue raises
 * m_updating to silence that path until both boxes agree, then calls validate to refresh the error
 * display. An empty side is -1 throughout.
 */
#include "GSizeWidget.h"

#include "GGlobalIgnoreList.h"
#include "GIntComboBox.h"
#include "GPopupIcon.h"

#include <QHBoxLayout>
#include <QLabel>

GSizeWidget::GSizeWidget(QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout;
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);

    auto makeBox = [this] {
        auto* box = new GIntComboBox(this);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->setMinimumWidth(65);
        return box;
    };
    m_widthBox = makeBox();
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the whole widget lands in the width box.
    setFocusProxy(m_widthBox);
    m_layout->addWidget(m_widthBox, 100);
    m_layout->addStretch(0);
    m_timesLabel = new QLabel(QStringLiteral("<span>&times;</span>"), this);
    m_timesLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(m_timesLabel);
    m_heightBox = makeBox();
    m_layout->addWidget(m_heightBox, 100);

    m_popupIcon = new GPopupIcon(this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GSizeWidget::reValidate);
    m_layout->addWidget(m_popupIcon);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GSizeWidget::reValidate);

    for (GIntComboBox* box : {m_widthBox, m_heightBox}) {
        // The blank entry carries -1, the value checkDimension treats as empty; ten sizes follow,
        // 32, 64 and so on up to 16384.
        box->addItem(QString(), -1);
        for (int side = 32; side <= 16384; side *= 2)
            box->addItem(QString::number(side), side);
        box->addValidator(this, &GSizeWidget::checkDimension);
        connect(box, SIGNAL(valueChanged(int)), this, SLOT(coordinateChanged()));
    }
}

// In square mode the width is used twice, so 256 gives 256 x 256 whatever the hidden height box
// holds.
QSize GSizeWidget::value() const
{
    return QSize(m_widthBox->value(), m_squared ? m_widthBox->value() : m_heightBox->value());
}

void GSizeWidget::bindProperty(QObject* object, const char* propertyName, bool writeOnly)
{
    bindToSlot<QSize>(object, propertyName, this, "setValue(QSize)", writeOnly);
}

// An empty list means the side passes. 0 and negative values fail, except -1 while empty sides are
// allowed.
GValidationStateList GSizeWidget::checkDimension(QObject*, int value)
{
    const bool passes = value == -1 ? m_allowEmpty : value > 0;
    return passes ? GValidationStateList() : errorList(tr("Size must be a positive integer value"));
}

void GSizeWidget::setValue(QSize p)
{
    // Without the flag, going from 64 x 64 to 128 x 256 would announce and write 128 x 64 in
    // between.
    m_updating = true;
    if (m_widthBox->value() != p.width())
        m_widthBox->setValue(p.width());
    if (m_heightBox->value() != p.height())
        m_heightBox->setValue(p.height());
    m_updating = false;
    // coordinateChanged returned early for both boxes, so the validators have to run here.
    validate();
}

void GSizeWidget::coordinateChanged()
{
    if (m_updating)
        return;
    QSize size(-1, -1);
    // A hidden height box cannot block a square size. When a side fails, the popup icon keeps its
    // earlier states and nothing is written, but listeners still receive -1 x -1.
    if (m_widthBox->isValid() && (m_heightBox->isValid() || m_squared)) {
        size = value();
        m_popupIcon->setValidationStates(runValidators(this, size));
        if (boundObject())
            writeProperty(size);
    }
    emit sizeChanged(size);
}

void GSizeWidget::setError(const GValidationStateList& error)
{
    m_popupIcon->setValidationStates(error);
}

void GSizeWidget::setError(const QString& message)
{
    setError(errorList(message));
}

void GSizeWidget::setWidthError(const GValidationStateList& error)
{
    m_widthBox->setError(error);
}

void GSizeWidget::setHeightError(const GValidationStateList& error)
{
    m_heightBox->setError(error);
}

void GSizeWidget::setWidthEnabled(bool enabled)
{
    m_widthBox->setEnabled(enabled);
}

void GSizeWidget::setHeightEnabled(bool enabled)
{
    m_heightBox->setEnabled(enabled);
}

void GSizeWidget::setWidthVisible(bool visible)
{
    m_widthBox->setVisible(visible);
    m_timesLabel->setVisible(visible);
}

void GSizeWidget::setHeightVisible(bool visible)
{
    m_heightBox->setVisible(visible);
    m_timesLabel->setVisible(visible);
}

void GSizeWidget::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
    m_widthBox->setAllowEmpty(allow, -1);
    m_heightBox->setAllowEmpty(allow, -1);
    // A box already showing -1 may change its verdict when the rule changes.
    validate();
}

// Unlike setValue, this and setWidth leave m_updating alone, so a change is announced and written
// as if the user had made it.
void GSizeWidget::setHeight(int value)
{
    m_heightBox->setValue(value);
}

void GSizeWidget::setWidth(int value)
{
    m_widthBox->setValue(value);
}

void GSizeWidget::validate()
{
    m_widthBox->reValidate();
    m_heightBox->reValidate();
    m_popupIcon->setValidationStates(runValidators(this, value()));
}

void GSizeWidget::setSquared(bool squared)
{
    // Set before the height is copied, so a coordinateChanged caused by the copy already reads a
    // square size. 512 x 128 becomes 512 x 512, and leaving square mode does not bring 128 back.
    m_squared = squared;
    m_timesLabel->setVisible(!squared);
    m_heightBox->setVisible(!squared);
    if (squared)
        m_heightBox->setValue(m_widthBox->value());
}

void GSizeWidget::reValidate()
{
    validate();
}
