#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

// The PNG stream routines the band encoder writes with; each raises Error on a short write.
namespace QtUniversalImageLoader {

// Raises Error "Failed to write file: <the device's reason>". Open files unbuffered for the
// reason to be the system's: a buffered device fails later, in flush, without one.
void writeAll(QIODevice* device, const QByteArray& bytes);
void writeSignature(QIODevice* device);
void writeChunk(QIODevice* device, const char type[4], const QByteArray& data);
void appendBigEndian32(QByteArray& bytes, uint32_t value);

} // namespace QtUniversalImageLoader
