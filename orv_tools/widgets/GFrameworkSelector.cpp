/*
 * Shows frameworks in a list fed by a chain of models: an item model holds headers and entries, a
 * filter proxy narrows them, and the view and the selection model work on the proxy. Indexes from
 * the view or the selection are therefore proxy indexes and must be mapped before they are used on
 * the item model. Selection changes drive the OK button, and both OK and a double click end in
 * choose, which stores the identifier and accepts the dialog. Typing in the search field clears
 * the selection; finishing the search selects the first row left.
 */
#include "GFrameworkSelector.h"

#include "DesktopInteraction.h"
#include "FrameworkEntry.h"
#include "GApplicationAddons.h"
#include "GFrameworkListRenderDelegate.h"
#include "GLogStream.h"
#include "GTextButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Holds the text the filter compares. Rows without it, such as headers and the popular and generic
// entries, vanish as soon as a search text is set.
const int searchRole = Qt::UserRole + 1;

} // namespace

GFrameworkSelector::GFrameworkSelector(QWidget* parent, const QList<FrameworkEntry*>& popular,
                                       const QList<FrameworkEntry*>& generic, const QList<FrameworkEntry*>& all,
                                       const QString& currentFramework)
    : QDialog(parent, Qt::Sheet), m_currentFramework(currentFramework), m_filterModel(new QSortFilterProxyModel),
      m_itemModel(new QStandardItemModel), m_selectionModel(nullptr)
{
    // Creates the widgets that the rest of the constructor configures and connects, so it has to
    // come first.
    buildForm();
    setWindowModality(Qt::WindowModal);
    m_applyDefaultsCheckbox->setVisible(!m_currentFramework.isEmpty());
    if (!m_currentFramework.isEmpty())
        m_okButton->setText(tr("Convert"));
    m_filterLineEdit->setFocus();
    m_createExporterLabel->setText(tr("Create your own data format..."));
    m_createExporterLabel->setLinkStyle();
    connect(m_createExporterLabel, &GTextButton::clicked, this, &GFrameworkSelector::createExporterClicked);
    connect(m_okButton, &QPushButton::clicked, this, &GFrameworkSelector::createButtonClicked);

    m_filterModel->setSourceModel(m_itemModel);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setFilterRole(searchRole);
    // Must exist before addEntries, which selects the current framework through it. It is built on
    // the proxy because a view rejects a selection model that belongs to a different model.
    m_selectionModel = new QItemSelectionModel(m_filterModel);
    m_frameworkList->setModel(m_filterModel);
    m_frameworkList->setSelectionModel(m_selectionModel);
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, &GFrameworkSelector::frameworkSelectionChanged);
    connect(m_frameworkList, &QListView::doubleClicked, this, &GFrameworkSelector::frameworkDoubleClicked);
    connect(m_filterLineEdit, &QLineEdit::textEdited, this, &GFrameworkSelector::setFilter);
    connect(m_filterLineEdit, &QLineEdit::editingFinished, this, &GFrameworkSelector::filterFinished);
    // The Down key leaves the search field for the list. Qt::WidgetShortcut limits this to the
    // time when the field itself has focus.
    auto* down = new QShortcut(QKeySequence::MoveToNextLine, m_filterLineEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, &GFrameworkSelector::filterFinished);

    addHeader(tr("popular"));
    addEntries(popular, false);
    addHeader(tr("generic"));
    addEntries(generic, false);
    addHeader(tr("all"));
    addEntries(all, true);

    // A view does not take ownership of its delegate, so the dialog is made its parent.
    m_frameworkList->setItemDelegate(new GFrameworkListRenderDelegate(this));
    // Without a preselected entry no selection signal has arrived yet, so the OK button gets its
    // first state here.
    frameworkSelectionChanged();
}

// The three models have no parent and are deleted by hand. The view, which outlives this body as a
// child widget, is detached first; then each model goes before the one it refers to.
GFrameworkSelector::~GFrameworkSelector()
{
    m_frameworkList->setModel(nullptr);
    delete m_selectionModel;
    delete m_filterModel;
    delete m_itemModel;
}

void GFrameworkSelector::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GFrameworkSelector"));
    resize(502, 635);
    setWindowTitle(tr("Convert to framework"));
    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(20);
    mainLayout->setContentsMargins(20, 20, 20, 20);
    auto* rightLayout = new QVBoxLayout;
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setSpacing(12);

    m_selectLabel = new QLabel(tr("<b>Convert to framework:</b>"), this);
    m_selectLabel->setObjectName(QStringLiteral("selectFrameworkLabel"));
    m_selectLabel->setContextMenuPolicy(Qt::NoContextMenu);
    rightLayout->addWidget(m_selectLabel);
    m_frameworkList = new QListView(this);
    m_frameworkList->setObjectName(QStringLiteral("frameworkList"));
    m_frameworkList->setViewMode(QListView::ListMode);
    rightLayout->addWidget(m_frameworkList);
    m_filterLineEdit = new QLineEdit(this);
    m_filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
    m_filterLineEdit->setPlaceholderText(tr("Search"));
    rightLayout->addWidget(m_filterLineEdit);
    rightLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_applyDefaultsCheckbox = new QCheckBox(tr("Update project settings to recommended values"), this);
    m_applyDefaultsCheckbox->setObjectName(QStringLiteral("applyDefaultsCheckbox"));
    m_applyDefaultsCheckbox->setChecked(true);
    rightLayout->addWidget(m_applyDefaultsCheckbox);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("rightHorizontalLayout"));
    m_createExporterLabel = new GTextButton(this);
    m_createExporterLabel->setObjectName(QStringLiteral("createExporterLabel"));
    bottom->addWidget(m_createExporterLabel);
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    bottom->addWidget(buttonBox);
    rightLayout->addLayout(bottom);
    mainLayout->addLayout(rightLayout, 2);

    setTabOrder(m_frameworkList, m_filterLineEdit);
    setTabOrder(m_filterLineEdit, m_applyDefaultsCheckbox);
    m_okButton = buttonBox->button(QDialogButtonBox::Ok);
    // Only Cancel is wired through the button box. OK is connected by its clicked signal in the
    // constructor, so pressing it closes the dialog only if choose finds an identifier.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the check mark even when the box is hidden. It starts checked, so the answer is true when
// no current framework was given.
bool GFrameworkSelector::applyDefaults() const
{
    return m_applyDefaultsCheckbox->isChecked();
}

void GFrameworkSelector::setTexts(const QString& windowTitle, const QString& labelText)
{
    setWindowTitle(windowTitle);
    m_selectLabel->setText(labelText);
}

void GFrameworkSelector::addHeader(const QString& groupName)
{
    // GFrameworkListRenderDelegate recognises the leading dashes and strips them all before
    // drawing.
    auto* item = new QStandardItem(QStringLiteral("---") + QStringLiteral("---") + groupName);
    // Without flags the header can be neither selected nor activated.
    item->setFlags(Qt::NoItemFlags);
    m_itemModel->appendRow(item);
}

// Copies icon, name and identifier into the items, so no pointer to an entry is kept. An empty
// list adds no rows, and its header stands alone.
void GFrameworkSelector::addEntries(const QList<FrameworkEntry*>& entries, bool searchable)
{
    if (entries.isEmpty())
        return;
    for (const FrameworkEntry* entry : entries) {
        auto* item = new QStandardItem(entry->icon(), entry->displayName());
        item->setEditable(false);
        // Makes rows 40 pixels high (1.25 * 32), leaving 8 around the 32 pixel icon.
        item->setSizeHint(QSize(item->sizeHint().width(), int(1.25 * 32)));
        item->setData(entry->identifier(), Qt::UserRole);
        // Only the "all" group is searchable, which keeps a framework listed in several groups
        // from being found more than once. Names containing "deprecated" in any case get no search
        // text but stay visible while the search is empty.
        if (searchable && !entry->displayName().contains(QLatin1String("deprecated"), Qt::CaseInsensitive))
            item->setData(entry->displayName(), searchRole);
        m_itemModel->appendRow(item);
        // The current framework can occur in several groups; the hasSelection() test keeps the
        // first occurrence selected. The item's index belongs to the item model and is mapped to
        // the proxy for the selection.
        if (entry->identifier() == m_currentFramework && !m_selectionModel->hasSelection())
            m_selectionModel->select(m_filterModel->mapFromSource(item->index()), QItemSelectionModel::ClearAndSelect);
    }
    m_frameworkList->setIconSize(QSize(32, 32));
}

void GFrameworkSelector::createButtonClicked()
{
    const QModelIndexList selected = m_selectionModel->selectedIndexes();
    if (!selected.isEmpty())
        choose(selected.constFirst());
}

void GFrameworkSelector::frameworkDoubleClicked(const QModelIndex& index)
{
    choose(index);
}

// Expects a proxy index, as the view and the selection model deliver. Row 0 of a filtered list may
// be row 12 of the item model, hence the mapping. A row without an identifier leaves the dialog
// open.
void GFrameworkSelector::choose(const QModelIndex& index)
{
    m_selectedFramework = m_filterModel->mapToSource(index).data(Qt::UserRole).toString();
    if (!m_selectedFramework.isEmpty())
        done(QDialog::Accepted);
}

void GFrameworkSelector::createExporterClicked()
{
    // The application object is a QCoreApplication by static type, so only a run-time cast can
    // tell whether it also offers the addons. A null instance gives null as well.
    auto* addons = dynamic_cast<GApplicationAddons*>(QCoreApplication::instance());
    if (!addons || !addons->urlProvider()) {
        gWarningAs("GFrameworkSelector") << "no URL provider: the running application has no framework services";
        return;
    }
    DesktopInteraction::openUrl(addons->urlProvider()->redirectUrl(QStringLiteral("custom-exporter"), {}));
}

void GFrameworkSelector::frameworkSelectionChanged()
{
    // Being the default button as well lets Enter confirm, but only while exactly one entry is
    // selected.
    const bool one = m_selectionModel->selectedIndexes().size() == 1;
    m_okButton->setEnabled(one);
    m_okButton->setDefault(one);
}

void GFrameworkSelector::setFilter(const QString& filter)
{
    // The text is matched literally, so characters such as "+" or "." have no special meaning. An
    // empty text shows all rows again, headers included.
    m_filterModel->setFilterFixedString(filter);
    m_selectionModel->clearSelection();
}

// Runs on Enter, when the search field loses focus, and on the Down shortcut.
void GFrameworkSelector::filterFinished()
{
    m_frameworkList->setFocus();
    // During a search row 0 is the first match. If nothing matches, the index is invalid and the
    // Clear flag leaves no selection, so OK stays disabled.
    m_selectionModel->select(m_filterModel->index(0, 0),
                             QItemSelectionModel::Clear | QItemSelectionModel::Select | QItemSelectionModel::Current);
}
