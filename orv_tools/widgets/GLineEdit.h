#pragma once

#include "GPluggableValidatingLineEdit.h"
#include "GPropertyWidget.h"

// The bindable line edit: shows a string property, writes every acceptable text back and
// announces it. Invalid and initial texts are neither written nor announced.
class GLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT
public:
    explicit GLineEdit(QWidget* parent);

    // noFollow: keep object and name only, so later acceptable texts are still written.
    void bindProperty(QObject* object, const char* propertyName, bool noFollow) override;
    void fitWidthToTexts(const QString& minText, const QString& maxText);
    void fitWidthToLength(int n);

signals:
    void stringValueChanged(QString value);

public slots:
    void revalidate();
    // Validates again even when the text is already shown. Ignored while the edit writes its
    // own property: a model that echoes every write would otherwise recurse without end.
    void updateText(QString newText);

protected slots:
    void slotChanged(const QString& t) override;

private:
    bool m_writing = false;
};
