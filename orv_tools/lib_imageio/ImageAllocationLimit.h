#pragma once

// Our own decoders obey the allocation limit that Qt's image readers obey
// (QImageReader::allocationLimit(), in MiB, 0 for none): an image is refused when its 32-bit
// pixels take more bytes than the limit. Checked before allocating, so a small file cannot make
// us claim gigabytes.
class ImageAllocationLimit
{
public:
    static bool exceeded(int width, int height);
};
