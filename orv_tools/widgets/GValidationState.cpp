/*
 * Implements a validation message as a handle to a reference-counted Record, plus helpers that
 * question whole lists. The static factories build a state and attach its ignore buttons by
 * chained calls, each of which returns another handle to the same Record. isIgnored asks the
 * file's object first and the global list second, then keeps the answer in the Record.
 */
#include "GValidationState.h"

#include "GGlobalIgnoreList.h"
#include "GValidateButton.h"
#include "GValidateButtonIgnoreFile.h"
#include "GValidateButtonIgnoreGlobal.h"

#include <QPointer>
#include <QSharedData>
#include <QVariant>

namespace {

// Runs during static initialisation, so the list type is known by name, as queued connections
// need.
const int metaTypeId = qRegisterMetaType<GValidationStateList>("GValidationStateList");

// Three values, because "not asked yet" must differ from a negative answer.
enum CachedIgnore { NotAsked = 0, Ignored = 1, NotIgnored = 2 };

} // namespace

// Lives until the last copy of the state goes; only then are the buttons released.
class GValidationState::Record : public QSharedData
{
public:
    Record(int level, const QString& id, QObject* target, const QString& message)
        : level(level), message(message), id(id), ignoreTarget(target)
    {
    }
    ~Record()
    {
        // Later, not now: a button whose action is running may be what dropped the state.
        for (GValidateButton* button : std::as_const(buttons))
            button->deleteLater();
    }

    int level;
    QString message;
    QString id;
    QList<GValidateButton*> buttons;
    // Becomes null when the object is destroyed, after which only the global list is asked.
    QPointer<QObject> ignoreTarget;
    mutable int cachedIgnore = NotAsked;
};

GValidationState::GValidationState(int level, const QString& id, QObject* ignoreTarget, const QString& message)
    : d(new Record(level, id, ignoreTarget, message))
{
}

// Defaulted here because copying and releasing the pointer need the complete Record.
GValidationState::GValidationState(const GValidationState& other) = default;
GValidationState& GValidationState::operator=(const GValidationState& other) = default;
GValidationState::~GValidationState() = default;

int GValidationState::level() const
{
    return d->level;
}

QString GValidationState::message() const
{
    return d->message;
}

QString GValidationState::id() const
{
    return d->id;
}

QList<GValidateButton*> GValidationState::buttons() const
{
    return d->buttons;
}

bool GValidationState::hasButtons() const
{
    return !d->buttons.isEmpty();
}

GValidationState GValidationState::addButton(GValidateButton* button)
{
    // There is no detach, so a button added through a temporary in a chain reaches the state that
    // is finally returned.
    d->buttons.append(button);
    return *this;
}

GValidationState GValidationState::withIgnoreGloballyButton()
{
    return addButton(new GValidateButtonIgnoreGlobal(d->id));
}

GValidationState GValidationState::withIgnoreInFileButton(QObject* target)
{
    if (!target)
        return *this;
    return addButton(new GValidateButtonIgnoreFile(target, d->id));
}

bool GValidationState::isIgnored() const
{
    // Comes before the cache and both lists, so an error is never looked up by its id.
    if (d->level == ErrorLevel)
        return false;
    if (d->cachedIgnore != NotAsked)
        return d->cachedIgnore == Ignored;
    // A hit here settles the answer without asking the global list; a miss is not cached until
    // that list has answered too.
    if (d->ignoreTarget && d->ignoreTarget->property("ignoredWarnings").toStringList().contains(d->id)) {
        d->cachedIgnore = Ignored;
        return true;
    }
    d->cachedIgnore = GGlobalIgnoreList::instance()->isIgnored(d->id) ? Ignored : NotIgnored;
    return d->cachedIgnore == Ignored;
}

GValidationState GValidationState::error(const QString& message)
{
    // No id and no ignore buttons, since an error cannot be ignored.
    return GValidationState(ErrorLevel, QString(), nullptr, message);
}

GValidationState GValidationState::information(const QString& id, QObject* target, const QString& message)
{
    return GValidationState(InfoLevel, id, target, message).withIgnoreGloballyButton().withIgnoreInFileButton(target);
}

GValidationState GValidationState::warning(const QString& id, QObject* target, const QString& message)
{
    return GValidationState(WarningLevel, id, target, message).withIgnoreGloballyButton().withIgnoreInFileButton(target);
}

GValidationStateList errorList(const QString& message)
{
    return {GValidationState::error(message)};
}

GValidationStateList informationList(const QString& id, const QString& message)
{
    // The null target leaves "Ignore always" as the only button and the global list as the only
    // one consulted.
    return {GValidationState::information(id, nullptr, message)};
}

GValidationStateList warningList(const QString& id, const QString& message)
{
    return {GValidationState::warning(id, nullptr, message)};
}

bool hasNoErrors(const GValidationStateList& states)
{
    // True for an empty list.
    return std::none_of(states.begin(), states.end(), [](const GValidationState& s) { return s.level() == GValidationState::ErrorLevel; });
}

bool hasUnignoredWarnings(const GValidationStateList& states)
{
    return std::any_of(states.begin(), states.end(), [](const GValidationState& s) {
        // Errors and unknown levels do not count. The level is tested first, so they never trigger
        // an ignore lookup.
        return (s.level() == GValidationState::InfoLevel || s.level() == GValidationState::WarningLevel) && !s.isIgnored();
    });
}

bool hasUnignoredButtons(const GValidationStateList& states)
{
    // An error that carries a button counts, because it is never ignored.
    return std::any_of(states.begin(), states.end(), [](const GValidationState& s) { return s.hasButtons() && !s.isIgnored(); });
}

bool allUnignored(const GValidationStateList& states)
{
    // none_of is true for an empty list, hence the separate test.
    return !states.isEmpty() && std::none_of(states.begin(), states.end(), [](const GValidationState& s) { return s.isIgnored(); });
}
