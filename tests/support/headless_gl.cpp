/*
 * The constructor climbs a ladder of EGL steps, from display to current context, and stops at the
 * first that fails, leaving the reason in why_. Handles go into members as soon as they exist, so
 * the destructor can release a half-built context as well as a whole one.
 */
#include "headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

HeadlessGL::HeadlessGL(int width, int height) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why_ = "no eglGetPlatformDisplayEXT";
        return;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        why_ = "no surfaceless EGL display";
        return;
    }
    // Stored only once eglInitialize has succeeded: a null display_ tells the destructor there is
    // nothing to terminate.
    display_ = display;
    // Must precede eglCreateContext, which makes a context for the bound API; EGL's default is
    // OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        why_ = "EGL cannot bind desktop OpenGL";
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,   EGL_RED_SIZE,    8,
                                    EGL_GREEN_SIZE,   8,               EGL_BLUE_SIZE,
                                    8,                EGL_ALPHA_SIZE,  8,
                                    EGL_DEPTH_SIZE,   24,              EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // Finding no match is still a success for eglChooseConfig, hence the test of count.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        why_ = "no EGL config";
        return;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        why_ = "no EGL context";
        return;
    }
    context_ = context;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        why_ = "no pbuffer surface";
        return;
    }
    surface_ = surface;
    if (!eglMakeCurrent(display, surface, surface, context)) {
        why_ = "eglMakeCurrent failed";
        return;
    }
    ok_ = true;
}

HeadlessGL::~HeadlessGL() {
    if (!display_)
        return;
    // Unbinds first, since EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_)
        eglDestroySurface(display_, surface_);
    if (context_)
        eglDestroyContext(display_, context_);
    eglTerminate(display_);
}
