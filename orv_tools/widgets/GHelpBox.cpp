/*
 * Turns one help item into a row of message text, solution buttons and a close button, and carries
 * out what the user clicks. The constructor wires everything, after which the private slots do the
 * work. A click on a solution or a menu entry runs in two steps: a direct connection hides the
 * box, and a queued one acts once the click handler has returned. The three dismissal slots emit
 * their signal first and then pass the id to the project list or to the shared global list, so a
 * receiver still finds both lists as they were.
 */
#include "GHelpBox.h"

#include "DesktopInteraction.h"
#include "GGlobalIgnoreList.h"
#include "GLogStream.h"
#include "GSettings.h"
#include "GSvgIconEngine.h"
#include "HelpMessageSanitizer.h"
#include "IProjectIgnoreList.h"
#include "Metrics.h"
#include "StyleSheets.h"
#include "Theme.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

GHelpBox::GHelpBox(const GHelpItem& helpItem, IProjectIgnoreList* ignoreList, QWidget* parent)
    : QFrame(parent), item(helpItem), projectIgnoreList(ignoreList)
{
    // The lambda captures a copied int, so the style function depends on neither the box nor the
    // constructor's locals.
    const int type = item.type();
    setThemedStyleSheet(this, [type] { return helpBoxStyleSheet(type); });
    mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    // The link colour is fixed here on purpose: the background follows the theme, links do not.
    const QString text = HelpMessageSanitizer::sanitize(item.message())
                             .replace(QStringLiteral("<a "), QStringLiteral("<a style='color: %1' ").arg(helpBoxLinkColor()));
    // The style attribute is inserted after sanitizing, so the sanitizer does not see it. Only
    // anchors written as "<a " with a blank are matched.
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    label->setMinimumWidth(200);
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(12, 12, 12, 12);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    mainLayout->addWidget(label, 0);
    // QLabel's own opening of external links stays off, so a click merely emits the signal and the
    // address has to pass the check in linkActivated() first.
    connect(label, &QLabel::linkActivated, this, &GHelpBox::linkActivated);

    const QList<GHelpItem::Solution> solutions = item.solutions();
    if (!solutions.isEmpty()) {
        auto* column = new QVBoxLayout;
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(6);
        mainLayout->addLayout(column, 0);
        for (int i = 0; i < solutions.size(); ++i) {
            auto* button = new QPushButton(solutions.at(i).text(), this);
            button->setFocusPolicy(Qt::NoFocus);
            column->addWidget(button);
            // The list index doubles as the button's group id and comes back through idClicked:
            // the second button reports 1, which picks solutions().at(1).
            solutionButtons.addButton(button, i);
        }
        column->addStretch(100);
        // The box disappears at once; the solution runs when control is back in the event loop.
        connect(&solutionButtons, &QButtonGroup::idClicked, this, &GHelpBox::hide);
        // If the box is destroyed before the queued call is delivered, Qt drops the call and the
        // solution does not run.
        connect(&solutionButtons, &QButtonGroup::idClicked, this, &GHelpBox::solutionButtonClicked, Qt::QueuedConnection);
    }

    if (type != GHelpItem::Error) {
        auto* close = new QPushButton(svgIcon(QStringLiteral(":orv_icons/small/clear.svg")), QString(), this);
        close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; } "
                                            "QPushButton:hover { border: none; background: rgba(0,0,0,0.1); }"));
        connect(close, &QPushButton::clicked, this, &GHelpBox::closeClicked);
        close->setFixedSize(22, 22);
        close->setFocusPolicy(Qt::NoFocus);
        mainLayout->addWidget(close, 0, Qt::AlignTop);
    }

    // GHelpZone builds a new box for the same item at every rebuild. Without the mark set here, a
    // rebuild could report the same item as displayed again.
    GSettings settings;
    if (settings.isHelpItemNew(item.id())) {
        Metrics::trackEvent(QStringLiteral("help item displayed"), {{QStringLiteral("id"), item.id()}});
        settings.markHelpItemDisplayed(item.id());
    }
}

GHelpBox::~GHelpBox() = default;

void GHelpBox::ignoreInProject()
{
    emit dismissed(item.id(), QStringLiteral("project"));
    if (projectIgnoreList)
        projectIgnoreList->ignore(item.id());
}

void GHelpBox::ignoreGlobally()
{
    emit dismissed(item.id(), QStringLiteral("global"));
    GGlobalIgnoreList::instance()->ignoreGlobally(item.id());
}

void GHelpBox::remindMeLater()
{
    emit dismissed(item.id(), QStringLiteral("later"));
    GGlobalIgnoreList::instance()->remindMeLater(item.id());
}

// The solution is copied to the stack before the signal goes out, so trigger() needs nothing from
// the box once the receivers have run.
void GHelpBox::solutionButtonClicked(int id)
{
    const GHelpItem::Solution solution = item.solutions().at(id);
    emit solutionTriggered(item.id(), id);
    solution.trigger();
}

void GHelpBox::addMenuEntry(QMenu* menu, const QString& text, void (GHelpBox::*slot)())
{
    QAction* action = menu->addAction(text);
    connect(action, &QAction::triggered, this, &GHelpBox::hide);
    connect(action, &QAction::triggered, this, slot, Qt::QueuedConnection);
}

// Where only one outcome is possible, the box hides and ignores the item at once; a choice between
// project and global falls back to this when there is no project list. Where two are possible, a
// menu opens and the box stays visible until an entry is picked, so closing the menu without a
// choice changes nothing. An action number outside the enum does nothing.
void GHelpBox::closeClicked()
{
    const int action = item.ignoreAction();
    if (action == GHelpItem::IgnoreGlobally || (action == GHelpItem::IgnoreGloballyOrInProject && !projectIgnoreList)) {
        hide();
        ignoreGlobally();
        return;
    }
    if (action != GHelpItem::IgnoreGloballyOrInProject && action != GHelpItem::IgnoreGloballyOrRemindMeLater)
        return;
    // popup() returns at once, unlike exec(), so the menu has to outlive this call: it lives on
    // the heap and deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (action == GHelpItem::IgnoreGloballyOrInProject) {
        addMenuEntry(menu, tr("Ignore in project"), &GHelpBox::ignoreInProject);
        addMenuEntry(menu, tr("Ignore always"), &GHelpBox::ignoreGlobally);
    } else {
        addMenuEntry(menu, tr("Remind me later"), &GHelpBox::remindMeLater);
        addMenuEntry(menu, tr("Don't show again"), &GHelpBox::ignoreGlobally);
    }
    menu->popup(QCursor::pos());
}

void GHelpBox::linkActivated(const QString& url)
{
    // Messages come from outside: no file, script or custom-scheme link may open from here.
    if (!HelpMessageSanitizer::isWebLink(url)) {
        gWarning() << "Ignored link" << url;
        return;
    }
    // Receivers get the address in full; only the usage event below carries the shortened form,
    // where "page?user=7#top" becomes "page".
    emit urlClicked(item.id(), url);
    const QUrl parsed(url, QUrl::TolerantMode);
    // Query, fragment and user info may carry personal data; the statistics need only the address.
    const QString reported = parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    Metrics::trackEvent(QStringLiteral("help item url clicked"), {{QStringLiteral("id"), item.id()}, {QStringLiteral("url"), reported}});
    DesktopInteraction::openUrl(parsed);
}
