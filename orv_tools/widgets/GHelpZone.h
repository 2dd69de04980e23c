#pragma once

#include "GHelpItem.h"

#include <QHash>
#include <QList>
#include <QWidget>

class GHelpBox;
class GHelpItemProvider;
class IProjectIgnoreList;
class QVBoxLayout;

// A stack of help boxes, one per item that applies and is not ignored. Providers publish whole
// lists per category; each publication rebuilds every box, categories sorted by name. The zone
// forwards the boxes' signals and announces ids that became shown or stopped being shown.
class GHelpZone : public QWidget
{
    Q_OBJECT
public:
    // projectIgnoreList may be null and must outlive the zone.
    GHelpZone(QWidget* parent, IProjectIgnoreList* projectIgnoreList);
    ~GHelpZone() override;

    // The zone owns the provider from here on.
    void addProvider(GHelpItemProvider* provider);
    // False when the item is ignored and got no box.
    bool addHelpItem(const GHelpItem& item);
    void clearBoxes();
    void rebuild();
    void updateShownItems(const QHash<QString, int>& shown);

signals:
    void helpItemShown(QString id, int type);
    void helpItemHidden(QString id);
    void helpItemSolutionTriggered(QString id, int index);
    void helpItemDismissed(QString id, QString how);
    void helpItemUrlClicked(QString id, QString url);

private slots:
    void onHelpItemsUpdated(QString category, QList<GHelpItem> items);

private:
    IProjectIgnoreList* projectIgnoreList;
    QVBoxLayout* mainLayout;
    QList<GHelpBox*> boxes;
    QList<GHelpItemProvider*> providers;
    QHash<QString, QList<GHelpItem>> itemsByCategory;
    QHash<QString, int> shownItems;
};
