/*
 * Puts a message, a list and a row of buttons into one dialog that the caller fills before running
 * it. Each added line goes into the list and then enlarges the dialog through a running content
 * size. Each button carries an id chosen by the caller, and the button group hands the id of the
 * clicked one on as the dialog's result.
 */
#include "GListDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

GListDialog::GListDialog(QWidget* parent, const QString& title, const QString& text) : QDialog(parent)
{
    setObjectName(QStringLiteral("GListDialog"));
    resize(419, 225);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(10);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("mLabel"));
    inner->addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("mList"));
    inner->addWidget(m_list);
    outer->addLayout(inner);
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setObjectName(QStringLiteral("mButtonLayout"));
    // The expanding spacer comes first, so buttons added later are pushed to the far end, in the
    // order they were added.
    m_buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(m_buttonLayout);

    setWindowTitle(title);
    m_label->setText(text);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(&m_buttonGroup, &QButtonGroup::idClicked, this, &GListDialog::buttonClicked);
}

void GListDialog::addButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    m_buttonGroup.addButton(button, id);
    m_buttonLayout->addWidget(button);
}

void GListDialog::addItem(const QIcon& icon, const QString& text)
{
    m_list->addItem(new QListWidgetItem(icon, text));
    fitToContent(text);
}

void GListDialog::addItem(const QString& text)
{
    m_list->addItem(text);
    fitToContent(text);
}

void GListDialog::buttonClicked(int id)
{
    done(id);
}

void GListDialog::fitToContent(const QString& text)
{
    const QFontMetrics metrics(m_list->font());
    // A default QSize is -1 x -1: with a font height of 16 and a text 100 wide, the first line
    // gives 140 x 18, and wanted becomes 200 x 168.
    m_contentSize.setHeight(m_contentSize.height() + metrics.height() + 3);
    m_contentSize.setWidth(std::max(m_contentSize.width(), metrics.horizontalAdvance(text) + 40));
    QSize wanted = m_contentSize + QSize(60, 150);
    const QWidget* active = QApplication::activeWindow();
    wanted = wanted.boundedTo(active ? active->size() : QSize(640, 480));
    resize(wanted);
}
