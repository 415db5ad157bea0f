// The stand-ins named in browser_compat.h. This file is compiled without that
// header, so the GL and GLUT names here are the emulation's own. Each draws
// the kept batch (batching.h) before a GL call of its own.
#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <emscripten.h>

#include <cmath>

#include "web/batching.h"
#include "web/canvas_scale.h"
#include "web/page_hooks.h"

// emscripten_internals.js
extern "C" void webCheckInternals(void);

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

void (*programDisplay)() = nullptr;
void (*programIdle)() = nullptr;
void (*programMotion)(int, int) = nullptr;
void (*programPassiveMotion)(int, int) = nullptr;

// Emscripten's GLUT has already stored the pointer's new position when it
// calls a motion callback, but hands the callback the one before.
void motionNow(int, int) {
    programMotion(webPointerX(), webPointerY());
}

void passiveMotionNow(int, int) {
    programPassiveMotion(webPointerX(), webPointerY());
}

// One animation frame: the display pass, then one simulation frame, which
// asks for the next display. The desktop main loop alternates them the same
// way, with input handled before each display pass. A replay may ask for
// several such frames per animation frame; a hold stops them.
void frame() {
    for (int k = 0; k < webFramesPerAnimationFrame(); ++k) {
        if (webHolding()) {
            if (webShowHeldFrame())
                programDisplay();
            glutPostRedisplay();
            return;
        }
        programDisplay();
        programIdle();
    }
}

} // namespace

extern "C" {

// gluLookAt's matrix: the camera's side, up and backward axes as rows, and
// the eye moved to the origin.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    webBatchFlush();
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

// The emulation's lighting shader has an emission term; only its setter is missing.
void webMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    webBatchFlush();
    if (pname != GL_EMISSION) {
        glMaterialfv(face, pname, params);
        return;
    }
    EM_ASM({ GLEmulation.materialEmission.set(HEAPF32.subarray($0 >> 2, ($0 >> 2) + 4)); }, params);
}

// Texture 0 has no image: desktop GL then draws as if texturing were off.
void webEnable(GLenum cap) {
    webBatchFlush();
    if (cap == GL_TEXTURE_2D) {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (bound == 0)
            return;
    }
    glEnable(cap);
}

void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels) {
    webBatchFlush();
    static const GLint namedFormats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (internalFormat >= 1 && internalFormat <= 4)
        internalFormat = namedFormats[internalFormat - 1];
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void webDisplayFunc(void (*callback)(void)) {
    // The GL context exists now: so does everything the stand-ins read.
    webCheckInternals();
    programDisplay = callback;
    glutDisplayFunc(frame);
}

// Emscripten's GLUT would run the idle callback on a timer, several times per
// display pass; here it runs once per animation frame instead.
void webIdleFunc(void (*callback)(void)) {
    programIdle = callback;
}

void webMotionFunc(void (*callback)(int, int)) {
    programMotion = callback;
    glutMotionFunc(callback ? motionNow : nullptr);
}

void webPassiveMotionFunc(void (*callback)(int, int)) {
    programPassiveMotion = callback;
    glutPassiveMotionFunc(callback ? passiveMotionNow : nullptr);
}

} // extern "C"
