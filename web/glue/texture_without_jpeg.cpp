// The page's floor image is a PNG (tex_tile.png, served beside the program) and a
// visitor cannot hand the program another file: libjpeg's decoder would only
// add to every download. A JPEG name reads as a file the program cannot use,
// as an unknown kind of file does.
#include "texture/texture.h"

int Texture::loadJpeg(const char*) {
    return -1;
}
