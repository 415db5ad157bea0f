/*
 * Defines the GL, GLU and GLUT functions the drawing calls, with C linkage, so that each call is
 * appended to a list by name and arguments. Immediate-mode drawing is understood afterwards:
 * glPrimitives replays the list and rebuilds the state at each glBegin. Client-array drawing is
 * resolved at once, since glDrawArrays copies the vertices out of the caller's memory. The call
 * list, the draw list and the client array settings are separate and last for the whole process,
 * so clearing one leaves the others as they were.
 */
#include "gl_recorder.h"

#include <GL/freeglut_std.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <initializer_list>

// The list is created on first use, so a call recorded during static initialization finds it
// ready. Callers get the list itself and can clear it; a reference to an element does not survive
// later growth.
std::vector<GlCall>& glCalls() {
    static std::vector<GlCall> calls;
    return calls;
}

std::vector<GlDraw>& glDraws() {
    static std::vector<GlDraw> draws;
    return draws;
}

namespace {

// Callers cast integer arguments to double because a braced list refuses that conversion
// implicitly. Floats widen exactly, so 0.1f is recorded as the float's value, which is not equal
// to the double 0.1.
void record(const char* name, std::initializer_list<double> args) {
    glCalls().push_back(GlCall{name, std::vector<double>(args)});
}

// The client arrays as set by the gl*Pointer calls.
struct ClientArray {
    bool enabled = false;
    int size = 0;
    GLenum type = 0;
    int stride = 0;
    // Borrowed, not copied: the memory must still be valid when glDrawArrays reads it.
    const void* pointer = nullptr;

    // Reads element i as doubles. A stride of 0 means tightly packed, as in GL: with three floats,
    // element 2 starts at byte 24, while a stride of 32 puts it at byte 64.
    std::vector<double> at(int i) const {
        // Anything other than GL_FLOAT is read as single unsigned bytes, so a new element type
        // needs its own width here and its own branch below.
        const int width = type == GL_FLOAT ? 4 : 1;
        const auto* bytes = static_cast<const unsigned char*>(pointer) +
                            std::size_t(i) * std::size_t(stride ? stride : size * width);
        std::vector<double> v;
        for (int k = 0; k < size; ++k) {
            if (type == GL_FLOAT) {
                float f;
                // Copying the bytes makes no demand on the alignment of the caller's buffer.
                std::memcpy(&f, bytes + 4 * k, 4);
                v.push_back(f);
            } else {
                v.push_back(bytes[k]);
            }
        }
        return v;
    }
};

// These values index arrays and also the lists in glDrawArrays, so both must keep this order.
enum { VERTEX, NORMAL, TEX_COORD, COLOR };
ClientArray arrays[4];

// Gives null for a capability that is no client array handled here; the callers then record the
// call and change nothing else.
ClientArray* arrayOf(GLenum cap) {
    switch (cap) {
    case GL_VERTEX_ARRAY:
        return &arrays[VERTEX];
    case GL_NORMAL_ARRAY:
        return &arrays[NORMAL];
    case GL_TEXTURE_COORD_ARRAY:
        return &arrays[TEX_COORD];
    case GL_COLOR_ARRAY:
        return &arrays[COLOR];
    default:
        return nullptr;
    }
}

// Leaves enabled alone, so an array may be enabled before or after its pointer is set.
void setArray(int which, int size, GLenum type, int stride, const void* pointer) {
    arrays[which].size = size;
    arrays[which].type = type;
    arrays[which].stride = stride;
    arrays[which].pointer = pointer;
}

} // namespace

// A capability that was never set gives false here and in disabled() too, so neither is simply the
// negation of the other.
bool GlPrimitive::enabled(unsigned cap) const {
    auto it = caps.find(cap);
    return it != caps.end() && it->second;
}

bool GlPrimitive::disabled(unsigned cap) const {
    auto it = caps.find(cap);
    return it != caps.end() && !it->second;
}

// Walks the calls once, keeping a running state that is copied into a new primitive at each
// glBegin. State set earlier therefore carries over from one primitive to the next, as it does in
// GL.
std::vector<GlPrimitive> glPrimitives() {
    std::vector<GlPrimitive> out;
    // GL's initial normal, used for vertices that come before any glNormal3f.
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
            // Argument 0 is the target, argument 1 the texture name.
            state.boundTexture = c.args[1];
        } else if (c.name == "glBegin") {
            // Vertices go to the copy in out and never to state, so each primitive starts with
            // empty lists.
            out.push_back(state);
            out.back().mode = static_cast<unsigned>(c.args[0]);
            open = true;
        } else if (c.name == "glEnd") {
            open = false;
        } else if (c.name == "glNormal3f") {
            normal = c.args;
        } else if (c.name == "glVertex3f" && open) {
            // The current normal is stored with every vertex, which keeps both lists equally long
            // even when one normal serves several vertices.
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
    // Reads four floats, so v must point to at least that many, as it does for a colour or a
    // position.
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
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    record("glClearColor", {r, g, b, a});
}
void glMatrixMode(GLenum mode) {
    record("glMatrixMode", {double(mode)});
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}
// Names count up from 1 in each call, so n = 3 gives 1, 2, 3; 0 remains GL's default texture.
void glGenTextures(GLsizei n, GLuint* names) {
    record("glGenTextures", {double(n)});
    for (GLsizei i = 0; i < n; ++i)
        names[i] = GLuint(i + 1);
}
void glGetIntegerv(GLenum pname, GLint* params) {
    record("glGetIntegerv", {double(pname)});
    *params = 0;
}
void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    record("glTexParameterf", {double(target), double(pname), param});
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void*) {
    record("glTexImage2D", {double(target), double(level), double(internalFormat), double(width),
                            double(height), double(border), double(format), double(type)});
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
    // Only the first value is read and recorded, so a parameter with a single value, such as
    // GL_SHININESS, works as well as a colour.
    record("glMaterialfv", {double(face), double(pname), v[0]});
}
void glEnableClientState(GLenum cap) {
    record("glEnableClientState", {double(cap)});
    if (ClientArray* a = arrayOf(cap))
        a->enabled = true;
}
void glDisableClientState(GLenum cap) {
    record("glDisableClientState", {double(cap)});
    if (ClientArray* a = arrayOf(cap))
        a->enabled = false;
}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    // The address is not among the recorded arguments; it is kept in arrays for the next draw.
    record("glVertexPointer", {double(size), double(type), double(stride)});
    setArray(VERTEX, size, type, stride, pointer);
}
void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    record("glNormalPointer", {double(type), double(stride)});
    // glNormalPointer has no size parameter because a normal has three components.
    setArray(NORMAL, 3, type, stride, pointer);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    record("glTexCoordPointer", {double(size), double(type), double(stride)});
    setArray(TEX_COORD, size, type, stride, pointer);
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    record("glColorPointer", {double(size), double(type), double(stride)});
    setArray(COLOR, size, type, stride, pointer);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays", {double(mode), double(first), double(count)});
    GlDraw d;
    d.mode = mode;
    // The stride as it was passed, so 0 for tightly packed data.
    d.stride = arrays[VERTEX].stride;
    std::vector<std::vector<double>>* lists[4] = {&d.positions, &d.normals, &d.texCoords,
                                                  &d.colors};
    // Copies the vertices now, because the caller may reuse its buffer after the draw. With first
    // = 2 and count = 3, elements 2, 3 and 4 are taken from each enabled array.
    for (int which = 0; which < 4; ++which)
        if (arrays[which].enabled)
            for (GLint i = first; i < first + count; ++i)
                lists[which]->push_back(arrays[which].at(i));
    glDraws().push_back(d);
}

} // extern "C"
