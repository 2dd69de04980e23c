/*
 * Supplies the defaults a factory may keep: tags are accepted, no preset is made, blobs are empty.
 */
#include "PropertyFactory.h"

PropertyFactory::~PropertyFactory() = default;

bool PropertyFactory::canCreate(const QString&)
{
    return true;
}

PropertyPreset* PropertyFactory::createPreset(const QString&)
{
    return nullptr;
}

QByteArray PropertyFactory::loadBinaryLargeObject(const QString&)
{
    return QByteArray();
}
