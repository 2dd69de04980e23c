#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QThreadPool;

namespace ZopfliOnSteroids {

// Scanline filter choices, in the order in which they are tried and ties are broken.
enum FilterStrategy : int {
    StrategyZero,
    StrategyOne,
    StrategyTwo,
    StrategyThree,
    StrategyFour,
    StrategyMinSum,
    StrategyEntropy,
    StrategyPredefined,
    StrategyBruteForce,
};

struct ZopfliPNGOptions
{
    bool verbose = false;           // zopfli's own progress lines on standard error
    bool lossyTransparent = false;  // fully transparent pixels may change colour
    bool lossy8Bit = false;         // 16-bit channels may become 8-bit
    std::vector<FilterStrategy> filterStrategies;  // always tried in the final trials
    bool autoFilterStrategy = true;  // one more strategy chosen by quick trials
    bool keepColorType = false;
    std::vector<std::string> keepChunks;  // ancillary chunks copied from the input
    bool useZopfli = true;          // false: the final trials use the PNG encoder's deflate
    int numIterations = 15;         // for deflate inputs under 200,000 bytes
    int numIterationsLarge = 5;
    QThreadPool* threadPool = nullptr;  // not owned; null runs everything on the caller
    std::function<bool()> cancel;   // called from several threads at once; empty never stops
};

// Result codes of optimizePng besides 0 and the PNG codec's own error codes.
constexpr unsigned PngOptimizeCancelled = 1000;
constexpr unsigned PngOptimizeOutOfMemory = 83;

// A copy whose cancel, once it has answered true, keeps answering true without asking the
// original again; copies of the copy share that state.
ZopfliPNGOptions WithLatchedCancel(const ZopfliPNGOptions& options);

// Re-encodes a complete PNG as small as the chosen filter strategies and zopfli allow. The
// bytes do not depend on the pool. On 0 *result holds the smallest PNG produced; any other
// code leaves nothing usable (1000: cancelled). verbose prints the progress lines.
unsigned optimizePng(const std::vector<uint8_t>& png, const ZopfliPNGOptions& options, bool verbose,
                     std::vector<uint8_t>* result);

} // namespace ZopfliOnSteroids
