#pragma once

#include "GPluggableValidatingLineEdit.h"
#include "GPropertyWidget.h"

#include <QRegularExpression>

// A line edit for hexadecimal values (keys, identifiers). An empty field is acceptable; the
// value passed on is trimmed and lower case while the field keeps what was typed.
class GHexLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GHexLineEdit(QWidget* parent);

    // Equal bounds ask for exactly that many characters. Judged at the next cycle.
    void setMinLength(int length);
    void setMaxLength(int length);
    QString value() const;

    void bindProperty(QObject* object, const char* propertyName, bool writeOnly) override;

signals:
    void stringValueChanged(QString value);

public slots:
    // Ignored while the edit writes its own property, so the echo keeps the typed text.
    void setValue(QString value);

protected slots:
    GValidationStateList validate(const QString& text) override;
    void slotChanged(const QString& t) override;

private:
    QRegularExpression m_hexPattern{QStringLiteral("^[0-9a-fA-F]+$")};
    bool m_updating = false;
    int m_minLength = 1;
    int m_maxLength = 100000;
};
