/*
 * Checks the conversion of XML text to a QDomDocument and back. Most tests read through parse(),
 * which can also record the attribute order that domToXml later follows, and then look for exact
 * pieces in the written text. Reading reports a failure as false with a message and a line, not as
 * an exception. The test for deep nesting has the output judged by QXmlStreamReader, independently
 * of the DOM.
 */
#include "XmlDocumentText.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QDomDocument parse(const QByteArray& text, AttributeOrderMap* order = nullptr)
{
    QDomDocument document;
    QString message;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function with a result. After a failure the caller goes on with the document as it is.
    EXPECT_TRUE(xmlToDom(document, text, order, &message, nullptr)) << message.toStdString();
    return document;
}

TEST(XmlDocumentText, writesDeclarationIndentAndSortedAttributes)
{
    // No recorded order is passed when writing, so the attributes come out sorted by name.
    const QDomDocument document = parse("<r b=\"2\" a=\"1\"><c y=\"1\" x=\"2\">t</c></r>");
    EXPECT_EQ(domToXml(document, {}, {}, 4),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\" b=\"2\">\n    <c x=\"2\" y=\"1\">t</c>\n</r>\n");
}

TEST(XmlDocumentText, recordedAttributeOrderIsKeptPerAttributeSet)
{
    AttributeOrderMap order;
    const QDomDocument document = parse("<r><p y=\"1\" x=\"2\"/><p z=\"0\" y=\"1\" x=\"2\"/></r>", &order);
    // The key is the element name and its sorted attribute names; the list holds the order as
    // written. The second p has the set x, y, z and therefore does not disturb the entry of the
    // first.
    EXPECT_EQ(order.value("p:x,y"), QStringList({"y", "x"}));
    const QByteArray text = domToXml(document, order, {}, -1);
    EXPECT_TRUE(text.contains("<p y=\"1\" x=\"2\"/>")) << text.constData();
    EXPECT_TRUE(text.contains("<p z=\"0\" y=\"1\" x=\"2\"/>")) << text.constData();

    QDomDocument changed = parse("<r><p y=\"1\" x=\"2\"/></r>");
    // With w added the set is w, x, y, for which no order was recorded, so the attributes fall
    // back to sorted order.
    changed.documentElement().firstChildElement().setAttribute("w", "3");
    EXPECT_TRUE(domToXml(changed, order, {}, -1).contains("<p w=\"3\" x=\"2\" y=\"1\"/>"));
}

TEST(XmlDocumentText, blankTextDisappearsExceptInRawElements)
{
    const QDomDocument document = parse("<r><a>   </a><raw><b>   </b></raw><c>x</c></r>");
    // A raw name covers everything below it: the b inside raw keeps its three blanks, while the
    // blank text of a is dropped.
    const QByteArray text = domToXml(document, {}, {"raw"}, 2);
    EXPECT_TRUE(text.contains("<a/>")) << text.constData();
    EXPECT_TRUE(text.contains("<raw><b>   </b></raw>")) << text.constData();
    EXPECT_TRUE(text.contains("\n  <c>x</c>")) << text.constData();
}

TEST(XmlDocumentText, encodingCheck)
{
    QDomDocument document;
    QString message;
    // An odd starting value shows below that a refused encoding leaves the line untouched.
    int line = -7;
    EXPECT_TRUE(xmlToDom(document, "<?xml version=\"1.0\" encoding='utf-8'?><r/>", nullptr, &message, &line));
    EXPECT_TRUE(xmlToDom(document, "<r/>", nullptr, &message, &line));
    // Known content makes it visible that a refused text does not replace the document.
    document = parse("<kept/>");
    EXPECT_FALSE(xmlToDom(document, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", nullptr, &message, &line));
    EXPECT_EQ(message, "Encoding 'UTF-16' is not supported in XML files, please use UTF-8");
    EXPECT_EQ(line, -7);
    EXPECT_EQ(document.documentElement().tagName(), "kept");
    // The name must be UTF-8 with its hyphen, in either case. A failure with null output pointers
    // must also work.
    EXPECT_FALSE(xmlToDom(document, "<?xml version=\"1.0\" encoding=\"UTF8\"?><r/>", nullptr, nullptr, nullptr));
}

TEST(XmlDocumentText, malformedTextGivesMessageAndLine)
{
    QDomDocument document;
    QString message;
    int line = 0;
    EXPECT_FALSE(xmlToDom(document, "<r>\n<a>\n</b></r>", nullptr, &message, &line));
    EXPECT_FALSE(message.isEmpty());
    // Lines count from 1, and the closing tag that does not match stands on the third.
    EXPECT_EQ(line, 3);
}

TEST(XmlDocumentText, innerXml)
{
    QDomDocument document = parse("<r><n>old</n></r>");
    QDomNode node = document.documentElement().firstChild();
    setInnerXml(document, node, "word <b>bold</b>");
    EXPECT_EQ(innerXml(node), "word <b>bold</b>");
    EXPECT_EQ(node.childNodes().count(), 2);
    // This is not well-formed XML, so the whole string becomes a single text node instead of being
    // refused.
    setInnerXml(document, node, "a < b");
    ASSERT_EQ(node.childNodes().count(), 1);
    EXPECT_TRUE(node.firstChild().isText());
    EXPECT_EQ(node.firstChild().nodeValue(), "a < b");
}

TEST(XmlDocumentText, commentsAndCdataSurvive)
{
    const QDomDocument document = parse("<r><!--note--><a><![CDATA[<x>]]></a></r>");
    const QByteArray text = domToXml(document, {}, {}, 4);
    EXPECT_TRUE(text.contains("<!--note-->")) << text.constData();
    // Written as ordinary text, the opening bracket would have to be escaped, so this also shows
    // that the node kind was kept.
    EXPECT_TRUE(text.contains("<![CDATA[<x>]]>")) << text.constData();
}

// Qt's stream reader checks the text: every element comes back, nested as deep as written.
TEST(XmlDocumentText, deeplyNestedDocumentsAreWrittenWhole)
{
    // Deep enough to strain code that calls itself once for each level.
    const int depth = 10000;
    // Built from the inside out: appending under a deep node costs Qt a walk up to the document.
    QDomDocument document;
    QDomNode inner = document.createTextNode("leaf");
    for (int i = 0; i < depth; ++i) {
        // The tag names alternate, so both must be listed as raw when writing.
        QDomElement element = document.createElement(i % 2 ? "a" : "b");
        element.appendChild(inner);
        inner = element;
    }
    document.appendChild(inner);
    // Raw tags: Qt's auto-formatting costs time in the depth for every element.
    const QByteArray text = domToXml(document, {}, {"a", "b"}, 0);
    QXmlStreamReader reader(text);
    int elements = 0, deepest = 0, open = 0;
    QString leaf;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            deepest = std::max(deepest, ++open), ++elements;
        else if (reader.isEndElement())
            --open;
        else if (reader.isCharacters() && !reader.isWhitespace())
            leaf += reader.text();
    }
    // The loop also ends on a parse error, so this check has to come before the counts mean
    // anything.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(elements, depth);
    EXPECT_EQ(deepest, depth);
    EXPECT_EQ(leaf, "leaf");
}

TEST(XmlDocumentText, aSubtreeIsWrittenWithoutDeclaration)
{
    const QDomDocument document = parse("<r><a k=\"v\"><b/>x</a><c/></r>");
    // Passing a node instead of the document leaves out the declaration and the sibling c. The
    // checks trim the text, so whitespace around the subtree is left open.
    const QByteArray text = domToXml(document.documentElement().firstChild(), {}, {}, 2);
    EXPECT_TRUE(text.trimmed().startsWith("<a k=\"v\">")) << text.constData();
    EXPECT_TRUE(text.trimmed().endsWith("<b/>x</a>")) << text.constData();
    EXPECT_FALSE(text.contains("<c")) << text.constData();
}

} // namespace
