#pragma once

#include <cstddef>
#include <vector>

namespace ZopfliOnSteroids {

// Deflate's bit order: bits fill each byte from its lowest bit; Huffman codes go in from
// their highest bit. bitPosition is the next free bit of the last byte (0: start a new one).
class DeflateBitStream
{
public:
    void addBit(unsigned bit)
    {
        if (bitPosition == 0)
            bytes.push_back(0);
        bytes.back() = static_cast<unsigned char>(bytes.back() | (bit << bitPosition));
        bitPosition = (bitPosition + 1) & 7;
    }
    void addBits(unsigned value, unsigned length)
    {
        for (unsigned i = 0; i < length; ++i)
            addBit((value >> i) & 1);
    }
    void addHuffmanBits(unsigned symbol, unsigned length)
    {
        for (unsigned i = 0; i < length; ++i)
            addBit((symbol >> (length - i - 1)) & 1);
    }
    // A stored block (split into pieces of at most 65,535 bytes) of in[start, end).
    void addStoredBlock(bool final, const unsigned char* in, size_t start, size_t end);
    // Appends all bits of other at this stream's bit position.
    void append(const DeflateBitStream& other);

    std::vector<unsigned char> bytes;
    unsigned char bitPosition = 0;
};

// One piece of a master block's output: its bits, then possibly a stored block that is
// written only when the pieces are spliced, because its padding depends on where the
// piece lands in the final stream.
struct OutputSegment
{
    DeflateBitStream bits;
    bool hasStoredBlock = false;
    bool storedFinal = false;
    size_t storedStart = 0;
    size_t storedEnd = 0;
};

} // namespace ZopfliOnSteroids
