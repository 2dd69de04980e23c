/*
 * Holds what the format plug-ins have in common: their suffixes, their link to the loader and a
 * size query that decodes the whole image unless a plug-in overrides it.
 */
#include "ImageLoaderPlugin.h"

#include "ImageLoader.h"

namespace QtUniversalImageLoader {

ImageLoaderPlugin::ImageLoaderPlugin(ImageLoader* loader, const QStringList& extensions,
                                     const QString& name)
    : m_loader(loader), m_extensions(extensions), m_name(name)
{
}

ImageLoaderPlugin::~ImageLoaderPlugin()
{
    if (m_loader)
        m_loader->removePlugin(this);
}

QSize ImageLoaderPlugin::readSize(const QString& path)
{
    ReadInfo info;
    return read(path, QString(), &info).size();
}

} // namespace QtUniversalImageLoader
