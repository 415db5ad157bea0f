#include "app/frame_picture.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <png.h>

#include <vector>

#include "app/display.h"
#include "app/globals.h"
#include "app/startup_gl.h"
#include "app/view.h"

// The display pass ends in a buffer swap, which needs a GLUT window; here
// there is none, and the picture is read back once the drawing is done.
extern "C" void glutSwapBuffers(void) {
    glFinish();
}

namespace {

// A desktop GL context on Mesa's surfaceless platform, drawing into a
// pbuffer of the window's size.
struct OffscreenGl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;

    bool open(std::string& why) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            why = "no eglGetPlatformDisplayEXT";
            return false;
        }
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            display = EGL_NO_DISPLAY;
            why = "no surfaceless EGL display";
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) {
            why = "EGL cannot bind desktop OpenGL";
            return false;
        }
        // The window's buffers: 8 bits a channel, a depth buffer.
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                        EGL_PBUFFER_BIT,
                                        EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_DEPTH_SIZE,
                                        24,
                                        EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
            why = "no EGL config with 8-bit colour and a depth buffer";
            return false;
        }
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
        const EGLint size[] = {EGL_WIDTH, WINDOW_WIDTH, EGL_HEIGHT, WINDOW_HEIGHT, EGL_NONE};
        if (context != EGL_NO_CONTEXT)
            surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) {
            why = "no offscreen GL context";
            return false;
        }
        return true;
    }

    ~OffscreenGl() {
        if (display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        eglTerminate(display);
    }
};

} // namespace

bool writeFramePicture(const std::string& path, const std::string& floorImage, std::string& why) {
    OffscreenGl gl;
    if (!gl.open(why))
        return false;
    // The program's start-up GL state, its floor texture, then one display pass.
    setStartupGlState();
    scene.floorTexture.load(floorImage.c_str());
    onDisplay();

    std::vector<unsigned char> rgb(size_t(WINDOW_WIDTH) * WINDOW_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = WINDOW_WIDTH;
    image.height = WINDOW_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    // GL's rows run bottom up: a negative stride writes them top down.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), -WINDOW_WIDTH * 3, nullptr)) {
        why = std::string("cannot write the picture: ") + image.message;
        return false;
    }
    return true;
}
