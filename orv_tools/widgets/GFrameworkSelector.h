#pragma once

#include <QDialog>
#include <QList>

class FrameworkEntry;
class GTextButton;
class QCheckBox;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

// Lets the user pick one target framework from the caller's lists, grouped as popular,
// generic and all. The search finds each framework once (in the "all" group) and never a
// deprecated one. With a current framework the dialog converts: the OK button reads
// "Convert" and a check box asks for the recommended settings; the current framework starts
// selected. The entries need to live only while the constructor runs.
class GFrameworkSelector : public QDialog
{
    Q_OBJECT
public:
    GFrameworkSelector(QWidget* parent, const QList<FrameworkEntry*>& popular, const QList<FrameworkEntry*>& generic,
                       const QList<FrameworkEntry*>& all, const QString& currentFramework);
    ~GFrameworkSelector() override;

    // Empty unless the user accepted an entry.
    QString selectedFramework() const { return m_selectedFramework; }
    bool applyDefaults() const;
    void setTexts(const QString& windowTitle, const QString& labelText);

private slots:
    void createButtonClicked();
    void createExporterClicked();
    void frameworkSelectionChanged();
    void frameworkDoubleClicked(const QModelIndex& index);
    void setFilter(const QString& filter);
    void filterFinished();

private:
    void buildForm();
    void addHeader(const QString& groupName);
    void addEntries(const QList<FrameworkEntry*>& entries, bool searchable);
    void choose(const QModelIndex& index);

    QLabel* m_selectLabel = nullptr;
    QListView* m_frameworkList = nullptr;
    QLineEdit* m_filterLineEdit = nullptr;
    QCheckBox* m_applyDefaultsCheckbox = nullptr;
    GTextButton* m_createExporterLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QString m_selectedFramework;
    QString m_currentFramework;
    QSortFilterProxyModel* m_filterModel;
    QStandardItemModel* m_itemModel;
    QItemSelectionModel* m_selectionModel;
};
