/*
 * Converts between UTF-8 XML and a QDomDocument and edits the content of single nodes as text.
 * Parsing goes through a stream reader that builds the tree by hand, because the DOM does not keep
 * attribute order; each element's order can be recorded in a map on the way. Writing walks the
 * tree with a stream writer and looks that order up again under the same key. The inner-XML
 * functions replace or return only what stands between a node's tags.
 */
#include "XmlDocumentText.h"

#include <Error.h>

#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// The names must arrive sorted, since recording and lookup have to build the same key: tag "pen"
// with width and color gives "pen:color,width" in both.
QString attributeOrderKey(const QString& tag, QStringList sortedNames)
{
    return tag + QLatin1Char(':') + sortedNames.join(QLatin1Char(','));
}

QXmlStreamAttributes orderedAttributes(const AttributeOrderMap& attributeOrder, QDomElement element)
{
    const QDomNamedNodeMap map = element.attributes();
    QStringList names;
    for (int i = 0; i < map.count(); ++i)
        names.append(map.item(i).nodeName());
    std::sort(names.begin(), names.end());
    // The key holds the full set of names, so a recorded order lists exactly this element's
    // attributes. An element that gained or lost one since parsing finds no entry and falls back
    // to sorted names.
    if (!attributeOrder.isEmpty())
        names = attributeOrder.value(attributeOrderKey(element.tagName(), names), names);
    QXmlStreamAttributes attributes;
    for (const QString& name : std::as_const(names)) {
        const QDomAttr attribute = element.attributeNode(name);
        attributes.append(attribute.namespaceURI(), name, attribute.value());
    }
    return attributes;
}

void writeLeaf(QXmlStreamWriter& writer, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::AttributeNode: {
        const QDomAttr attribute = node.toAttr();
        writer.writeAttribute(attribute.name(), attribute.value());
        break;
    }
    case QDomNode::TextNode: {
        const QString text = node.toText().data();
        // Whitespace-only text is usually the indentation of the parsed file, and the formatting
        // writer makes its own. With formatting switched off for a raw tag, the same text is
        // content and is written.
        if (!(writer.autoFormatting() && text.simplified().isEmpty()))
            writer.writeCharacters(text);
        break;
    }
    case QDomNode::CDATASectionNode:
        writer.writeCDATA(node.toCDATASection().data());
        break;
    case QDomNode::EntityReferenceNode:
        writer.writeEntityReference(node.nodeName());
        break;
    case QDomNode::CommentNode:
        writer.writeComment(node.toComment().data());
        break;
    // Other node kinds, such as processing instructions, write nothing.
    default:
        break;
    }
}

// Walks the tree through the nodes' parent and sibling links instead of recursing, so the
// nesting depth of a document cannot exhaust the stack.
void writeTree(QXmlStreamWriter& writer, const QDomNode& root, const AttributeOrderMap& attributeOrder,
               const QStringList& rawTags)
{
    const auto endElement = [&](const QDomNode& element) {
        // The end tag is written before formatting resumes, or the writer could put a line break
        // and indent in front of it and so change the raw content.
        writer.writeEndElement();
        if (rawTags.contains(element.toElement().tagName()))
            writer.setAutoFormatting(true);
    };
    QDomNode node = root;
    for (;;) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            writer.writeStartElement(element.tagName());
            // Switched off only after the start tag is written, so the tag itself is still
            // indented like its neighbours.
            if (rawTags.contains(element.tagName()))
                writer.setAutoFormatting(false);
            writer.writeAttributes(orderedAttributes(attributeOrder, element));
            if (!node.firstChild().isNull()) {
                // An element with children is closed later, when the climb below comes back to it.
                node = node.firstChild();
                continue;
            }
            endElement(node);
        } else {
            writeLeaf(writer, node);
        }
        // Climbs from a last sibling, closing each parent on the way. In <r><a><b/></a><c/></r>,
        // after b it closes a and stops there, as c follows; after c it closes r. Testing for the
        // root first keeps the walk from leaving the subtree into the root's own siblings.
        while (node != root && node.nextSibling().isNull()) {
            node = node.parentNode();
            endElement(node);
        }
        if (node == root)
            return;
        node = node.nextSibling();
    }
}

void writeDomNode(QXmlStreamWriter& writer, const QDomNode& node, const AttributeOrderMap& attributeOrder,
                  const QStringList& rawTags)
{
    if (!node.isDocument()) {
        writeTree(writer, node, attributeOrder, rawTags);
        return;
    }
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeCharacters(QStringLiteral("\n"));
    // Only the document element is written, so comments outside it are left out, and an empty
    // document gives just the declaration and a line break.
    const QDomElement root = node.toDocument().documentElement();
    if (!root.isNull())
        writeTree(writer, root, attributeOrder, rawTags);
    writer.writeEndDocument();
}

void recordAttributeOrder(AttributeOrderMap& attributeOrder, const QString& tag,
                          const QXmlStreamAttributes& attributes)
{
    QStringList names;
    for (const QXmlStreamAttribute& attribute : attributes)
        names.append(attribute.qualifiedName().toString());
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Inserting replaces an earlier entry: if two elements have the same tag and attribute names
    // but different orders, the later order applies to both when writing.
    attributeOrder.insert(attributeOrderKey(tag, sorted), names);
}

} // namespace

QByteArray domToXml(const QDomNode& node, const AttributeOrderMap& attributeOrder, const QStringList& rawTags,
                    int indent)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(indent);
    // The writer never resets its error state, so one check after the whole tree covers every
    // write.
    writeDomNode(writer, node, attributeOrder, rawTags);
    // The writer refuses characters XML 1.0 cannot hold; such a text could not be read back.
    if (writer.hasError())
        throw Error(QStringLiteral("The document holds characters that XML cannot store"));
    return bytes;
}

bool xmlToDom(QDomDocument& document, const QByteArray& text, AttributeOrderMap* attributeOrder,
              QString* errorMessage, int* errorLine)
{
    const qsizetype declarationEnd = text.indexOf("?>");
    // The head runs through the first "?>": for <?xml version="1.0"?> that is found at 19, giving
    // 21 bytes. Without one, a single character is kept, so an attribute called encoding in the
    // content cannot match.
    const QString head = QString::fromUtf8(text.left(declarationEnd < 0 ? 1 : declarationEnd + 2));
    static const QRegularExpression encodingPattern(QStringLiteral("encoding=[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encodingPattern.match(head);
    // Compared in upper case, so "utf-8" passes, as does a text that names no encoding. A refusal
    // returns before the document is touched and sets no line number.
    if (match.hasMatch() && match.captured(1).toUpper() != QLatin1String("UTF-8")) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8")
                                .arg(match.captured(1));
        return false;
    }

    document = QDomDocument();
    QXmlStreamReader reader(text);
    // Without namespace processing, an undeclared prefix is no error and qualified names such as
    // "a:b" are kept whole.
    reader.setNamespaceProcessing(false);
    // The open element that receives new nodes. It is null until the root starts, so text and
    // comments ahead of the root are dropped.
    QDomNode current;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QDomElement element = document.createElement(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            if (current.isNull())
                document.appendChild(element);
            else
                current.appendChild(element);
            current = element;
            if (attributeOrder)
                recordAttributeOrder(*attributeOrder, element.tagName(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            if (!current.isNull()) {
                const QString characters = reader.text().toString();
                // CDATA stays a node kind of its own, so that writing can produce a CDATA section
                // again.
                if (reader.isCDATA())
                    current.appendChild(document.createCDATASection(characters));
                else
                    current.appendChild(document.createTextNode(characters));
            }
            break;
        case QXmlStreamReader::Comment:
            if (!current.isNull())
                current.appendChild(document.createComment(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    // After a parse error the document and the order map still hold what was read up to that
    // point, so callers must go by the return value.
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        return false;
    }
    return true;
}

void setInnerXml(QDomDocument& document, QDomNode& node, const QString& text)
{
    // The old children go first, whether or not the new text parses.
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
    QDomDocument parsed;
    // The wrapper element lets a fragment have several top-level nodes: "a<b/>c" yields three
    // children, while "a < b" fails to parse and is stored as plain text.
    if (!xmlToDom(parsed, "<root>" + text.toUtf8() + "</root>", nullptr, nullptr, nullptr)) {
        node.appendChild(document.createTextNode(text));
        return;
    }
    const QDomElement wrapper = parsed.documentElement();
    // The nodes belong to another document and must be imported. The import is a deep copy, so the
    // wrapper's sibling chain stays intact for the loop.
    for (QDomNode child = wrapper.firstChild(); !child.isNull(); child = child.nextSibling())
        node.appendChild(document.importNode(child, true));
}

QString innerXml(const QDomNode& node)
{
    QByteArray bytes;
    {
        // The stream buffers its output; leaving this scope flushes it into the bytes before they
        // are read.
        QTextStream stream(&bytes);
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            child.save(stream, -1, QDomNode::EncodingFromDocument);
    }
    return QString::fromUtf8(bytes);
}
