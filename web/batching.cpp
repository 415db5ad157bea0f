// The batches named in batching.h. This file is compiled without the renaming
// headers, so the GL names here are the emulation's own.
#include "web/batching.h"

#include <vector>

namespace {

// One vertex as the emulation reads client arrays: every attribute at a fixed
// offset of one record, all with the record's stride, so that it uploads the
// records as they are in one piece.
struct BatchVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLubyte color[4];
};

// Which attributes a primitive gave per vertex (called between glBegin and
// glEnd); the others are the emulation's current values, as in immediate mode.
enum : unsigned { NORMAL = 1, TEX_COORD = 2, COLOR = 4 };

// The emulation uploads a draw's vertices through a temporary buffer of at
// most this many bytes, set at link time (web/CMakeLists.txt); quads are
// drawn with 16-bit indices.
constexpr size_t MAX_BATCH_VERTICES = WEB_GL_TEMP_BUFFER_BYTES / sizeof(BatchVertex) < 65536
                                          ? WEB_GL_TEMP_BUFFER_BYTES / sizeof(BatchVertex)
                                          : 65536;

struct Primitive {
    bool open = false;
    GLenum mode = 0;
    unsigned attributes = 0;
    std::vector<BatchVertex> vertices;
};

struct Batch {
    GLenum mode = 0;
    unsigned attributes = 0;
    std::vector<BatchVertex> vertices;
};

// The current vertex attributes, as GL keeps them across primitives.
BatchVertex current = {{0, 0, 0}, {0, 0, 1}, {0, 0}, {255, 255, 255, 255}};
Primitive primitive;
Batch batch;

// As the emulation stores a colour given per vertex: clamped, times 255,
// truncated.
GLubyte colorByte(GLfloat c) {
    const double v = c;
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 255;
    return static_cast<GLubyte>(v * 255.0);
}

// Modes whose primitives follow one another in a single draw; strips join
// through degenerate triangles. Other modes are drawn one primitive a draw.
bool joinable(GLenum mode) {
    switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_TRIANGLES:
    case GL_QUADS:
    case GL_TRIANGLE_STRIP:
        return true;
    default:
        return false;
    }
}

// The vertices GL draws of a primitive: an incomplete last line, triangle or
// quad draws nothing, nor does a strip of fewer than three vertices.
size_t drawnVertices(GLenum mode, size_t n) {
    switch (mode) {
    case GL_LINES:
        return n - n % 2;
    case GL_TRIANGLES:
        return n - n % 3;
    case GL_QUADS:
        return n - n % 4;
    case GL_TRIANGLE_STRIP:
        return n < 3 ? 0 : n;
    default:
        return n;
    }
}

// A strip's first triangle faces as its first three vertices say only when it
// starts at an even place of the joined strip; the repeated vertices between
// two strips make triangles without area, which draw nothing.
size_t bridgeVertices(size_t batched) {
    if (batched == 0)
        return 0;
    return batched % 2 == 0 ? 2 : 3;
}

void append(const std::vector<BatchVertex>& vertices, size_t n) {
    std::vector<BatchVertex>& out = batch.vertices;
    if (batch.mode == GL_TRIANGLE_STRIP && !out.empty()) {
        const size_t bridge = bridgeVertices(out.size());
        out.push_back(out.back());
        for (size_t i = 1; i < bridge; ++i)
            out.push_back(vertices[0]);
    }
    out.insert(out.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace

extern "C" {

void webBatchFlush(void) {
    if (batch.vertices.empty())
        return;
    const BatchVertex* v = batch.vertices.data();
    const GLsizei stride = sizeof(BatchVertex);
    const unsigned a = batch.attributes;
    // Only the attributes the primitives gave: the others keep the
    // emulation's current values, as in immediate mode.
    const bool on[] = {true, (a & NORMAL) != 0, (a & TEX_COORD) != 0, (a & COLOR) != 0};
    const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                             GL_COLOR_ARRAY};
    for (int i = 0; i < 4; ++i)
        if (on[i])
            glEnableClientState(arrays[i]);
    glVertexPointer(3, GL_FLOAT, stride, v->position);
    if (on[1])
        glNormalPointer(GL_FLOAT, stride, v->normal);
    if (on[2])
        glTexCoordPointer(2, GL_FLOAT, stride, v->texCoord);
    if (on[3])
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, v->color);

    glDrawArrays(batch.mode, 0, static_cast<GLsizei>(batch.vertices.size()));

    for (int i = 0; i < 4; ++i)
        if (on[i])
            glDisableClientState(arrays[i]);
    // The capacity stays: the next frame's batches need no new memory.
    batch.vertices.clear();
}

void webBegin(GLenum mode) {
    primitive.open = true;
    primitive.mode = mode;
    primitive.attributes = 0;
    primitive.vertices.clear();
}

void webEnd(void) {
    if (!primitive.open)
        return;
    primitive.open = false;
    const size_t n = drawnVertices(primitive.mode, primitive.vertices.size());
    if (n == 0)
        return;
    const bool joins = joinable(primitive.mode) && batch.mode == primitive.mode &&
                       batch.attributes == primitive.attributes &&
                       batch.vertices.size() + 3 + n <= MAX_BATCH_VERTICES;
    if (!joins)
        webBatchFlush();
    batch.mode = primitive.mode;
    batch.attributes = primitive.attributes;
    append(primitive.vertices, n);
    if (!joinable(primitive.mode))
        webBatchFlush();
}

void webVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!primitive.open)
        return;
    current.position[0] = x;
    current.position[1] = y;
    current.position[2] = z;
    primitive.vertices.push_back(current);
}

void webNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
    if (primitive.open)
        primitive.attributes |= NORMAL;
}

void webTexCoord2f(GLfloat s, GLfloat t) {
    current.texCoord[0] = s;
    current.texCoord[1] = t;
    if (primitive.open)
        primitive.attributes |= TEX_COORD;
}

// Outside a primitive the colour is the emulation's current colour, which
// every batch without colours per vertex is drawn with. Within one it is a
// vertex's, which the emulation never takes as its current colour.
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    current.color[0] = colorByte(r);
    current.color[1] = colorByte(g);
    current.color[2] = colorByte(b);
    current.color[3] = colorByte(a);
    if (primitive.open) {
        primitive.attributes |= COLOR;
        return;
    }
    webBatchFlush();
    glColor4f(r, g, b, a);
}

void webColor3f(GLfloat r, GLfloat g, GLfloat b) {
    webColor4f(r, g, b, 1.0f);
}

#define WEB_DEFINE_FLUSHING(ret, name, params, args)                                               \
    ret webFlushing_##name params {                                                                \
        webBatchFlush();                                                                           \
        return name args;                                                                          \
    }
WEB_FLUSHING_CALLS(WEB_DEFINE_FLUSHING)
#undef WEB_DEFINE_FLUSHING

} // extern "C"
