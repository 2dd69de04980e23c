/*
 * Streams a path as one bare QString, prints it for debugging, and registers the type with Qt's
 * meta-type system during static initialisation.
 */
#include "GFileName.h"

#include <QDataStream>
#include <QDebug>

namespace {
// Queued connections and string-based signatures need the name registered up front.
const int s_metaTypeId = qRegisterMetaType<GFileName>("GFileName");
}

QDataStream& operator<<(QDataStream& stream, const GFileName& fileName)
{
    return stream << fileName.path();
}

QDataStream& operator>>(QDataStream& stream, GFileName& fileName)
{
    QString path;
    stream >> path;
    // The target is overwritten even when the read fails, so callers must check the stream's
    // status.
    fileName = GFileName(path);
    return stream;
}

QDebug operator<<(QDebug debug, const GFileName& fileName)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "GFileName(" << fileName.path() << ')';
    return debug;
}
