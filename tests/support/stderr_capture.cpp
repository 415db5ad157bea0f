/*
 * Points descriptor 2 at an unlinked temporary file, then restores the saved descriptor and reads
 * the file back.
 */
#include "stderr_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

StderrCapture::StderrCapture() {
    char name[] = "/tmp/strandix-stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0)
        return;
    unlink(name);
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_, 2);
}

StderrCapture::~StderrCapture() {
    finish();
}

std::string StderrCapture::finish() {
    std::string text;
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    if (file_ >= 0) {
        // Descriptor 2 was a duplicate sharing this file's offset, so the writes left it at the
        // end; rewind before reading.
        lseek(file_, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = read(file_, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(file_);
        file_ = -1;
    }
    return text;
}
