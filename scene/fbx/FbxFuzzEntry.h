#pragma once

#include <cstddef>
#include <cstdint>

// Reads arbitrary bytes as an FBX document and, when that succeeds, walks every query of the
// scene graph and writes the document back. For fuzzing and for replaying its corpus.
int fbxFuzzReader(const uint8_t* data, size_t size);
