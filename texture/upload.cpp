/*
 * Opens a file, has the given reader fill the canvas, then copies that to the bound GL texture,
 * which the readers bind through Texture::allocate.
 */
#include "texture/upload.h"

#include <GL/gl.h>

#include "texture/scoped_file.h"

void uploadCanvas(const Texture& texture) {
    // Rows are whole 32-bit words, so the default unpack alignment of 4 fits.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, texture.texWidth, texture.texHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    // GL's default minifying filter needs mipmaps; only level 0 is supplied.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
}

int readAndUpload(Texture& texture, const char* path, CanvasReader read) {
    ScopedFile file(std::fopen(path, "rb"));
    if (file.handle == nullptr)
        return -1;
    // A reader can fail after allocating, so the canvas is freed here.
    if (read(texture, file.handle) != 0) {
        texture.release();
        return -1;
    }
    file.close();
    uploadCanvas(texture);
    return 0;
}
