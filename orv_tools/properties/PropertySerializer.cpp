/*
 * Provides the fallback for saving blobs, which logs a fatal message naming the blob and leaves
 * its bytes unused.
 */
#include "PropertySerializer.h"

#include <GLogStream.h>

PropertySerializer::~PropertySerializer() = default;

void PropertySerializer::saveBinaryLargeObject(const QString& name, const QByteArray&)
{
    gFatal().nospace() << "PropertySerializer::saveBinaryLargeObject called on the base (no-op) serializer for blob '"
                       << QByteArray(name.toUtf8()).constData()
                       << "' \u2014 a PropertyByteArray was serialized without a real serializer.";
}
