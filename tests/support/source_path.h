#pragma once
// A file of the source tree for a test program that reads one (the golden
// recordings, the kept hashes), found from the program's own folder: `up`
// leads from there to the top of the source tree. The build gives each such
// program the path as sourcePath("../..", "tests/golden/recordings") rather
// than as an absolute path, which would differ in every clone and so keep
// ccache from sharing the program's objects between clones.

#include <unistd.h>

#include <string>

inline std::string sourcePath(const char* up, const char* relative) {
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    std::string folder = length > 0 ? std::string(program, size_t(length)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    return folder + up + "/" + relative;
}
