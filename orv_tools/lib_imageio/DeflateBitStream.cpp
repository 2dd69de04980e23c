/*
 * Adds whole runs to a deflate bit stream: raw bytes as byte-aligned stored blocks, and another
 * stream's bits shifted to this one's position. Both leave bitPosition at the next free bit of the
 * last byte, which addBit relies on.
 */
#include "DeflateBitStream.h"

#include <algorithm>

namespace ZopfliOnSteroids {

void DeflateBitStream::addStoredBlock(bool final, const unsigned char* in, size_t start, size_t end)
{
    // An empty range still gives one block of length 0, so a final flag is not lost.
    size_t position = start;
    for (;;) {
        const size_t length = std::min<size_t>(65535, end - position);
        const bool last = position + length >= end;
        addBit(final && last ? 1 : 0);
        addBit(0);
        addBit(0);
        // Leaves the rest of the header byte as zero padding, so that the length starts on a byte
        // boundary.
        bitPosition = 0;
        const unsigned inverted = ~unsigned(length) & 0xffff;
        bytes.push_back(static_cast<unsigned char>(length & 255));
        bytes.push_back(static_cast<unsigned char>(length >> 8));
        bytes.push_back(static_cast<unsigned char>(inverted & 255));
        bytes.push_back(static_cast<unsigned char>(inverted >> 8));
        bytes.insert(bytes.end(), in + position, in + position + length);
        if (last)
            break;
        position += length;
    }
}

void DeflateBitStream::append(const DeflateBitStream& other)
{
    if (other.bytes.empty())
        return;
    if (bitPosition == 0) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        bitPosition = other.bitPosition;
        return;
    }
    const unsigned shift = bitPosition;
    const size_t full = other.bytes.size() - (other.bitPosition ? 1 : 0);
    bytes.reserve(bytes.size() + other.bytes.size());
    for (size_t i = 0; i < full; ++i) {
        const unsigned byte = other.bytes[i];
        // With shift 3, a byte's low 5 bits complete the last byte and its high 3 start a new one.
        bytes.back() = static_cast<unsigned char>(bytes.back() | (byte << shift));
        bytes.push_back(static_cast<unsigned char>(byte >> (8 - shift)));
    }
    if (other.bitPosition)
        addBits(other.bytes.back(), other.bitPosition);
}

} // namespace ZopfliOnSteroids
