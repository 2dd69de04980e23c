#pragma once

// The one file that names libdeflate, the deflate of the PNG encoder's bands.
// Rules of the library that the code here relies on:
// - It compresses whole buffers only: no preset dictionary and no flush, and the last block
//   of every stream carries the final bit. Each band is therefore a complete stream of its
//   own, whose matches never reach into the band before; deflateBand clears the final bit
//   and ends the band on a byte boundary with an empty stored block, as zlib's sync flush
//   does, so that the bands of an image join into one deflate stream.
// - Levels run from 0 (stored) to 12 on zlib's scale; at equal levels its output is about
//   zlib's size or smaller, in a fraction of the time. Levels 8 and 9 are run as 7: on real
//   textures libdeflate's 8 and 9 take 1.5 to 2 times as long for files 0.6 to 1.2 % smaller,
//   which would make the encoder slower than Qt's PNG writer (bench_imageio).
// - A compressor serves one thread at a time; each thread keeps its own. A compressor starts
//   afresh on every call, so the output depends on the level and the data only.
// - Allocation failures come back as a null compressor; they become std::bad_alloc here.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace QtUniversalImageLoader::Libdeflate {

// Raw deflate data of one band at a level from 0 to 9. Unless last, the band's last block is
// not final and the band ends byte-aligned after an empty stored block. Null when the
// library's output does not walk as deflate data; std::bad_alloc when memory runs out.
QByteArray deflateBand(int level, QByteArrayView data, bool last);

// Adler-32 of data continued from adler (1 for a new checksum).
uint32_t adler32(uint32_t adler, QByteArrayView data);

} // namespace QtUniversalImageLoader::Libdeflate
