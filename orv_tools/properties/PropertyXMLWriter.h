#pragma once

#include "PropertyFileWriteVisitor.h"

#include <QDomDocument>

// Builds a whole property XML document for a root property.
class PropertyXMLWriter : public PropertyFileWriteVisitor
{
public:
    PropertyXMLWriter(const QString& baseDirectory, PropertySerializer* serializer);
    ~PropertyXMLWriter() override;

    // No declaration of its own: the text writer adds it. A null root gives an empty document.
    QDomDocument toDomDocument(GProject* root, const QString& rootTag);
};
