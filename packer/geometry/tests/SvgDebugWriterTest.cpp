#include "ClipperGeometry.h"
#include "SvgDebugWriter.h"

#include <Error.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

int runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

const QString header = QStringLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 30\">\n<rect width='40' height='30' fill='black'/>");

TEST(SvgDebugWriter, emptyWriterSavesHeaderBackgroundAndEnd)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("empty.svg"));
    SvgDebugWriter writer(40, 30);
    EXPECT_TRUE(writer.isEmpty());
    writer.save(fileName);
    EXPECT_EQ(readAll(fileName), header + QStringLiteral("</svg>\n"));
}

TEST(SvgDebugWriter, polygonsGroupsAndColours)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("elements.svg"));
    SvgDebugWriter writer(40, 30);
    writer.addPolygon(QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(4, 4)}), QColor());
    writer.addPolygon(QPolygon(), QColor());
    Clip::Path64 path;
    polygonToPath(QPolygon({QPoint(1, 2), QPoint(3, 4), QPoint(5, 7)}), path, fixedPointScale);
    writer.addPaths({path}, QColor(10, 20, 30), QString());
    writer.addPolygons({}, QColor(Qt::blue), QStringLiteral("free"));
    writer.save(fileName);
    EXPECT_EQ(readAll(fileName),
              header
                  + QStringLiteral(
                      "<polygon points=\"0 0 4 0 4 4\" style=\"stroke:rgba(0,255,0,1);fill:rgba(0,255,0,0.5)\"/>\n"
                      "<polygon points=\"\" style=\"stroke:rgba(255,0,0,1);fill:rgba(255,0,0,0.5)\"/>\n"
                      "<g>\n"
                      "<polygon points=\"1 2 3 4 5 7\" style=\"stroke:rgba(10,20,30,1);fill:rgba(10,20,30,0.5)\"/>\n"
                      "</g>\n"
                      "<g id='free'>\n"
                      "</g>\n"
                      "</svg>\n"));
    writer.clear();
    EXPECT_TRUE(writer.isEmpty());
}

TEST(SvgDebugWriter, shapeOutlinesAreGreenAndHolesRed)
{
    SvgDebugWriter writer(10, 10);
    const PolyShape shape(QPolygon({QPoint(0, 0), QPoint(9, 0), QPoint(9, 9), QPoint(0, 9)}),
                          {QPolygon({QPoint(2, 2), QPoint(2, 4), QPoint(4, 4), QPoint(4, 2)})}, QSize(10, 10));
    writer.addShapes({shape}, QStringLiteral("shapes"));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("shape.svg"));
    writer.save(fileName);
    const QString text = readAll(fileName);
    EXPECT_TRUE(text.contains(QStringLiteral("<g id='shapes'>\n<g>\n<polygon points=\"0 0 9 0 9 9 0 9\" "
                                             "style=\"stroke:rgba(0,255,0,1)")));
    EXPECT_TRUE(text.contains(QStringLiteral("<polygon points=\"2 2 2 4 4 4 4 2\" style=\"stroke:rgba(255,0,0,1)")));
}

TEST(SvgDebugWriter, outputIsValidXmlAndRenders)
{
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("drawing.svg"));
    const QString png = dir.filePath(QStringLiteral("drawing.png"));
    SvgDebugWriter writer(64, 48);
    writer.addShape(PolyShape(QPolygon({QPoint(8, 8), QPoint(56, 8), QPoint(56, 40), QPoint(8, 40)}),
                              {QPolygon({QPoint(20, 20), QPoint(20, 30), QPoint(40, 30), QPoint(40, 20)})},
                              QSize(64, 48)));
    writer.addPolygons({QPolygon({QPoint(0, 0), QPoint(5, 0), QPoint(0, 5)})}, QColor(Qt::yellow),
                       QStringLiteral("extra"));
    writer.save(svg);
    EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}), 0);
    ASSERT_EQ(runTool(QStringLiteral("convert"), {svg, png}), 0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 48));
    // Background black; the outline's inside green-tinted.
    EXPECT_EQ(qGreen(image.pixel(60, 44)), 0);
    EXPECT_GT(qGreen(image.pixel(12, 12)), 100);
}

TEST(SvgDebugWriter, saveIntoMissingFolderThrows)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("missing/drawing.svg"));
    SvgDebugWriter writer(4, 4);
    writer.addPolygon(QPolygon({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1)}), QColor());
    try {
        writer.save(fileName);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed to write ") + fileName);
    }
    EXPECT_FALSE(writer.isEmpty());
}

} // namespace
