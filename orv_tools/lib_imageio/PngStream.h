#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

// The PNG stream routines the band encoder writes with; each raises Error on a short write.
namespace QtUniversalImageLoader {

void writeAll(QIODevice* device, const QByteArray& bytes);
void writeSignature(QIODevice* device);
void writeChunk(QIODevice* device, const char type[4], const QByteArray& data);
void appendBigEndian32(QByteArray& bytes, uint32_t value);

} // namespace QtUniversalImageLoader
