#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class GValidateButton;

// One validation message: level 1 information, 2 warning, 3 error (any other level shows no
// icon), an ignore id, the text (may hold links) and owned action buttons. Copies share one
// record, explicitly: a button added or an ignore answer cached through one copy is seen
// through all. The ignore answer is cached once and never reset, so widgets build fresh
// states when they validate again.
class GValidationState
{
public:
    enum Level { InfoLevel = 1, WarningLevel = 2, ErrorLevel = 3 };

    // ignoreTarget: the object whose "ignoredWarnings" property lists the ids ignored in one
    // file; not owned, may be null.
    GValidationState(int level, const QString& id, QObject* ignoreTarget, const QString& message);
    GValidationState(const GValidationState& other);
    GValidationState& operator=(const GValidationState& other);
    virtual ~GValidationState();

    int level() const;
    virtual QString message() const;
    QString id() const;
    QList<GValidateButton*> buttons() const;
    bool hasButtons() const;

    // The state takes the button.
    GValidationState addButton(GValidateButton* button);
    GValidationState withIgnoreGloballyButton();
    // Null target: the state unchanged.
    GValidationState withIgnoreInFileButton(QObject* target);

    // Errors never are.
    bool isIgnored() const;

    static GValidationState error(const QString& message);
    // With "Ignore always" and, when the target is set, "Ignore in file".
    static GValidationState information(const QString& id, QObject* target, const QString& message);
    static GValidationState warning(const QString& id, QObject* target, const QString& message);

private:
    class Record;
    QExplicitlySharedDataPointer<Record> d;
};

using GValidationStateList = QList<GValidationState>;
Q_DECLARE_METATYPE(GValidationStateList)

GValidationStateList errorList(const QString& message);
GValidationStateList informationList(const QString& id, const QString& message);
GValidationStateList warningList(const QString& id, const QString& message);

// Each walks the list in order and stops at the first state that decides.
bool hasNoErrors(const GValidationStateList& states);
bool hasUnignoredWarnings(const GValidationStateList& states);
bool hasUnignoredButtons(const GValidationStateList& states);
// False for an empty list.
bool allUnignored(const GValidationStateList& states);
