#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file in one step: the bytes go to a temporary file that is renamed over the
// destination only when everything was written, so a failure leaves the old file intact.
class AtomicFileWriter
{
public:
    // openFailure is the message ("%1" = path) raised when the file cannot be opened.
    static void write(const QString& path, const QByteArray& bytes, const QString& openFailure);
};
