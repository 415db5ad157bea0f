#include "gl_recorder.h"

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <initializer_list>

std::vector<GlCall>& glCalls() {
    static std::vector<GlCall> calls;
    return calls;
}

namespace {

void record(const char* name, std::initializer_list<double> args) {
    glCalls().push_back(GlCall{name, std::vector<double>(args)});
}

} // namespace

bool GlPrimitive::enabled(unsigned cap) const {
    auto it = caps.find(cap);
    return it != caps.end() && it->second;
}

bool GlPrimitive::disabled(unsigned cap) const {
    auto it = caps.find(cap);
    return it != caps.end() && !it->second;
}

std::vector<GlPrimitive> glPrimitives() {
    std::vector<GlPrimitive> out;
    std::vector<double> normal{0.0, 0.0, 1.0};
    GlPrimitive state; // what the next glBegin starts with
    bool open = false;
    for (const GlCall& c : glCalls()) {
        if (c.name == "glEnable" || c.name == "glDisable") {
            state.caps[static_cast<unsigned>(c.args[0])] = c.name == "glEnable";
        } else if (c.name == "glColor3f" || c.name == "glColor4f") {
            state.color = c.args;
            if (state.color.size() == 3)
                state.color.push_back(1.0);
            // Set between glBegin and glEnd, it colours the vertices after it.
            if (open)
                out.back().color = state.color;
        } else if (c.name == "glPointSize") {
            state.pointSize = c.args[0];
        } else if (c.name == "glBindTexture") {
            state.boundTexture = c.args[1];
        } else if (c.name == "glBegin") {
            out.push_back(state);
            out.back().mode = static_cast<unsigned>(c.args[0]);
            open = true;
        } else if (c.name == "glEnd") {
            open = false;
        } else if (c.name == "glNormal3f") {
            normal = c.args;
        } else if (c.name == "glVertex3f" && open) {
            out.back().vertices.push_back(c.args);
            out.back().normals.push_back(normal);
        }
    }
    return out;
}

extern "C" {

void glBindTexture(GLenum target, GLuint name) {
    record("glBindTexture", {double(target), double(name)});
}
void glEnable(GLenum cap) {
    record("glEnable", {double(cap)});
}
void glDisable(GLenum cap) {
    record("glDisable", {double(cap)});
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    record("glColor3f", {r, g, b});
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record("glColor4f", {r, g, b, a});
}
void glBegin(GLenum mode) {
    record("glBegin", {double(mode)});
}
void glEnd() {
    record("glEnd", {});
}
void glTexCoord2f(GLfloat s, GLfloat t) {
    record("glTexCoord2f", {s, t});
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    record("glVertex3f", {x, y, z});
}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    record("glNormal3f", {x, y, z});
}
void glPointSize(GLfloat size) {
    record("glPointSize", {size});
}
void glClear(GLbitfield mask) {
    record("glClear", {double(mask)});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    record("glViewport", {double(x), double(y), double(w), double(h)});
}
void glPushMatrix() {
    record("glPushMatrix", {});
}
void glPopMatrix() {
    record("glPopMatrix", {});
}
void glLoadIdentity() {
    record("glLoadIdentity", {});
}
void glShadeModel(GLenum mode) {
    record("glShadeModel", {double(mode)});
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* v) {
    record("glLightfv", {double(light), double(pname), v[0], v[1], v[2], v[3]});
}
void glBlendFunc(GLenum src, GLenum dst) {
    record("glBlendFunc", {double(src), double(dst)});
}
void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
               GLdouble ux, GLdouble uy, GLdouble uz) {
    record("gluLookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
}
void glutSwapBuffers() {
    record("glutSwapBuffers", {});
}

} // extern "C"
