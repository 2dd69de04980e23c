#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Input that a user or a model names: only a regular file is read (links are followed). The file
// is opened without blocking and checked on the open descriptor, so a FIFO, a device or a folder
// is refused at once instead of hanging the caller or streaming without end. Every failure
// throws Error with the reason as its message and the path as its file.
class RegularFile
{
public:
    explicit RegularFile(const QString& path);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size when the file was opened.
    qint64 size() const { return m_size; }
    // Open for reading from the start; for readers that take a device.
    QFile* device() { return &m_file; }
    // Throws when the file is larger than maxBytes (0: no limit).
    void checkSize(qint64 maxBytes) const;
    // The whole file; refused before reading when it is larger than maxBytes (0: no limit).
    QByteArray readAll(qint64 maxBytes);
    // At most count bytes from the current position.
    QByteArray readHead(qint64 count);

    static QByteArray read(const QString& path, qint64 maxBytes);

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString m_path;
    QFile m_file;
    qint64 m_size = 0;
};
