#include "GLogStream.h"
#include "LogCapture.h"

#include <QDateTime>
#include <QEvent>
#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QUrl>
#include <QVector2D>
#include <QVector3D>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char* name;
    std::function<void(GLogStream)> write;
    QString text;
};

#define ROW(name, expression, text) {name, [](GLogStream s) { s << expression; }, text}

TEST(GLogStream, everyWriterAndFormatterWritesItsForm)
{
    const FormatCase cases[] = {
        ROW("text and int", "text" << 5, "text 5 "),
        ROW("null text", static_cast<const char*>(nullptr) << 1, " 1 "),
        ROW("QString", QStringLiteral("a \"b\""), "\"a \"b\"\" "),
        ROW("QByteArray", QByteArray("gr\xc3\xbc\xc3\x9f"), QString::fromUtf8("\"gr\xc3\xbc\xc3\x9f\" ")),
        ROW("char", 'c', "c "),
        ROW("QChar", QChar(u'c'), "'c' "),
        ROW("bool", true << false, "true false "),
        ROW("unsigned and 64 bit", 7u << qint64(-8000000000) << quint64(18446744073709551615ull),
            "7 -8000000000 18446744073709551615 "),
        ROW("doubles as %g", 0.1 << 1e20 << 1234567.0 << 2.5f, "0.1 1e+20 1.23457e+06 2.5 "),
        ROW("pointer", reinterpret_cast<const void*>(0x1f), "0x1f "),
        ROW("QPoint", QPoint(3, 4), "QPoint(3, 4) "),
        ROW("blank after a value even without space", QPoint(3, 4) << "x", "QPoint(3, 4) x "),
        ROW("QPointF", QPointF(1.5, -2), "QPointF(1.5, -2) "),
        ROW("QSize", QSize(3, 4), "QSize(3, 4) "),
        ROW("QSizeF", QSizeF(0.25, 1e-7), "QSizeF(0.25, 1e-07) "),
        ROW("QRect", QRect(1, 2, 3, 4), "QRect(1, 2, 3, 4) "),
        ROW("QRectF", QRectF(0.5, 1, 2, 3), "QRectF(0.5, 1, 2, 3) "),
        ROW("QLine", QLine(1, 2, 3, 4), "QLine(QPoint(1, 2)  -  QPoint(3, 4) )  "),
        ROW("QLineF", QLineF(1.5, 2, 3, 4), "QLineF(QPointF(1.5, 2)  -  QPointF(3, 4) )  "),
        ROW("QVector2D", QVector2D(1.5f, 2), "QVector2D(1.5, 2) "),
        ROW("QVector3D", QVector3D(1, 2, 3.25f), "QVector3D(1, 2, 3.25) "),
        ROW("QDate", QDate(2024, 1, 2), "QDate(\"2024-01-02\") "),
        ROW("QTime", QTime(3, 4, 5), "QTime(\"03:04:05\") "),
        ROW("QDateTime", QDateTime(QDate(2024, 1, 2), QTime(13, 4, 5)), "QDateTime(\"2024-01-02 13:04:05\") "),
        ROW("QUrl", QUrl("https://example.com/x?y=1"), "QUrl(\"https://example.com/x?y=1\") "),
        ROW("QEvent", QEvent(QEvent::Timer), "QEvent(\"Timer\") "),
        ROW("last named QEvent", QEvent(QEvent::ApplicationStateChange), "QEvent(\"ApplicationStateChange\") "),
        ROW("unnamed QEvent", QEvent(QEvent::Create), "QEvent(\"UNKNOWN\") "),
        ROW("user QEvent", QEvent(QEvent::User), "QEvent(\"UNKNOWN\") "),
        ROW("QPolygon", QPolygon({QPoint(1, 2), QPoint(-3, 4)}), "[ (1,2) (-3,4) ] "),
        ROW("empty QPolygon", QPolygon(), "[  ] "),
        ROW("QPolygonF", QPolygonF({QPointF(0.123456789, 2)}), "[ (0.12345679,2) ] "),
        ROW("string list", (QStringList{"a", "b"}), "QList(\"a\", \"b\") "),
        ROW("empty list", QStringList(), "QList() "),
        ROW("variant list", (QVariantList{1, "x"}), "QList(QVariant(int, 1) ,  QVariant(QString, \"x\") )  "),
        ROW("variant map in key order", (QVariantMap{{"b", 1}, {"a", "x"}}),
            "QMap((\"a\", QVariant(QString, \"x\") ) ( \"b\" ,  QVariant(int, 1) ) )  "),
        ROW("variant hash", (QVariantHash{{"a", 1}}), "QHash(\"a\"=QVariant(int, 1) )  "),
        ROW("QVariant int", QVariant(5), "QVariant(int, 5) "),
        ROW("QVariant without type", QVariant(), "QVariant(, unknown) "),
        ROW("QVariant bool", QVariant(true), "QVariant(bool, true) "),
        ROW("QVariant 64 bit", QVariant(qint64(-7)) << QVariant(quint64(7)) << QVariant(7u),
            "QVariant(qlonglong, -7) QVariant(qulonglong, 7) QVariant(uint, 7) "),
        ROW("QVariant double", QVariant(2.5), "QVariant(double, 2.5) "),
        ROW("QVariant char", QVariant::fromValue('c'), "QVariant(char, 'c') "),
        ROW("QVariant QChar", QVariant(QChar(u'c')), "QVariant(QChar, \"c\") "),
        ROW("QVariant QString", QVariant(QStringLiteral("s")), "QVariant(QString, \"s\") "),
        ROW("QVariant QByteArray", QVariant(QByteArray("b")), "QVariant(QByteArray, \"b\") "),
        ROW("QVariant nested point", QVariant(QPoint(1, 2)), "QVariant(QPoint, QPoint(1, 2) ) "),
        ROW("QVariant nested list", QVariant(QStringList{"a"}), "QVariant(QStringList, QList(\"a\") ) "),
        ROW("QVariant other type", QVariant(1.5f), "QVariant(float, \"1.5\") "),
        ROW("QVariant date", QVariant(QDate(2024, 1, 2)), "QVariant(QDate, QDate(\"2024-01-02\") ) "),
    };
    for (const FormatCase& c : cases) {
        const QString text = loggedMessage([&] { c.write(gInfoAs("Fmt")); });
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(GLogStream, multiLineListsAndHashesPutElementsOnLinesOfTheirOwn)
{
    EXPECT_EQ(loggedMessage([] { gInfoAs("Fmt").setMultiLine(true) << QStringList{"a", "b"}; }),
              "QList(\n    \"a\", \n    \"b\") ");
    EXPECT_EQ(loggedMessage([] { gInfoAs("Fmt").setMultiLine(true) << QVariantHash{{"k", 1}}; }),
              "QHash(\n    \"k\"=QVariant(int, 1) )  ");
}

TEST(GLogStream, levelOutsideTheGlobalMaskGivesANullStream)
{
    GLogServer::setLevelMask(GLogServer::Warning);
    EXPECT_TRUE(GLogStream("Fmt", GLogServer::Debug).isNull());
    EXPECT_FALSE(GLogStream("Fmt", GLogServer::Warning).isNull());
    GLogServer::setLevelMask(GLogServer::AllLevels);
    EXPECT_FALSE(GLogStream("Fmt", GLogServer::Debug).isNull());
}

TEST(GLogStream, nullStreamFormatsNothing)
{
    GLogServer::instance()->setFacilityMask("Muted", 0);
    EXPECT_EQ(loggedMessage([] {
                  gInfoAs("Muted") << QPoint(1, 2) << QVariant(3) << QStringList{"x"};
              }),
              QString());
}

} // namespace
