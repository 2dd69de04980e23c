/*
 * Runs the style sheet generators in the light and the dark scheme and checks that Qt's parser
 * accepts their text and that its colours belong to the scheme in force. Qt reports a bad sheet
 * only through its message log, so a message handler gathers the complaints in styleWarnings while
 * a window full of widgets is polished with the sheet. The order counts: install the theme, switch
 * the scheme, then call the generator, because the text is built at the moment of the call.
 */
#include "StyleSheets.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {

using StyleSheets = WidgetTest;

QStringList styleWarnings;

// While installed, this receives Qt's messages for the whole process. Those without "parse" in
// them, in upper or lower case, are dropped and not passed on to the previous handler.
void collectStyleWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("parse"), Qt::CaseInsensitive))
        styleWarnings.append(message);
}

struct Generator
{
    const char* name;
    std::function<QString()> sheet;
};

// Functions are stored, not finished strings, so the same entry yields the light text before a
// switch and the dark text after it. The help box generator takes an argument and is therefore
// wrapped in a lambda for each of its three values.
const Generator generators[] = {
    {"applicationBase", applicationBaseStyleSheet},
    {"textEdit", textEditStyleSheet},
    {"helpBox0", [] { return helpBoxStyleSheet(0); }},
    {"helpBox1", [] { return helpBoxStyleSheet(1); }},
    {"helpBox2", [] { return helpBoxStyleSheet(2); }},
    {"invalidLineEdit", invalidLineEditStyleSheet},
    {"splitter", splitterStyleSheet},
    {"borderlessScrollArea", borderlessScrollAreaStyleSheet},
    {"scrollArea", scrollAreaStyleSheet},
    {"comboBoxPopup", comboBoxPopupStyleSheet},
    {"statusBar", statusBarStyleSheet},
    {"flatButton", flatButtonStyleSheet},
    {"flatHoverButton", flatHoverButtonStyleSheet},
    {"toolBar", toolBarStyleSheet},
};

// A window holding one widget of every class the sheets address, so each rule is matched.
void polishWindowWith(const QString& sheet)
{
    QMainWindow window;
    window.setStatusBar(new QStatusBar);
    window.addToolBar(new QToolBar);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    // The widgets start without a parent. The layout gives them to central and setCentralWidget
    // gives central to the window, so the local window frees them all when it goes out of scope.
    for (QWidget* widget : std::initializer_list<QWidget*>{new QLineEdit, new QTextEdit, new QComboBox, new QPushButton,
                                                           new QScrollArea, new QSplitter, new QMenu})
        layout->addWidget(widget);
    window.setCentralWidget(central);
    window.setStyleSheet(sheet);
    // A sheet may not be parsed until a widget is polished, so the window is shown and its events
    // are processed before the caller looks at styleWarnings.
    window.show();
    QApplication::processEvents();
}

TEST_F(StyleSheets, noGeneratorRaisesAParseWarningInEitherScheme)
{
    installTheme(qApp, applicationBaseStyleSheet);
    const QtMessageHandler previous = qInstallMessageHandler(collectStyleWarnings);
    styleWarnings.clear();
    // The brace is left open on purpose. Without this control, a handler that caught nothing would
    // let all the checks below pass.
    polishWindowWith("QLineEdit { color: red; ");   // the harness must notice a broken sheet
    EXPECT_FALSE(styleWarnings.isEmpty());
    for (bool dark : {false, true}) {
        switchScheme(dark);
        for (const Generator& generator : generators) {
            // Emptied for each generator, so a failure lists only the complaints about the sheet
            // it names.
            styleWarnings.clear();
            polishWindowWith(generator.sheet());
            EXPECT_TRUE(styleWarnings.isEmpty()) << generator.name << (dark ? " dark: " : " light: ")
                                                 << styleWarnings.join('\n').toStdString();
        }
    }
    qInstallMessageHandler(previous);
}

TEST_F(StyleSheets, schemeDependentSheetsTakeTheSchemeColours)
{
    installTheme(qApp, applicationBaseStyleSheet);
    struct Case { const char* name; std::function<QString()> sheet; QString light; QString dark; };
    const Case cases[] = {
        {"helpBox2", [] { return helpBoxStyleSheet(2); }, "#f2dede", "#993d3d"},
        {"helpBox0", [] { return helpBoxStyleSheet(0); }, "#daedf6", "#3d7999"},
        {"invalidLineEdit", invalidLineEditStyleSheet, "#f2dede", "#993d3d"},
        {"helpBoxLink", helpBoxLinkColor, "#094fd1", "#98c3ff"},
        {"toolBar", toolBarStyleSheet, "rgba(0, 0, 0, 0.04)", "rgba(255, 255, 255, 0.06)"},
    };
    // Each sheet must hold its colour for the current scheme and lack the one for the other: in
    // dark, helpBox2 has to contain #993d3d and must not contain #f2dede.
    for (bool dark : {false, true}) {
        switchScheme(dark);
        for (const Case& c : cases) {
            const QString sheet = c.sheet();
            EXPECT_TRUE(sheet.contains(dark ? c.dark : c.light)) << c.name << ": " << sheet.toStdString();
            EXPECT_FALSE(sheet.contains(dark ? c.light : c.dark)) << c.name;
        }
        // The theme globals are read inside the loop because a switch gives them new values.
        EXPECT_TRUE(helpBoxStyleSheet(2).endsWith(QStringLiteral("border-top: 1px solid %1 }").arg(themeBorderColor)));
        EXPECT_TRUE(splitterStyleSheet().contains(themeBorderColor));
        EXPECT_TRUE(statusBarStyleSheet().contains(themeShadeMedium));
        EXPECT_TRUE(applicationBaseStyleSheet().contains(themeShadeStrong));
    }
}

TEST_F(StyleSheets, hoverRuleComesBeforeTheFlatButtonRules)
{
    // For rules of equal weight the later one wins. With the hover rule in front, a checked button
    // under the mouse keeps the palette(dark) background of the checked rule.
    const QString sheet = flatHoverButtonStyleSheet();
    EXPECT_TRUE(sheet.startsWith("QPushButton:hover"));
    EXPECT_TRUE(sheet.endsWith("QPushButton:checked, QToolButton:checked { background:palette(dark) }"));
    EXPECT_TRUE(sheet.endsWith(flatButtonStyleSheet()));
}

} // namespace
