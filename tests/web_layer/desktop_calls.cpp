// Compiled with web/glue/desktop_renames.h force-included, as every desktop source
// of the browser build is: each GL name below is the browser layer's.
#include "desktop_calls.h"

void desktopPrimitive(unsigned mode, const std::vector<DesktopVertex>& vertices, unsigned gives) {
    glBegin(mode);
    for (const DesktopVertex& v : vertices) {
        // The bits are tested independently, so 5 gives a normal and a colour. An attribute left
        // out keeps whatever value was current before.
        if (gives & GIVES_NORMAL)
            glNormal3f(v.normal[0], v.normal[1], v.normal[2]);
        if (gives & GIVES_TEX_COORD)
            glTexCoord2f(v.texCoord[0], v.texCoord[1]);
        if (gives & GIVES_COLOR)
            glColor4f(v.color[0], v.color[1], v.color[2], v.color[3]);
        // The position comes last because glVertex3f takes the normal, texture coordinate and
        // colour current at that moment; set after it, they would belong to the next vertex.
        glVertex3f(v.position[0], v.position[1], v.position[2]);
    }
    glEnd();
}

void desktopQuadStrip(const std::vector<DesktopVertex>& vertices, unsigned gives) {
    desktopPrimitive(GL_QUAD_STRIP, vertices, gives);
}

// The batching test looks each call up by its recorded name and expects exactly one match, so a
// name must be what reaches the recorder: glColor3f is listed as glColor4f for that reason.
std::vector<DesktopStateCall> desktopStateCalls() {
    // Static, because the lambdas run after this function has returned and capture nothing.
    static const GLfloat four[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    // Two by two texels of four bytes each, the size the glTexImage2D entry below passes.
    static unsigned char pixels[16] = {};
    return {
        {"glBindTexture", [] { glBindTexture(GL_TEXTURE_2D, 3); }},
        {"glBlendFunc", [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }},
        {"glClear", [] { glClear(GL_COLOR_BUFFER_BIT); }},
        {"glClearColor", [] { glClearColor(0.5f, 0.5f, 0.5f, 1.0f); }},
        {"glColor4f", [] { glColor4f(0.0f, 1.0f, 0.0f, 0.5f); }},
        {"glColor4f", [] { glColor3f(1.0f, 0.0f, 0.0f); }},
        {"glDisable", [] { glDisable(GL_LIGHTING); }},
        {"glEnable", [] { glEnable(GL_BLEND); }},
        {"glGenTextures",
         [] {
             // Only the call matters here; the name it writes is dropped.
             GLuint name;
             glGenTextures(1, &name);
         }},
        {"glGetIntegerv",
         [] {
             GLint size;
             glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
         }},
        {"glLightfv", [] { glLightfv(GL_LIGHT0, GL_POSITION, four); }},
        {"glLoadIdentity", [] { glLoadIdentity(); }},
        {"glMaterialfv", [] { glMaterialfv(GL_FRONT, GL_DIFFUSE, four); }},
        {"glMatrixMode", [] { glMatrixMode(GL_MODELVIEW); }},
        {"glPointSize", [] { glPointSize(5.0f); }},
        {"glPopMatrix", [] { glPopMatrix(); }},
        {"glPushMatrix", [] { glPushMatrix(); }},
        {"glTexImage2D",
         [] { glTexImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels); }},
        {"glTexParameterf",
         [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLfloat(GL_REPEAT)); }},
        {"glViewport", [] { glViewport(0, 0, 800, 600); }},
        {"gluLookAt", [] { gluLookAt(0.0, 80.0, 0.1, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0); }},
        {"gluPerspective", [] { gluPerspective(45.0, 4.0 / 3.0, 1.0, 150.0); }},
        {"glutSwapBuffers", [] { glutSwapBuffers(); }},
    };
}
