#pragma once

#include <QByteArray>
#include <QString>

// Stores the blobs of byte-array properties apart from the document.
class PropertySerializer
{
public:
    virtual ~PropertySerializer();

    // The base stores nothing and ends the process: a writer whose documents hold byte arrays
    // must be given a serializer that overrides this.
    virtual void saveBinaryLargeObject(const QString& name, const QByteArray& bytes);
};
