#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QStringList>

// Per element kind (tag, ":", its attribute names sorted and joined by ","), the order in
// which the attributes stood in parsed text.
using AttributeOrderMap = QHash<QString, QStringList>;

// UTF-8 text of the node, auto-formatted with the indent; attributes in the recorded order or
// sorted by name; elements whose tag is in rawTags keep their content unformatted. Throws
// Error when the document holds text that XML 1.0 cannot represent.
QByteArray domToXml(const QDomNode& node, const AttributeOrderMap& attributeOrder, const QStringList& rawTags,
                    int indent);

// Parses UTF-8 text; a declaration naming another encoding is refused. The order map, message
// and line may be null.
bool xmlToDom(QDomDocument& document, const QByteArray& text, AttributeOrderMap* attributeOrder,
              QString* errorMessage, int* errorLine);

// Replaces the node's children by the parsed text; text that does not parse becomes one text node.
void setInnerXml(QDomDocument& document, QDomNode& node, const QString& text);

QString innerXml(const QDomNode& node);
