/*
 * Runs the inherited write visitor into a DOM sink.
 */
#include "PropertyXMLWriter.h"

#include "GProject.h"
#include "PropertyFileSinkXmlDom.h"

PropertyXMLWriter::PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer)
    : PropertyFileWriteVisitor(baseDirectory, serializer)
{
}

PropertyXMLWriter::~PropertyXMLWriter() = default;

QDomDocument PropertyXMLWriter::toDomDocument(GProject* root, const QString& rootTag)
{
    QDomDocument document;
    // The sink fills the local document through this pointer, so the document must be declared
    // first.
    PropertyFileSinkXmlDom sink(&document);
    write(&sink, root, rootTag);
    return document;
}
