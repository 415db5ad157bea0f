#pragma once

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

// The JPEG reader's error record. The library's error manager comes first, so
// the pointer libjpeg hands to error_exit also reaches jumpBuffer.
struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jumpBuffer;
};

// Replacement for libjpeg's error_exit: prints nothing and jumps back into the
// reader with the value 1.
[[noreturn]] void jpegErrorExit(j_common_ptr cinfo);
