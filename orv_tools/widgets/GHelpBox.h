#pragma once

#include "GHelpItem.h"

#include <QButtonGroup>
#include <QFrame>

class IProjectIgnoreList;
class QHBoxLayout;
class QMenu;

// A framed strip showing one help item: the message with its links, a button per solution and,
// unless the item is an error, a close button that dismisses it by the item's ignore action.
// Every signal carries the item's id first and is emitted before any ignore list changes.
// The box only hides itself; its owner deletes it.
class GHelpBox : public QFrame
{
    Q_OBJECT
public:
    // projectIgnoreList may be null and must outlive the box.
    GHelpBox(const GHelpItem& item, IProjectIgnoreList* projectIgnoreList, QWidget* parent);
    ~GHelpBox() override;

signals:
    void solutionTriggered(QString id, int index);
    // how: "global", "project" or "later".
    void dismissed(QString id, QString how);
    void urlClicked(QString id, QString url);

private slots:
    void ignoreInProject();
    void ignoreGlobally();
    void remindMeLater();
    void solutionButtonClicked(int id);
    void closeClicked();
    // Only web links open; the usage event names the address without query and fragment.
    void linkActivated(const QString& url);

private:
    void addMenuEntry(QMenu* menu, const QString& text, void (GHelpBox::*slot)());

    GHelpItem item;
    IProjectIgnoreList* projectIgnoreList;
    QButtonGroup solutionButtons;
    QHBoxLayout* mainLayout;
};
