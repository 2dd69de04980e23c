/*
 * Keeps the latest list of each category and turns them all into one column of boxes. A provider's
 * signal stores its list and starts a full rebuild, which drops the old boxes, skips ignored ids
 * and collects what is shown. That result is compared with the previous one, so only differences
 * are announced. A dismissal by itself just hides its box; the list of boxes and the shown ids
 * change with the next rebuild.
 */
#include "GHelpZone.h"

#include "GGlobalIgnoreList.h"
#include "GHelpBox.h"
#include "GHelpItemProvider.h"
#include "IProjectIgnoreList.h"

#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

GHelpZone::GHelpZone(QWidget* parent, IProjectIgnoreList* ignoreList) : QWidget(parent), projectIgnoreList(ignoreList)
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
}

// The list holds plain pointers, so nobody else may delete a provider once it has been added.
GHelpZone::~GHelpZone()
{
    for (GHelpItemProvider* provider : std::as_const(providers))
        delete provider;
}

void GHelpZone::addProvider(GHelpItemProvider* provider)
{
    connect(provider, &GHelpItemProvider::updateHelpItems, this, &GHelpZone::onHelpItemsUpdated);
    providers.append(provider);
}

// A box added by a direct call is in neither itemsByCategory nor shownItems, so the next rebuild
// removes it without announcing it as hidden.
bool GHelpZone::addHelpItem(const GHelpItem& item)
{
    if (GGlobalIgnoreList::instance()->isIgnored(item.id()))
        return false;
    if (projectIgnoreList && projectIgnoreList->isIgnored(item.id()))
        return false;
    auto* box = new GHelpBox(item, projectIgnoreList, this);
    mainLayout->addWidget(box);
    boxes.append(box);
    connect(box, &GHelpBox::solutionTriggered, this, &GHelpZone::helpItemSolutionTriggered);
    connect(box, &GHelpBox::dismissed, this, &GHelpZone::helpItemDismissed);
    connect(box, &GHelpBox::urlClicked, this, &GHelpZone::helpItemUrlClicked);
    return true;
}

void GHelpZone::clearBoxes()
{
    // A receiver of a box's own signal may republish, and so rebuild, while that box is still
    // inside its slot: boxes leave the layout now and are deleted from the event loop.
    for (GHelpBox* box : std::as_const(boxes)) {
        mainLayout->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    boxes.clear();
}

void GHelpZone::rebuild()
{
    setUpdatesEnabled(false);
    clearBoxes();
    // QHash returns its keys in no fixed order; without sorting, boxes could change places from
    // one rebuild to the next.
    QStringList categories = itemsByCategory.keys();
    std::sort(categories.begin(), categories.end());
    // An id published in two categories gets two boxes but one entry here, with the type of the
    // later one: Warning in "a" and Error in "b" leaves Error.
    QHash<QString, int> shown;
    for (const QString& category : std::as_const(categories)) {
        for (const GHelpItem& item : itemsByCategory.value(category)) {
            if (addHelpItem(item))
                shown.insert(item.id(), item.type());
        }
    }
    setUpdatesEnabled(true);
    updateShownItems(shown);
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->invalidate();
}

void GHelpZone::updateShownItems(const QHash<QString, int>& shown)
{
    // Receivers may publish again: the table is up to date before anyone hears of it.
    const QHash<QString, int> previous = shownItems;
    // If a and b were shown and now b and c are, this emits hidden for a, then shown for c.
    // Nothing is emitted for b, even if its type changed.
    shownItems = shown;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!shown.contains(it.key()))
            emit helpItemHidden(it.key());
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!previous.contains(it.key()))
            emit helpItemShown(it.key(), it.value());
    }
}

void GHelpZone::onHelpItemsUpdated(QString category, QList<GHelpItem> items)
{
    itemsByCategory.insert(category, items);
    rebuild();
}
