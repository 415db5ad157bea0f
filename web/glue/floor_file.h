#pragma once
// The one file the program opens, its floor image, without a file system: the
// page downloads the image itself (with its progress, digest check and
// failures in words) and hands its bytes over before the program starts. A
// file system in the page would cost every visitor about 10 KB of script for
// one small image.

#include <cstdio>

// fopen for the desktop sources (desktop_renames.h renames it): the floor
// image's name opens the bytes the page handed over, read-only; every other
// name, or a write, is a file that is not there.
extern "C" std::FILE* webFopen(const char* path, const char* mode);
