#include "ApplicationLook.h"
#include "IconPaths.h"
#include "WidgetTestSupport.h"

#include <GSvgIconEngine.h>
#include <StyleSheets.h>
#include <Theme.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <functional>

namespace {

using ApplicationLook = WidgetTest;

// The icon colour lists as the artwork and the two schemes define them.
const char* const sourceColors[28] = {"#301466", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
                                      "#e44142", "#07395b", "#3e6989", "#c1e8f5", "#806848", "#f3d77d", "#f9f67d",
                                      "#0f0f0f", "#444",    "#58595b", "#797979", "#bcbec0", "#f7f7f7", "#fff",
                                      "#8b8bf7", "#cd9686", "#e6cbc3", "#38237d", "#5333b5", "#5333b6", "#a798d9"};
const char* const darkColors[28] = {"#e0e0e0", "#154628", "#217142", "#3b9544", "#6da961", "#a2d076", "#b62b2f",
                                    "#e44142", "#07395b", "#e0e0e0", "#65b7d7", "#e0e0e0", "#cc9813", "#f9f67d",
                                    "#f7f7f7", "#58595b", "#bcbec0", "#797979", "#58595b", "#0f0f0f", "#494949",
                                    "#8b8bf7", "#cd9686", "#e6cbc3", "#4c4c4c", "#beb2df", "#7762b8", "#beb2df"};

QByteArray swatches(const std::function<QByteArray(int)>& color)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"28\" height=\"1\">";
    for (int i = 0; i < 28; ++i)
        svg += "<rect x=\"" + QByteArray::number(i) + "\" width=\"1\" height=\"1\" fill=\"" + color(i) + "\"/>";
    return svg + "</svg>";
}

TEST_F(ApplicationLook, generatorsGiveTheirSheetsInBothSchemes)
{
    struct Case
    {
        const char* name;
        QString (*generator)();
        QString light;
        QString dark;
    };
    const QString panel = "background: %1; padding:4px; border: solid %2; border-width: 0px 0px 1px 0px";
    const QString messagePanel = "QWidget { border-style: solid; border-color: gray; padding: 10px }"
                                 "#icon { border-width: 1 0 1 1; background: %1 }#text { border-width: 1 1 1 0; background: %2 }";
    const QString toolButton = "QToolButton { border: none solid palette(shadow);  border-radius: 6px }"
                               "QToolButton:pressed { background:palette(mid) }QToolButton:checked { background:palette(dark) }";
    const QString comboPopup = "QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); }";
    setUpApplicationTheme(qApp);
    const QString lightBase = applicationBaseStyleSheet();
    const QString lightMedium = themeShadeMedium;
    const QString lightBorder = themeBorderColor;
    switchScheme(true);
    const QString darkBase = applicationBaseStyleSheet();
    ASSERT_NE(lightBase, darkBase);
    const Case cases[] = {
        {"application", applicationStyleSheet, lightBase + comboPopup, darkBase + comboPopup},
        {"panel title", panelTitleStyleSheet, panel.arg(lightMedium, lightBorder), panel.arg("#474747", "#7d7d7d")},
        {"error panel", errorPanelStyleSheet, messagePanel.arg("#eccdcd", "#f8e2e2"), messagePanel.arg("#834747", "#6c3a3a")},
        {"info panel", infoPanelStyleSheet, messagePanel.arg("#bddfef", "#daedf6"), messagePanel.arg("#478fb3", "#3d7999")},
        {"rounded frame", roundedFrameStyleSheet, ".QFrame { background: " + lightMedium + "; border-radius: 4px }",
         ".QFrame { background: #474747; border-radius: 4px }"},
        {"tool button", toolButtonStyleSheet, toolButton, toolButton},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.generator(), c.dark) << c.name;
    switchScheme(false);
    for (const Case& c : cases)
        EXPECT_EQ(c.generator(), c.light) << c.name;
    // The light shades are the desktop's window colour darkened; only their form is fixed.
    EXPECT_TRUE(QColor::isValidColorName(lightMedium) && lightMedium.size() == 7);
    EXPECT_NE(lightMedium, "#474747");
}

TEST_F(ApplicationLook, switchToDarkRegeneratesALivePanelTitleAndTheApplicationSheet)
{
    setUpApplicationTheme(qApp);
    QLabel title("Output settings");
    setThemedStyleSheet(&title, panelTitleStyleSheet);
    const QString lightTitle = title.styleSheet();
    switchScheme(true);
    EXPECT_EQ(title.styleSheet(), "background: #474747; padding:4px; border: solid #7d7d7d; border-width: 0px 0px 1px 0px");
    EXPECT_NE(title.styleSheet(), lightTitle);
    EXPECT_EQ(qApp->styleSheet(), applicationStyleSheet());
    EXPECT_TRUE(qApp->styleSheet().contains(applicationBaseStyleSheet()));
}

TEST_F(ApplicationLook, iconColoursFollowTheListsOfBothSchemes)
{
    const QByteArray source = swatches([](int i) { return QByteArray(sourceColors[i]); });
    const QByteArray light = swatches([](int i) { return QByteArray(i == 0 ? "#0C356D" : sourceColors[i]); });
    const QByteArray dark = swatches([](int i) { return QByteArray(darkColors[i]); });
    EXPECT_EQ(GSvgIconEngine::recolored(source, false, "#0C356D"), light);
    EXPECT_EQ(GSvgIconEngine::recolored(source, true, "#0C356D"), dark);
}

TEST_F(ApplicationLook, coloredIconsLookTheSameInBothSchemes)
{
    GSvgIconEngine::setAccentColor("#0C356D");
    for (const QString& path : {errorIconPath, infoIconPath}) {
        const QIcon icon = svgIcon(path);
        const QImage light = icon.pixmap(32, 32).toImage();
        switchScheme(true);
        const QImage dark = icon.pixmap(32, 32).toImage();
        switchScheme(false);
        EXPECT_EQ(light, dark) << path.toStdString();
    }
    // The check sees a difference where there is one.
    const QIcon recoloured = svgIcon(modelFileIconPath);
    const QImage light = recoloured.pixmap(32, 32).toImage();
    switchScheme(true);
    EXPECT_NE(light, recoloured.pixmap(32, 32).toImage());
}

TEST_F(ApplicationLook, everyIconPathResolvesToAValidDrawing)
{
    QTemporaryDir dir;
    const QString paths[] = {addModelIconPath, removeModelIconPath, textureTypesIconPath, saveIconPath,
                             addTextureIconPath, selectTextureIconPath, modelFileIconPath, meshIconPath,
                             materialIconPath, errorIconPath, infoIconPath, clearIconPath,
                             ":orv_icons/toolbar/new.svg", ":orv_icons/toolbar/open.svg",
                             ":orv_icons/toolbar/tutorials.svg", ":orv_icons/toolbar/comments.svg",
                             ":orv_icons/small-colored/warning.svg", ":orv_icons/small/folder.svg",
                             ":orv_icons/small/zoom-1.svg", ":orv_icons/small/zoom-fit.svg",
                             ":orv_icons/small/zoom-minus.svg", ":orv_icons/small/zoom-plus.svg",
                             ":orv_icons/small/spinner18.svg", ":orv_icons/messagebox/critical.svg",
                             ":orv_icons/messagebox/info.svg", ":orv_icons/messagebox/question.svg",
                             ":orv_icons/messagebox/warning.svg"};
    for (const QString& path : paths) {
        QFile resource(path);
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString copy = dir.filePath("icon.svg");
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(resource.readAll());
        file.close();
        QProcess xmllint;
        xmllint.start("xmllint", {"--noout", copy});
        ASSERT_TRUE(xmllint.waitForFinished());
        EXPECT_EQ(xmllint.exitCode(), 0) << path.toStdString();
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << path.toStdString();
    }
}

TEST_F(ApplicationLook, smallFontIsFourFifthsOfTheApplicationFont)
{
    setUpApplicationTheme(qApp);
    EXPECT_DOUBLE_EQ(smallApplicationFont.pointSizeF(), QApplication::font().pointSizeF() * 0.8);
    EXPECT_EQ(smallApplicationFont.family(), QApplication::font().family());
}

} // namespace
