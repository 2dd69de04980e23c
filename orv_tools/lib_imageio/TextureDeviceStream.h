#pragma once

#include "TextureStream.h"

#include <QBuffer>

#include <memory>

class RegularFile;

namespace QtUniversalImageLoader {

// A texture file itself, or bytes in memory that stand for one.
class TextureDeviceStream : public TextureStream
{
public:
    // Opened as ImageFileBytes opens image files; a missing file throws Error(missingFile).
    TextureDeviceStream(const QString& path, const QString& missingFile);
    // The bytes of the file named path.
    TextureDeviceStream(const QByteArray& bytes, const QString& path);
    ~TextureDeviceStream() override;

    qint64 remaining() const override;
    void skip(qint64 count) override;
    void skipRest() override;

protected:
    qint64 readSome(char* into, qint64 count) override;
    void restart() override;

private:
    std::unique_ptr<RegularFile> m_file;
    QBuffer m_buffer;
    QIODevice* m_device;
    qint64 m_size;
};

} // namespace QtUniversalImageLoader
