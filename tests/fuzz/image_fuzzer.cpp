/*
 * Writes one fuzz input to disk and loads it through Texture, aborting the process when the file
 * cannot be written or the result is neither 0 nor -1.
 */
#include "image_fuzzer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "texture/texture.h"

namespace {

std::string privatePath(const char* ending) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir ? dir : "/tmp") + "/strandix-fuzz-" +
                       std::to_string(static_cast<long>(getpid())) + "." + ending;
    return path;
}

} // namespace

int loadFromBytes(const uint8_t* data, size_t size, const char* ending) {
    // Built on the first call only, so a process keeps the ending it passed first; the process id
    // keeps parallel runs apart.
    static const std::string path = privatePath(ending);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    Texture texture;
    int result = texture.load(path.c_str());
    if (result != 0 && result != -1)
        std::abort(); // the readers answer 0 or -1, nothing else
    return result;
}
