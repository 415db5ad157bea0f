// The stand-in WebGL named in fake_webgl.h: GLES2's entry points the layer's
// fixed-function GL, its stand-ins and its wrappers call, defined here in
// place of a GL library. Shaders always build; a draw decodes its vertices.
#include "fake_webgl.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "web/gl/canvas_scale.h"

// Of the fixed-function GL (fixed_function.h, whose <GL/gl.h> would clash
// with GLES2's header here).
extern "C" void webFfViewport(GLint x, GLint y, GLsizei width, GLsizei height);
extern "C" void webFfPointSize(GLfloat size);

namespace {

// The layout glVertexAttribPointer last set, and the constant a vertex gets while the array is
// disabled. The two are kept apart, so switching the array on and off loses neither.
struct Attribute {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    GLsizei stride = 0;
    size_t offset = 0;
    std::array<float, 4> constant = {0, 0, 0, 1};
};

// A uniform's location is its index in Fake::uniformAt.
struct UniformAt {
    GLuint program;
    std::string name;
};

// Everything the entry points below share. It lasts for the whole process: takeFakeDraws empties
// the draws, but programs, buffers and attributes carry over from one test to the next.
struct Fake {
    std::vector<UniformAt> uniformAt;
    // Each program's uniforms, as WebGL keeps them: a program's own.
    std::map<GLuint, std::map<std::string, std::vector<float>>> uniforms;
    GLuint program = 0;
    // Indexed directly by attribute number, so callers must stay within 0 to 7.
    Attribute attributes[8];
    GLuint arrayBuffer = 0, elementBuffer = 0;
    std::map<GLuint, std::vector<unsigned char>> buffers;
    std::vector<FakeDraw> draws;
    // One counter serves shaders, programs, buffers and textures. It starts at 1 because GL keeps
    // 0 for "none".
    GLuint nextName = 1;
};

Fake fake;

// A target other than GL_ARRAY_BUFFER counts as the element buffer. Looking up a buffer without
// data creates an empty one.
std::vector<unsigned char>& bound(GLenum target) {
    return fake.buffers[target == GL_ARRAY_BUFFER ? fake.arrayBuffer : fake.elementBuffer];
}

// WebGL refuses a location of another program than the one in use.
void setUniform(GLint location, const GLfloat* v, size_t n) {
    // GL ignores location -1 without an error, and so does this.
    if (location < 0 || size_t(location) >= fake.uniformAt.size())
        return;
    const UniformAt& at = fake.uniformAt[size_t(location)];
    if (at.program != fake.program)
        return;
    // The old value is replaced whole, so the vector's length tells how many floats the last call
    // gave: 16 for a mat4, 9 for a mat3.
    fake.uniforms[at.program][at.name].assign(v, v + n);
}

// Attribute i of vertex `index`, as the shader reads it.
std::array<float, 4> read(int i, size_t index) {
    const Attribute& a = fake.attributes[i];
    if (!a.enabled)
        return a.constant;
    // Components the array does not supply keep these defaults, as in GL: a position of size 3
    // gets w = 1.
    std::array<float, 4> out = {0, 0, 0, 1};
    // The bytes come from the array buffer bound when the draw is made.
    const std::vector<unsigned char>& bytes = fake.buffers[fake.arrayBuffer];
    const size_t elementBytes = a.type == GL_UNSIGNED_BYTE ? 1 : 4;
    // Stride 0 means tightly packed: three floats make 12 bytes, four unsigned bytes make 4.
    const size_t stride = a.stride ? size_t(a.stride) : size_t(a.size) * elementBytes;
    // With offset 12 and stride 24, vertex 2 starts at byte 12 + 48 = 60.
    const size_t at = a.offset + index * stride;
    for (int c = 0; c < a.size && c < 4; ++c) {
        // Checked for each component before it is read: three floats at byte 60 need a buffer of
        // at least 72 bytes. One component past the end turns the whole attribute into NaN.
        if (at + (c + 1) * elementBytes > bytes.size())
            return {NAN, NAN, NAN, NAN};
        if (a.type == GL_UNSIGNED_BYTE) {
            const unsigned char b = bytes[at + c];
            // Normalized bytes map 0 to 255 onto 0 to 1, so 127 reads as about 0.498.
            out[c] = a.normalized ? b / 255.0f : float(b);
        } else {
            std::memcpy(&out[c], &bytes[at + c * 4], 4);
        }
    }
    return out;
}

// Vertices are decoded and the uniforms copied at once, so later changes to buffers or uniforms do
// not alter a draw already kept.
void draw(GLenum mode, const std::vector<size_t>& indices) {
    FakeDraw d;
    d.mode = mode;
    d.uniforms = fake.uniforms[fake.program];
    for (size_t index : indices) {
        const std::array<float, 4> n = read(1, index);
        // The numbers are fixed here, since glBindAttribLocation does nothing: 0 is the position,
        // 1 the normal, 3 the colour. Attribute 2 is not kept.
        d.vertices.push_back({read(0, index), {n[0], n[1], n[2]}, read(3, index)});
    }
    fake.draws.push_back(std::move(d));
}

} // namespace

std::vector<FakeDraw> takeFakeDraws() {
    std::vector<FakeDraw> d;
    // Swapping with an empty vector hands over the draws and clears the list in one step.
    d.swap(fake.draws);
    return d;
}

extern "C" {

// The canvas as large as the window: its stand-ins scale by 1.
void webScaledViewport(int x, int y, int width, int height) {
    webFfViewport(x, y, width, height);
}
void webScaledPointSize(float size) {
    webFfPointSize(size);
}
void glutSwapBuffers(void) {}

GLuint glCreateShader(GLenum) {
    return fake.nextName++;
}
void glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
void glCompileShader(GLuint) {}
void glGetShaderiv(GLuint, GLenum, GLint* params) {
    *params = GL_TRUE;
}
void glGetShaderInfoLog(GLuint, GLsizei, GLsizei*, GLchar* log) {
    *log = '\0';
}
GLuint glCreateProgram(void) {
    return fake.nextName++;
}
void glAttachShader(GLuint, GLuint) {}
void glBindAttribLocation(GLuint, GLuint, const GLchar*) {}
void glLinkProgram(GLuint) {}
void glGetProgramiv(GLuint, GLenum, GLint* params) {
    *params = GL_TRUE;
}
void glGetProgramInfoLog(GLuint, GLsizei, GLsizei*, GLchar* log) {
    *log = '\0';
}
void glUseProgram(GLuint program) {
    fake.program = program;
}
// Asking twice for a name gives two locations, but both write the same entry, which is keyed by
// program and name. The answer is never -1, so a name the shader lacks is recorded too.
GLint glGetUniformLocation(GLuint program, const GLchar* name) {
    fake.uniformAt.push_back({program, name});
    return GLint(fake.uniformAt.size() - 1);
}
// Takes one matrix, its 16 floats in the order given; the count and the transpose flag are not
// looked at.
void glUniformMatrix4fv(GLint location, GLsizei, GLboolean, const GLfloat* v) {
    setUniform(location, v, 16);
}
void glUniformMatrix3fv(GLint location, GLsizei, GLboolean, const GLfloat* v) {
    setUniform(location, v, 9);
}
// An array is kept flat under its one name: a count of 2 stores 8 floats.
void glUniform4fv(GLint location, GLsizei count, const GLfloat* v) {
    setUniform(location, v, size_t(4 * count));
}
void glUniform3fv(GLint location, GLsizei count, const GLfloat* v) {
    setUniform(location, v, size_t(3 * count));
}
void glUniform1fv(GLint location, GLsizei count, const GLfloat* v) {
    setUniform(location, v, size_t(count));
}
void glUniform1f(GLint location, GLfloat v) {
    setUniform(location, &v, 1);
}

void glGenBuffers(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
        names[i] = fake.nextName++;
}
void glBindBuffer(GLenum target, GLuint buffer) {
    (target == GL_ARRAY_BUFFER ? fake.arrayBuffer : fake.elementBuffer) = buffer;
}
void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum) {
    std::vector<unsigned char>& b = bound(target);
    // Sets the new size and drops the old contents; with null data the buffer stays zeroed, ready
    // for glBufferSubData.
    b.assign(size_t(size), 0);
    if (data != nullptr)
        std::memcpy(b.data(), data, size_t(size));
}
void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    std::vector<unsigned char>& b = bound(target);
    if (size_t(offset + size) > b.size())
        b.resize(size_t(offset + size)); // WebGL would refuse: the draw then reads NaN
    std::memcpy(b.data() + offset, data, size_t(size));
}
void glVertexAttribPointer(GLuint i, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           const void* pointer) {
    Attribute& a = fake.attributes[i];
    a.size = size;
    a.type = type;
    a.normalized = normalized;
    a.stride = stride;
    // With a buffer bound, GL's pointer argument is really a byte offset into it.
    a.offset = reinterpret_cast<size_t>(pointer);
}
void glEnableVertexAttribArray(GLuint i) {
    fake.attributes[i].enabled = true;
}
void glDisableVertexAttribArray(GLuint i) {
    fake.attributes[i].enabled = false;
}
void glVertexAttrib3f(GLuint i, GLfloat x, GLfloat y, GLfloat z) {
    // GL fills in w = 1 when three components are given.
    fake.attributes[i].constant = {x, y, z, 1};
}
void glVertexAttrib4fv(GLuint i, const GLfloat* v) {
    fake.attributes[i].constant = {v[0], v[1], v[2], v[3]};
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    std::vector<size_t> indices;
    // Vertices run from first to first + count - 1: first 4 and count 3 draw 4, 5 and 6.
    for (GLsizei i = 0; i < count; ++i)
        indices.push_back(size_t(first + i));
    draw(mode, indices);
}
// The offset counts bytes into the bound element buffer, and indices are read as 16-bit whatever
// type is passed: with offset 12, index 2 is at byte 16.
void glDrawElements(GLenum mode, GLsizei count, GLenum, const void* offset) {
    const std::vector<unsigned char>& b = fake.buffers[fake.elementBuffer];
    std::vector<size_t> indices;
    for (GLsizei i = 0; i < count; ++i) {
        GLushort index = 0;
        std::memcpy(&index, &b[reinterpret_cast<size_t>(offset) + 2 * size_t(i)], 2);
        indices.push_back(index);
    }
    draw(mode, indices);
}

// WebGL 2's, which the layer makes only where webFfBuildsRope says the
// context is WebGL 2; this stand-in is WebGL 1, and a call is a fault.
[[noreturn]] static void webgl2Called(const char* name) {
    std::fprintf(stderr, "%s called on the WebGL 1 stand-in\n", name);
    std::abort();
}
void glGenVertexArrays(GLsizei, GLuint*) {
    webgl2Called("glGenVertexArrays");
}
void glBindVertexArray(GLuint) {
    webgl2Called("glBindVertexArray");
}
void glBindBufferBase(GLenum, GLuint, GLuint) {
    webgl2Called("glBindBufferBase");
}
// Needs no return value, because webgl2Called is noreturn and aborts.
GLuint glGetUniformBlockIndex(GLuint, const GLchar*) {
    webgl2Called("glGetUniformBlockIndex");
}
void glUniformBlockBinding(GLuint, GLuint, GLuint) {
    webgl2Called("glUniformBlockBinding");
}

// Calls whose effect is on pixels alone.
void glEnable(GLenum) {}
void glDisable(GLenum) {}
void glBindTexture(GLenum, GLuint) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void glBlendFunc(GLenum, GLenum) {}
void glClear(GLbitfield) {}
void glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
        names[i] = fake.nextName++;
}
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void glTexParameterf(GLenum, GLenum, GLfloat) {}
void glGetIntegerv(GLenum, GLint* params) {
    *params = 0;
}

} // extern "C"
