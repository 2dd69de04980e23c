#include "AtomicFileWriter.h"

#include "Error.h"

#include <QSaveFile>

void AtomicFileWriter::write(const QString& path, const QByteArray& bytes, const QString& openFailure)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(openFailure.arg(path));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("%1: Failed to write file: %2").arg(path, file.errorString()));
}
