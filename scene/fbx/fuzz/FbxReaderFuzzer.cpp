/*
 * Passes each input libFuzzer generates, unchanged, to the shared reader check.
 */
#include "FbxFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fbxFuzzReader(data, size);
}
