// The stand-ins named in gl_stand_ins.h. Compiled without the desktop
// sources' renaming header: the GL names here are WebGL's, or the layer's
// fixed-function GL's (fixed_function_names.h). The kept batch is drawn
// before each is called (flushing_calls.h).
#include "web/gl/gl_stand_ins.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "web/gl/fixed_function_names.h"

namespace {

struct Dir {
    double x, y, z;
};

Dir cross(const Dir& a, const Dir& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Dir& a, const Dir& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Dir unit(const Dir& a) {
    double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// The texture names given an image. The program has one texture; a few
// more would cost nothing.
std::vector<GLuint> texturesWithImage;

GLuint boundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<GLuint>(bound);
}

bool boundTextureHasImage() {
    const GLuint name = boundTexture();
    return name != 0 && std::find(texturesWithImage.begin(), texturesWithImage.end(), name) !=
                            texturesWithImage.end();
}

void noteImageOfBoundTexture() {
    if (!boundTextureHasImage() && boundTexture() != 0)
        texturesWithImage.push_back(boundTexture());
}

} // namespace

extern "C" {

// gluLookAt's matrix: the camera's side, up and backward axes as rows, and
// the eye moved to the origin.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    const Dir eye{eyeX, eyeY, eyeZ};
    const Dir f = unit({centerX - eyeX, centerY - eyeY, centerZ - eyeZ});
    const Dir s = unit(cross(f, {upX, upY, upZ}));
    const Dir u = cross(s, f);
    const GLfloat m[16] = {
        GLfloat(s.x),          GLfloat(u.x),          GLfloat(-f.x),        0.0f,
        GLfloat(s.y),          GLfloat(u.y),          GLfloat(-f.y),        0.0f,
        GLfloat(s.z),          GLfloat(u.z),          GLfloat(-f.z),        0.0f,
        GLfloat(-dot(s, eye)), GLfloat(-dot(u, eye)), GLfloat(dot(f, eye)), 1.0f,
    };
    glMultMatrixf(m);
}

// A texture without an image (texture 0, or a name whose image could not be
// read): desktop GL then draws as if texturing were off.
void webEnable(GLenum cap) {
    if (cap == GL_TEXTURE_2D && !boundTextureHasImage())
        return;
    glEnable(cap);
}

void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels) {
    static const GLint namedFormats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (internalFormat >= 1 && internalFormat <= 4)
        internalFormat = namedFormats[internalFormat - 1];
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    if (target == GL_TEXTURE_2D && level == 0 && width > 0 && height > 0)
        noteImageOfBoundTexture();
}

} // extern "C"
