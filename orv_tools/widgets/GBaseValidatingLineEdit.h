#pragma once

#include "GValidationState.h"

#include <QColor>
#include <QLineEdit>

#include <memory>

enum LineEditValidity { Invalid = 0, Initial = 1, Warning = 2, Valid = 3 };

// A line edit that validates its text on every change, synchronously, and reduces the states
// to one validity. Errors make the text Invalid whatever the ignore lists say; unignored
// information or warnings make it Warning. Only a change of validity repaints and signals,
// except that the first cycle after construction or a new initial text always repaints.
class GBaseValidatingLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString initialText READ initialText WRITE setInitialText)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)
public:
    explicit GBaseValidatingLineEdit(QWidget* parent);
    ~GBaseValidatingLineEdit() override;

    QString initialText() const;
    // Shows the text in grey until a cycle repaints; the same text again changes nothing
    // unless forced.
    void setInitialText(const QString& text, bool force = false);
    QColor errorColor() const;
    // Takes effect at the next repaint.
    void setErrorColor(const QColor& color);

    int validity() const;
    GValidationStateList validationStates() const;
    bool isValid() const;
    bool showsValidationIcon() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;

signals:
    void validChanged(bool validState);
    void validChanged();
    void validReturnPressed();

public slots:
    void reValidate();

protected slots:
    virtual GValidationStateList validate(const QString& text) = 0;
    virtual void slotReturnPressed();
    virtual void slotChanged(const QString& t);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
