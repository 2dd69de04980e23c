#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace QtUniversalImageLoader {

// Walks the blocks of a complete raw deflate stream without producing its output: it
// decodes the Huffman codes and skips the extra bits and stored bytes, which takes a
// fraction of the time of inflating. The band encoder uses it to find the last block of
// each band; it is meant for streams our own deflate wrote but stops safely on any input.
class DeflateBlockWalker
{
public:
    struct LastBlock
    {
        int64_t headerBit = -1;  // the final block's header, in bits from the start; -1: not a stream
        int paddingBits = 0;     // unused high bits of the stream's last byte
    };

    // The stream must end in its last byte: trailing bytes make it not a stream.
    static LastBlock findLastBlock(QByteArrayView stream);
};

} // namespace QtUniversalImageLoader
