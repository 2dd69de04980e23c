#include "LogCapture.h"
#include "SimpleXmlWriter.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// xmllint is the independent judge of well-formedness; its complaint is returned.
QString xmllintComplaint(const QByteArray& xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return "cannot write " + path;
    file.close();
    QProcess lint;
    lint.start("xmllint", {"--noout", path});
    if (!lint.waitForFinished(30000))
        return "xmllint did not run";
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

TEST(SimpleXmlWriter, emptyDocumentHasDeclarationAndRootWithAttributes)
{
    QByteArray xml;
    SimpleXmlWriter(&xml, "feedback", {{"version", "2"}, {"kind", "a&b"}});
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feedback version=\"2\" kind=\"a&amp;b\"/>\n");
    EXPECT_EQ(xmllintComplaint(xml), "");
}

TEST(SimpleXmlWriter, elementsFromValuesMapsAndHashes)
{
    QByteArray xml;
    {
        SimpleXmlWriter writer(&xml, "root");
        writer.addTextElement("text", "<a & \"b\">", {{"lang", "en"}});
        writer.addTextElement("utf8", "Gr\xc3\xbc\xc3\x9f" "e");
        writer.addElement("flag", true);
        writer.addElement("number", 42);
        writer.addElement("invalid", QVariant());
        writer.addElement("map", QVariantMap{{"b", 1}, {"a", "x"}, {"c", QVariantMap{{"d", "deep"}}}});
        writer.addElement("empty", QVariantMap());
        writer.startElement("extra", {{"n", "1"}});
        writer.writeAttributes({{"m", "2"}});
        writer.addElements(QHash<QString, QString>{{"k", "v"}});
        writer.endElement();
        writer.finish();
        writer.finish();
    }
    EXPECT_EQ(xml.toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<root>\n"
                   "\t<text lang=\"en\">&lt;a &amp; &quot;b&quot;&gt;</text>\n"
                   "\t<utf8>Gr\xc3\xbc\xc3\x9f" "e</utf8>\n"
                   "\t<flag>true</flag>\n"
                   "\t<number>42</number>\n"
                   "\t<invalid>\n"
                   "\t\t<!--invalid data-->\n"
                   "\t</invalid>\n"
                   "\t<map>\n"
                   "\t\t<a>x</a>\n"
                   "\t\t<b>1</b>\n"
                   "\t\t<c>\n"
                   "\t\t\t<d>deep</d>\n"
                   "\t\t</c>\n"
                   "\t</map>\n"
                   "\t<empty/>\n"
                   "\t<extra n=\"1\" m=\"2\">\n"
                   "\t\t<k>v</k>\n"
                   "\t</extra>\n"
                   "</root>\n");
    EXPECT_EQ(xmllintComplaint(xml), "");
}

TEST(SimpleXmlWriter, unsupportedValuesBecomeCommentsAndAWarning)
{
    QByteArray xml;
    const QString logged = loggedMessage([&] {
        SimpleXmlWriter writer(&xml, "root");
        writer.addElement("ratio", 2.5);
        writer.addElement("dashes", QStringList{"a--b-"});
    });
    EXPECT_NE(xml.indexOf("\t<ratio>\n\t\t<!--unknown value type-->\n\t\t<!--2.5-->\n\t</ratio>\n"), -1) << xml.data();
    EXPECT_EQ(xmllintComplaint(xml), "");
    EXPECT_TRUE(logged.startsWith("can't serialize value for key \"ratio\"  =  QVariant(double, 2.5) \n")) << logged.toStdString();
}

} // namespace
