#include "AtomicFileWriter.h"

#include "Error.h"
#include "PngStream.h"

#include <QSaveFile>

void AtomicFileWriter::write(const QString& path, const QByteArray& bytes, const QString& openFailure)
{
    QSaveFile file(path);
    // Unbuffered: a failed write reports the system's reason at once; buffered, a failed flush
    // inside commit() can even go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(openFailure.arg(path));
    try {
        QtUniversalImageLoader::writeAll(&file, bytes);
    } catch (const Error& error) {
        throw Error(QStringLiteral("%1: %2").arg(path, error.message()));
    }
    if (!file.commit())
        throw Error(QStringLiteral("%1: Failed to write file: %2").arg(path, file.errorString()));
}
