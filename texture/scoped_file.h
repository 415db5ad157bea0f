#pragma once

#include <cstdio>

// Holds one open stdio file and closes it exactly once, on every path out of
// a reader. The handle is volatile because the readers still read it after a
// decoder's error jump back into their frame.
struct ScopedFile {
    std::FILE* volatile handle;

    explicit ScopedFile(std::FILE* file) : handle(file) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() { close(); }

    void close() {
        if (handle != nullptr) {
            std::fclose(handle);
            handle = nullptr;
        }
    }
};
