/*
 * Places a picture beside an initially empty column, which the caller fills through
 * contentLayout().
 */
#include "FeedbackPage.h"

#include <GSvgPixmap.h>
#include <Theme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FeedbackPage::FeedbackPage(QWidget* parent, const QString& iconName) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(GSvgPixmap(QStringLiteral(":/orv_tools/feedback/%1").arg(iconName), QSize(115, 290)));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    layout->addWidget(icon);
    // Created without a parent; addLayout() makes it a child of the row, which then owns it.
    m_contentLayout = new QVBoxLayout;
    layout->addLayout(m_contentLayout);
    // Set on the page, the border rule reaches text edits added later.
    setThemedStyleSheet(this, [] { return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }"); });
}

FeedbackPage::~FeedbackPage() = default;
