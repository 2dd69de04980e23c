/*
 * Checks the dialog that picks a framework from a searchable list with a popular, a generic and an
 * all group. make builds it from four fixed entries, and the static helpers find its widgets by
 * object name and read rows, selection and button state. The same framework can stand in more than
 * one group, so the tests compare the identifier under Qt::UserRole and, where it matters, the
 * row. A choice is made with the OK button or a double click, and both have to accept the dialog
 * and set selectedFramework.
 */
#include "FrameworkEntry.h"
#include "GApplicationAddons.h"
#include "GFrameworkSelector.h"
#include "LauncherTestSupport.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

class Entry : public FrameworkEntry
{
public:
    Entry(const QString& id, const QString& name) : m_id(id), m_name(name) {}
    QString identifier() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return QIcon(); }

private:
    QString m_id;
    QString m_name;
};

class FrameworkSelector : public WidgetTest
{
protected:
    // The dialog receives pointers to members of the fixture, so it must neither delete them nor
    // outlive the test. Cocos2d and Unity are passed as popular and again in the full list;
    // withGeneric set to false leaves the middle group empty.
    std::unique_ptr<GFrameworkSelector> make(const QString& current, bool withGeneric = true)
    {
        QList<FrameworkEntry*> generic;
        if (withGeneric)
            generic = {&json};
        return std::make_unique<GFrameworkSelector>(nullptr, QList<FrameworkEntry*>{&cocos, &unity}, generic,
                                                    QList<FrameworkEntry*>{&cocos, &json, &oldCocos, &unity}, current);
    }
    // Tied to the object name in the dialog: after a renaming findChild returns null.
    static QListView* list(GFrameworkSelector& s) { return s.findChild<QListView*>("frameworkList"); }
    static QPushButton* ok(GFrameworkSelector& s)
    {
        return s.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    static QStringList visibleRows(GFrameworkSelector& s)
    {
        QStringList rows;
        // This is the model the view shows, so rows hidden by the search are not counted.
        QAbstractItemModel* model = list(s)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString());
        return rows;
    }
    static QString selectedId(GFrameworkSelector& s)
    {
        const QModelIndexList selected = list(s)->selectionModel()->selectedIndexes();
        // An empty result means that either no row or more than one is selected.
        return selected.size() == 1 ? selected.first().data(Qt::UserRole).toString() : QString();
    }

    Entry cocos{"cocos2d", "Cocos2d"};
    Entry unity{"unity", "Unity"};
    Entry json{"json", "JSON (Hash)"};
    // Shares its first word with cocos, so a search for that word would find both if deprecated
    // entries were not left out.
    Entry oldCocos{"cocos-old", "Cocos2d (Deprecated)"};
};

TEST_F(FrameworkSelector, currentFrameworkDecidesSelectionButtonAndCheckBox)
{
    struct Case
    {
        QString current;
        QString selected;
        bool okEnabled;
        QString okText;
        bool checkBox;
    };
    // Without a current framework the button reads OK and waits for a selection. A known one is
    // selected and can be converted at once. An unknown one still counts as a conversion, with
    // text and check box to match, but no row can be selected and the button stays disabled.
    const Case cases[] = {
        {"", "", false, "OK", false},
        {"cocos2d", "cocos2d", true, "Convert", true},
        {"missing", "", false, "Convert", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        auto selector = make(c.current);
        // isVisible is true only when the parent window is shown too, so the check box could not
        // be judged before this.
        selector->show();
        EXPECT_EQ(selectedId(*selector), c.selected);
        EXPECT_EQ(ok(*selector)->isEnabled(), c.okEnabled);
        // The button text may contain an ampersand that marks the shortcut key.
        EXPECT_EQ(ok(*selector)->text().remove('&'), c.okText);
        EXPECT_EQ(selector->findChild<QCheckBox*>("applyDefaultsCheckbox")->isVisible(), c.checkBox);
    }
    // The popular row comes first, so it is the one selected.
    auto selector = make("cocos2d");
    // Row 0 is the header of the popular group, and row 6 holds the same framework again in the
    // all group.
    EXPECT_EQ(list(*selector)->selectionModel()->selectedIndexes().first().row(), 1);
}

TEST_F(FrameworkSelector, searchShowsOnlyMatchingEntriesOfTheAllGroup)
{
    auto selector = make("cocos2d");
    selector->show();
    EXPECT_EQ(visibleRows(*selector), QStringList({"------popular", "Cocos2d", "Unity", "------generic", "JSON (Hash)", "------all",
                                                    "Cocos2d", "JSON (Hash)", "Cocos2d (Deprecated)", "Unity"}));
    auto* search = selector->findChild<QLineEdit*>("filterLineEdit");
    struct Case
    {
        QString typed;
        QStringList rows;
    };
    // Case is ignored, and headers and the repeated rows of the other groups disappear, so COCOS
    // leaves one row. Deprecated entries are not found even by their own name: "o" would match
    // Cocos2d (Deprecated) too, but gives only two rows.
    const Case cases[] = {
        {"COCOS", {"Cocos2d"}},
        {"deprecated", {}},
        {"o", {"Cocos2d", "JSON (Hash)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        search->clear();
        QTest::keyClicks(search, c.typed);
        EXPECT_EQ(visibleRows(*selector), c.rows);
        // The search drops the selection made for cocos2d even when its row still matches, so OK
        // needs a new choice.
        EXPECT_FALSE(list(*selector)->selectionModel()->hasSelection());
        EXPECT_FALSE(ok(*selector)->isEnabled());
    }
}

TEST_F(FrameworkSelector, downArrowSelectsTheFirstVisibleRow)
{
    auto selector = make("");
    selector->show();
    // A widget has focus only inside the active window, so the window is activated before focus is
    // checked.
    QApplication::setActiveWindow(selector.get());
    auto* search = selector->findChild<QLineEdit*>("filterLineEdit");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(list(*selector)->hasFocus());
    // The first row is a group header here. Focus moves to the list, but a header cannot be
    // selected.
    EXPECT_FALSE(list(*selector)->selectionModel()->hasSelection());

    search->setFocus();
    // Now the only row left is Unity, a real entry, so the same key selects it and enables OK.
    QTest::keyClicks(search, "uni");
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(selectedId(*selector), "unity");
    EXPECT_TRUE(ok(*selector)->isEnabled());
    ok(*selector)->click();
    EXPECT_EQ(selector->result(), QDialog::Accepted);
    EXPECT_EQ(selector->selectedFramework(), "unity");
}

TEST_F(FrameworkSelector, doubleClickChoosesEntriesButNotHeaders)
{
    auto selector = make("", false);
    QAbstractItemModel* model = list(*selector)->model();
    EXPECT_EQ(model->index(1, 0).data().toString(), "Cocos2d");
    // An empty group keeps its header, which puts two headers next to each other in rows 3 and 4.
    EXPECT_EQ(model->index(3, 0).data().toString(), "------generic");
    EXPECT_EQ(model->index(4, 0).data().toString(), "------all");
    // Calls the slot by name, without needing a mouse position. In the same thread the call is
    // direct, so its effect can be checked on the next line.
    QMetaObject::invokeMethod(selector.get(), "frameworkDoubleClicked", Q_ARG(QModelIndex, model->index(3, 0)));
    EXPECT_EQ(selector->selectedFramework(), "");
    QMetaObject::invokeMethod(selector.get(), "frameworkDoubleClicked", Q_ARG(QModelIndex, model->index(2, 0)));
    EXPECT_EQ(selector->selectedFramework(), "unity");
    EXPECT_EQ(selector->result(), QDialog::Accepted);
}

TEST_F(FrameworkSelector, linkOpensTheRedirectOnceAndTheDialogStays)
{
    RecordingLauncher launcher;
    auto selector = make("cocos2d");
    selector->show();
    auto* link = selector->findChild<QAbstractButton*>("createExporterLabel");
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(launcher.calls.size(), 1);
    // The address is the second element of the recorded call.
    const QUrl opened(launcher.calls.first().at(1));
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("s"), "custom-exporter");
    EXPECT_EQ(opened.path(), "/api/redirect");
    EXPECT_TRUE(selector->isVisible());
    // Compares the whole address with the one from the application's provider, so the test need
    // not contain the host.
    EXPECT_EQ(launcher.calls.first().at(1),
              dynamic_cast<GApplicationAddons*>(qApp)->urlProvider()->redirectUrl("custom-exporter", {}).toString());
}

} // namespace
