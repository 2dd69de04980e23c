// Any bytes through the optimiser, with the encoder's own deflate to keep runs short. Inputs
// that claim more than a few megapixels are skipped: the decoder would allocate them.
#include "PngOptimizer.h"

#include <lodepng.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned width = 0, height = 0;
    lodepng::State state;
    if (lodepng_inspect(&width, &height, &state, data, size) == 0 && uint64_t(width) * height > (1u << 22))
        return 0;
    ZopfliOnSteroids::ZopfliPNGOptions options;
    options.useZopfli = false;
    options.filterStrategies = {ZopfliOnSteroids::StrategyPredefined};
    options.lossyTransparent = size % 2 == 1;
    options.keepChunks = {"pHYs", "bKGD"};
    std::vector<uint8_t> result;
    ZopfliOnSteroids::optimizePng(std::vector<uint8_t>(data, data + size), options, false, &result);
    return 0;
}
