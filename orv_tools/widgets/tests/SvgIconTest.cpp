/*
 * Checks the icons drawn from SVG resources: which variant a path selects, which colours appear in
 * each scheme, and how the list of live engines grows and shrinks. Colour checks mostly draw an
 * icon into a label and read one pixel, then repeat this on the same QIcon after switchScheme, so
 * the engine has to follow the scheme by itself. The accent colour and the list of engines belong
 * to the class and are shared by its icons. The tests over the whole icon folder need the programs
 * xmllint and rsvg-convert, and the screen ratio test starts this executable a second time.
 */
#include "GSvgIconEngine.h"
#include "GSvgPixmap.h"
#include "TestPaths.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace {

using SvgIcons = WidgetTest;


// What a label showing the icon at 48 x 48 displays at a point of the 24-unit drawing.
QColor shownColor(const QIcon& icon, QPoint drawingPoint, int size = 48)
{
    // The pixmap is requested anew on each call, so it reflects the scheme and accent of that
    // moment. A drawing point is scaled to the label: at size 48 the factor is 2, and (12, 18)
    // becomes pixel (24, 36). This holds for a device pixel ratio of 1, as grab() returns device
    // pixels.
    QLabel label;
    label.setPixmap(icon.pixmap(QSize(size, size)));
    label.setFixedSize(size, size);
    label.setContentsMargins(0, 0, 0, 0);
    const QImage shot = label.grab().toImage();
    const qreal scale = size / 24.0;
    return shot.pixelColor(int(drawingPoint.x() * scale), int(drawingPoint.y() * scale));
}

// Inside the save icon: the filled label (accent) and the white shutter.
const QPoint accentPoint(12, 18);
const QPoint whitePoint(11, 6);

TEST_F(SvgIcons, variantFollowsThePath)
{
    struct Case { const char* path; GSvgIconEngine::Variant variant; };
    // The last path names no readable file, yet the engine can be built for it and reports the
    // same variant as an ordinary toolbar icon.
    const Case cases[] = {
        {":orv_icons/small-colored/warning.svg", GSvgIconEngine::Colored},
        {":orv_icons/small/changed.svg", GSvgIconEngine::DarkFile},
        {":orv_icons/toolbar/save.svg", GSvgIconEngine::Recolored},
        {":orv_icons/missing.svg", GSvgIconEngine::Recolored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GSvgIconEngine(c.path).variant(), c.variant) << c.path;
}

TEST_F(SvgIcons, toolBarIconTakesAccentInLightAndTheDarkTableInDark)
{
    const QIcon icon = svgIcon(":orv_icons/toolbar/save.svg");
    EXPECT_EQ(shownColor(icon, accentPoint), QColor("#301466"));
    // The accent is set on the class and not on the icon, so the icon made above has to show it
    // the next time it is drawn.
    GSvgIconEngine::setAccentColor("#0C356D");
    EXPECT_EQ(shownColor(icon, accentPoint), QColor("#0c356d"));
    EXPECT_EQ(shownColor(icon, whitePoint), QColor("#ffffff"));
    switchScheme(true);
    // In dark the accent colour plays no part: the table gives a fixed #e0e0e0 for it and #494949
    // for white. The switch back to light must bring back the accent set earlier.
    EXPECT_EQ(shownColor(icon, accentPoint), QColor("#e0e0e0"));
    EXPECT_EQ(shownColor(icon, whitePoint), QColor("#494949"));
    switchScheme(false);
    EXPECT_EQ(shownColor(icon, accentPoint), QColor("#0c356d"));
}

TEST_F(SvgIcons, darkSiblingIsShownInDarkModeWithoutRecreatingTheIcon)
{
    const QIcon icon = svgIcon(":orv_icons/small/changed.svg");
    const QPoint centre(12, 12);
    EXPECT_EQ(shownColor(icon, centre), QColor("#f7f7f7"));
    switchScheme(true);
    EXPECT_EQ(shownColor(icon, centre), QColor("#0f0f0f"));
    switchScheme(false);
    EXPECT_EQ(shownColor(icon, centre), QColor("#f7f7f7"));
}

TEST_F(SvgIcons, coloredIconIsDrawnAsStoredInBothSchemes)
{
    const QIcon icon = svgIcon(":orv_icons/small-colored/warning.svg");
    const QPoint body(6, 20);   // the yellow triangle, beside the mark
    EXPECT_EQ(shownColor(icon, body), QColor("#f3d77d"));
    switchScheme(true);
    EXPECT_EQ(shownColor(icon, body), QColor("#f3d77d"));
}

TEST_F(SvgIcons, disabledModeIsHalfTransparent)
{
    const QIcon icon = svgIcon(":orv_icons/toolbar/save.svg");
    const QImage normal = icon.pixmap(QSize(48, 48), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(48, 48), QIcon::Disabled).toImage();
    const QImage active = icon.pixmap(QSize(48, 48), QIcon::Active).toImage();
    // Pixel (24, 36) is accentPoint at twice the size, where the drawing is opaque. Half of 255 is
    // 127.5, so a tolerance of 1 around 128 accepts either rounding.
    EXPECT_EQ(normal.pixelColor(24, 36).alpha(), 255);
    EXPECT_NEAR(disabled.pixelColor(24, 36).alpha(), 128, 1);
    // Active and Selected have to match Normal pixel for pixel; only Disabled changes the picture.
    EXPECT_EQ(active, normal);
    EXPECT_EQ(icon.pixmap(QSize(48, 48), QIcon::Selected).toImage(), normal);
}

TEST_F(SvgIcons, availableSizesIsTheDefaultSizeForEveryModeAndState)
{
    const QIcon icon = svgIcon(":orv_icons/small/folder.svg");
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (QIcon::State state : {QIcon::On, QIcon::Off})
            EXPECT_EQ(icon.availableSizes(mode, state), QList<QSize>{QSize(16, 16)});
    }
}

TEST_F(SvgIcons, liveListFollowsClonesAndDestruction)
{
    // Counts are compared with this starting value, because icons made elsewhere in the process
    // may have live engines too.
    const qsizetype before = GSvgIconEngine::liveEngines().size();
    {
        QIcon icon = svgIcon(":orv_icons/small/folder.svg");
        // Copying a QIcon shares its engine, so two icons still add only one entry to the list.
        QIcon copy = icon;
        EXPECT_EQ(GSvgIconEngine::liveEngines().size(), before + 1);
        copy.addPixmap(QPixmap(1, 1));   // detaches: Qt clones the engine
        EXPECT_EQ(GSvgIconEngine::liveEngines().size(), before + 2);
        switchScheme(true);              // both engines follow the flip
        EXPECT_EQ(shownColor(copy, QPoint(12, 12)), shownColor(icon, QPoint(12, 12)));
    }
    // The end of the scope destroyed both icons and with them both engines, so each must have
    // taken itself off the list.
    EXPECT_EQ(GSvgIconEngine::liveEngines().size(), before);
}

TEST_F(SvgIcons, recolouringReplacesWholeColourTokensOnly)
{
    struct Case { const char* svg; bool dark; const char* expected; };
    // A token matches only in lower case and at its full length: #FFF stays, and so do #ffffff and
    // #4445, although they begin with #fff and #444. The row with #0f0f0f and #f7f7f7 swaps two
    // colours, which needs a single pass; two replacements in turn would change the first colour
    // and then change it back. In light only the accent row changes, and the last row has its
    // token at the very end of the text.
    const Case cases[] = {
        {"fill=\"#fff\" stroke=\"#ffffff\"", true, "fill=\"#494949\" stroke=\"#ffffff\""},
        {"fill=\"#FFF\"", true, "fill=\"#FFF\""},
        {"fill=\"#301466\"", false, "fill=\"#0C356D\""},
        {"fill=\"#301466\"", true, "fill=\"#e0e0e0\""},
        {"a=\"#0f0f0f\" b=\"#f7f7f7\"", true, "a=\"#f7f7f7\" b=\"#0f0f0f\""},
        {"a=\"#444\" b=\"#4445\"", true, "a=\"#58595b\" b=\"#4445\""},
        {"a=\"#58595b\"", false, "a=\"#58595b\""},
        {"#fff", true, "#494949"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GSvgIconEngine::recolored(c.svg, c.dark, "#0C356D"), QByteArray(c.expected)) << c.svg;
}

TEST_F(SvgIcons, unreadableFileDrawsNothing)
{
    const QIcon icon = svgIcon(":orv_icons/missing.svg");
    // The pixmap still has the requested size but is transparent, so a missing file does not alter
    // the space an icon takes up.
    const QImage image = icon.pixmap(QSize(8, 8)).toImage();
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0);
    // Without a size the result for an unreadable file is a null pixmap; with a size, the pixmap
    // has that size all the same.
    EXPECT_TRUE(GSvgPixmap(":orv_icons/missing.svg").isNull());
    EXPECT_EQ(GSvgPixmap(":orv_icons/missing.svg", QSize(4, 4)).size(), QSize(4, 4));
}

TEST_F(SvgIcons, pixmapUsesTheScreenRatio)
{
    // Taken in the child process, where the ratio is 1.5: a 16 x 16 icon needs 16 * 1.5 = 24
    // device pixels each way. The return also keeps the child from starting a child of its own.
    if (qApp->devicePixelRatio() == 1.5) {
        const GSvgPixmap pixmap(":orv_icons/small/folder.svg", QSize(16, 16));
        EXPECT_EQ(pixmap.size(), QSize(24, 24));
        EXPECT_EQ(pixmap.devicePixelRatio(), 1.5);
        return;
    }
    // The ratio is fixed when the application starts: ask a second run of this test.
    QProcess child;
    // The variables go into a copy of the environment, so this process keeps its own settings. The
    // offscreen platform lets the child run without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "1.5");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SvgIcons.pixmapUsesTheScreenRatio"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The message, and the read inside it, is evaluated only on failure, so after a success the
    // output is still there for the next check.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // An exit code of 0 is not enough, since a filter that matches no test ends with 0 as well.
    // The text proves that one test ran and passed.
    EXPECT_TRUE(child.readAllStandardOutput().contains("[  PASSED  ] 1 test"));
}

QString iconFolder()
{
    // This is the folder in the source tree, not the resource path, because external programs can
    // open only real files.
    return TestPaths::sourceDir() + QStringLiteral("/resources/orv_icons");
}

QStringList iconFiles()
{
    QStringList files;
    QDirIterator it(iconFolder(), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order; sorting makes the tests visit the icons in the same order on
    // each run.
    files.sort();
    return files;
}

TEST_F(SvgIcons, everyIconIsWellFormedAndValid)
{
    const QStringList files = iconFiles();
    // Guards against a wrong or empty folder, for which the loop would check nothing and the test
    // would pass.
    ASSERT_GE(files.size(), 20);
    for (const QString& file : files) {
        QProcess xmllint;
        xmllint.start("xmllint", {"--noout", file});
        // Also false when the program could not be started, so a machine without xmllint fails
        // here and not at the exit code.
        ASSERT_TRUE(xmllint.waitForFinished());
        EXPECT_EQ(xmllint.exitCode(), 0) << file.toStdString() << xmllint.readAllStandardError().toStdString();
        // Cuts off the folder and keeps the slash after it: toolbar/save.svg below the folder
        // becomes :/orv_icons/toolbar/save.svg. The renderer then loads the built-in copy, so an
        // icon left out of the resources fails too.
        const QString resource = ":/orv_icons" + file.mid(iconFolder().size());
        EXPECT_TRUE(QSvgRenderer(resource).isValid()) << resource.toStdString();
    }
}

// rsvg-convert draws the recoloured text of every scheme-following icon; each colour the
// text names must be found in the picture, and no colour that the scheme replaces.
TEST_F(SvgIcons, recolouredIconsShowTheTableColoursInAnIndependentRenderer)
{
    QTemporaryDir dir;
    // Finds colours of six or three digits. The lookahead rejects other lengths: in #4445 the
    // three digits 444 are followed by another hex digit, so nothing matches.
    const QRegularExpression colour("#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})(?![0-9a-fA-F])");
    for (const QString& file : iconFiles()) {
        // Leaves out the icons that are not recoloured: the coloured ones, the dark files, and
        // those that have a dark file beside them.
        if (file.contains("-colored") || file.endsWith("-dark.svg") || QFile::exists(QString(file).replace(".svg", "-dark.svg")))
            continue;
        for (bool dark : {false, true}) {
            const QByteArray svg = GSvgIconEngine::recolored(GSvgIconEngine::readSvgFile(file), dark, "#0C356D");
            QFile source(dir.filePath("icon.svg"));
            ASSERT_TRUE(source.open(QIODevice::WriteOnly));
            source.write(svg);
            // Closing writes the text to disk before rsvg-convert reads it. Both temporary files
            // are reused, and each round overwrites them.
            source.close();
            QProcess rsvg;
            rsvg.start("rsvg-convert", {"-w", "128", "-h", "128", "-o", dir.filePath("icon.png"), source.fileName()});
            ASSERT_TRUE(rsvg.waitForFinished());
            ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
            const QImage image = QImage(dir.filePath("icon.png")).convertToFormat(QImage::Format_ARGB32);
            QSet<QRgb> shown;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // Only opaque pixels count. Smoothed edges are partly transparent, and their
                    // colours say nothing about the fills.
                    if (qAlpha(image.pixel(x, y)) == 255)
                        shown.insert(image.pixel(x, y));
                }
            }
            // Each colour in the text must cover at least one solid pixel at 128 x 128, so a shape
            // that is fully hidden or too thin to fill a pixel would fail. Short and long forms
            // compare equal, as QColor reads #fff as #ffffff.
            auto it = colour.globalMatch(QString::fromUtf8(svg));
            while (it.hasNext()) {
                const QColor expected(it.next().captured(0));
                EXPECT_TRUE(shown.contains(expected.rgba())) << file.toStdString() << (dark ? " dark " : " light ")
                                                            << expected.name().toStdString();
            }
            if (dark) {
                EXPECT_FALSE(shown.contains(QColor("#301466").rgba())) << file.toStdString();
            }
        }
    }
}

} // namespace
