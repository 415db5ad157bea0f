/*
 * Hands each fuzz input to the image loader as a .jpg file.
 */
#include "image_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadFromBytes(data, size, "jpg");
    return 0;
}
