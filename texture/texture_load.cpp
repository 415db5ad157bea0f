#include "texture/texture.h"

// Readers are not written yet: every load fails and the floor keeps its plain colour.
int Texture::load(const char*) { return -1; }
int Texture::loadPng(const char*) { return -1; }
int Texture::loadJpeg(const char*) { return -1; }
