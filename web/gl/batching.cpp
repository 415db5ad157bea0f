// The batches named in batching.h. This file is compiled without the desktop
// sources' renaming header: the GL names here are the layer's fixed-function
// GL's (fixed_function_names.h).
#include "web/gl/batching.h"

#include "web/gl/fixed_function_names.h"

#include <cstring>
#include <vector>

namespace {

// A vertex as the program gives it.
struct Vertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLubyte color[4];
};

// Which attributes a primitive gave per vertex (called between glBegin and
// glEnd); the others are GL's current values, as in immediate mode.
enum : unsigned { NORMAL = 1, TEX_COORD = 2, COLOR = 4 };

// A batch's vertices as the fixed-function GL uploads them in one piece: one
// record a vertex with only the attributes the primitives gave, all with the
// record's stride.
struct Layout {
    size_t normal, texCoord, color, stride; // byte offsets; the position at 0
};

Layout layoutOf(unsigned attributes) {
    Layout l{};
    size_t at = sizeof(Vertex::position);
    if (attributes & NORMAL) {
        l.normal = at;
        at += sizeof(Vertex::normal);
    }
    if (attributes & TEX_COORD) {
        l.texCoord = at;
        at += sizeof(Vertex::texCoord);
    }
    if (attributes & COLOR) {
        l.color = at;
        at += sizeof(Vertex::color);
    }
    l.stride = at;
    return l;
}

// A batch's vertices take at most this many bytes, set at build time
// (web/CMakeLists.txt); quads and quad strips are drawn with 16-bit indices.
constexpr size_t MAX_BATCH_VERTICES =
    WEB_BATCH_BYTES / sizeof(Vertex) < 65536 ? WEB_BATCH_BYTES / sizeof(Vertex) : 65536;

struct Primitive {
    bool open = false;
    GLenum mode = 0;
    unsigned attributes = 0;
    std::vector<Vertex> vertices;
};

struct Batch {
    GLenum mode = 0;
    unsigned attributes = 0;
    Layout layout{};
    size_t count = 0;
    std::vector<unsigned char> bytes;
};

// The current vertex attributes, as GL keeps them across primitives.
Vertex current = {{0, 0, 0}, {0, 0, 1}, {0, 0}, {255, 255, 255, 255}};
Primitive primitive;
Batch batch;

// A colour given per vertex as a batch stores it: clamped, times 255,
// truncated: the colour the shader then receives as normalised bytes.
GLubyte colorByte(GLfloat c) {
    const double v = c;
    if (!(v > 0.0))
        return 0;
    if (v >= 1.0)
        return 255;
    return static_cast<GLubyte>(v * 255.0);
}

// Modes whose primitives follow one another in a single draw; strips join
// through degenerate triangles or quads. Other modes are drawn one primitive
// a draw.
bool joinable(GLenum mode) {
    switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_TRIANGLES:
    case GL_QUADS:
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP:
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
    case GL_QUAD_STRIP:
        return n < 4 ? 0 : n - n % 2;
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

// The most vertices put between two joined strips.
constexpr size_t MAX_BRIDGE = 4;

void appendVertex(const Vertex& v) {
    const Layout& l = batch.layout;
    const size_t start = batch.bytes.size();
    batch.bytes.resize(start + l.stride);
    unsigned char* at = batch.bytes.data() + start;
    std::memcpy(at, v.position, sizeof v.position);
    if (batch.attributes & NORMAL)
        std::memcpy(at + l.normal, v.normal, sizeof v.normal);
    if (batch.attributes & TEX_COORD)
        std::memcpy(at + l.texCoord, v.texCoord, sizeof v.texCoord);
    if (batch.attributes & COLOR)
        std::memcpy(at + l.color, v.color, sizeof v.color);
    ++batch.count;
}

// The batch's last vertex once more.
void repeatLast() {
    const size_t stride = batch.layout.stride;
    const size_t last = batch.bytes.size() - stride;
    batch.bytes.resize(batch.bytes.size() + stride);
    std::memcpy(batch.bytes.data() + last + stride, batch.bytes.data() + last, stride);
    ++batch.count;
}

void append(const std::vector<Vertex>& vertices, size_t n) {
    if (batch.mode == GL_QUAD_STRIP && batch.count > 0) {
        // Every strip has an even count, so each quad starts at an even
        // place. The last vertex twice and the next strip's first twice:
        // the three quads from one strip's last pair to the next one's first
        // each have two corners the same on both triangles.
        repeatLast();
        repeatLast();
        appendVertex(vertices[0]);
        appendVertex(vertices[0]);
    }
    if (batch.mode == GL_TRIANGLE_STRIP && batch.count > 0) {
        const size_t bridge = bridgeVertices(batch.count);
        // The last vertex again, then the next strip's first.
        repeatLast();
        for (size_t i = 1; i < bridge; ++i)
            appendVertex(vertices[0]);
    }
    for (size_t i = 0; i < n; ++i)
        appendVertex(vertices[i]);
}

} // namespace

extern "C" {

void webBatchFlush(void) {
    if (batch.count == 0)
        return;
    const unsigned char* v = batch.bytes.data();
    const Layout& l = batch.layout;
    const GLsizei stride = static_cast<GLsizei>(l.stride);
    const unsigned a = batch.attributes;
    const bool on[] = {true, (a & NORMAL) != 0, (a & TEX_COORD) != 0, (a & COLOR) != 0};
    const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                             GL_COLOR_ARRAY};
    for (int i = 0; i < 4; ++i)
        if (on[i])
            glEnableClientState(arrays[i]);
    glVertexPointer(3, GL_FLOAT, stride, v);
    if (on[1])
        glNormalPointer(GL_FLOAT, stride, v + l.normal);
    if (on[2])
        glTexCoordPointer(2, GL_FLOAT, stride, v + l.texCoord);
    if (on[3])
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, v + l.color);

    glDrawArrays(batch.mode, 0, static_cast<GLsizei>(batch.count));

    for (int i = 0; i < 4; ++i)
        if (on[i])
            glDisableClientState(arrays[i]);
    // The capacity stays: the next frame's batches need no new memory.
    batch.bytes.clear();
    batch.count = 0;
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
                       batch.count + MAX_BRIDGE + n <= MAX_BATCH_VERTICES;
    if (!joins)
        webBatchFlush();
    batch.mode = primitive.mode;
    batch.attributes = primitive.attributes;
    batch.layout = layoutOf(primitive.attributes);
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

// Outside a primitive the colour is GL's current colour, which every batch
// without colours per vertex is drawn with. Within one it is a vertex's,
// which the batches never hand on as the current colour.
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

} // extern "C"
