// The fixed-function GL named in fixed_function.h. The GL names here are
// WebGL's, through Emscripten's bindings: this file is compiled without the
// renaming headers.
#include "web/gl/fixed_function.h"

#include "web/gl/rope_stage.h"
#include "web/gl/vertex_stage.h"

#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <cstdio>
#include <cstdlib>
#endif

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The frame's end, GLUT's.
extern "C" void glutSwapBuffers(void);

namespace {

// Column-major, as GL keeps and takes matrices.
using Matrix = std::array<GLfloat, 16>;

constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a * b, summed in double and stored in single precision, as GL stores it.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(a[k * 4 + r]) * double(b[c * 4 + k]);
            m[c * 4 + r] = GLfloat(sum);
        }
    return m;
}

// The inverse transpose of the modelview's upper 3 x 3: it turns normals
// into eye space.
std::array<GLfloat, 9> normalMatrix(const Matrix& m) {
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double ca = e * i - f * h, cb = f * g - d * i, cc = d * h - e * g;
    const double det = a * ca + b * cb + c * cc;
    const double k = det != 0 ? 1 / det : 0;
    // The cofactors over the determinant, column by column.
    return {GLfloat(ca * k), GLfloat((c * h - b * i) * k), GLfloat((b * f - c * e) * k),
            GLfloat(cb * k), GLfloat((a * i - c * g) * k), GLfloat((c * d - a * f) * k),
            GLfloat(cc * k), GLfloat((b * g - a * h) * k), GLfloat((a * e - b * d) * k)};
}

enum Attribute : GLuint { POSITION, NORMAL, TEX_COORD, COLOR, ATTRIBUTES };

// The vertex shader: the shared per-vertex arithmetic (vertex_stage.h) fed
// with the uniforms and attributes. u_flags (shared with the fragment
// shader): lit, the point size, textured (GL's modulation), points or
// lines (1 square points, 2 round points: GL's smooth points, 3 smooth lines:
// quads already in clip space, a_normal holding the place across and along
// the line in pixels and its length, drawLinesSmooth)
// (GL's smooth points).
const char* const VERTEX_SHADER_MAIN = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_modelView;
uniform mat4 u_projection;
uniform mat3 u_normalMatrix;
uniform Light u_light;
uniform mediump vec4 u_flags;
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec3 v_line;
void main() {
  v_line = a_normal;
  if (u_flags.w > 2.5) {
    gl_Position = a_position;
    v_color = a_color;
    return;
  }
  vec4 eyePosition = u_modelView * a_position;
  gl_Position = clipPositionOf(u_projection, eyePosition);
  if (u_flags.w > 0.5 && u_flags.w < 2.5)
    gl_Position = pointClipped(gl_Position);
  gl_PointSize = u_flags.y;
  v_texCoord = a_texCoord;
  if (u_flags.x > 0.5)
    v_color = litColourOf(u_light, u_normalMatrix, eyePosition, a_normal);
  else
    v_color = a_color;
}
)";

// The fragment stage a draw needs, one program each, so that no fragment
// pays for a branch its draw does not take: plain, a round point or a
// smooth line, each textured or not (GL's modulation).
enum Fragment : int { PLAIN, ROUND_POINT, SMOOTH_LINE, FRAGMENTS };
constexpr int PROGRAMS = FRAGMENTS * 2;

const char* const FRAGMENT_HEAD = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform mediump vec4 u_flags;
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec3 v_line;
void main() {
  vec4 color = v_color;
)";

// A smooth line's alpha from the place across and along it (drawLinesSmooth).
const char* const FRAGMENT_SMOOTH_LINE = R"(
  color.a *= clamp(1.0 - abs(v_line.x), 0.0, 1.0) * clamp(0.5 + v_line.y, 0.0, 1.0) *
             clamp(0.5 + v_line.z - v_line.y, 0.0, 1.0);
)";

// A round point is as Mesa's llvmpipe draws a smooth one: the disc of the
// point's size, its alpha raised towards the centre: times
// max(1, (1 - u^2) / (1 - k)), u the distance from the centre over the
// radius r, k = ((r - 1) / r)^2 (measured, desktop against offscreen GL, at
// the program's sizes 5 and 10 and alphas 0.25, 0.5 and 1).
const char* const FRAGMENT_ROUND_POINT = R"(
  vec2 fromCentre = 2.0 * (gl_PointCoord - vec2(0.5));
  float u2 = dot(fromCentre, fromCentre);
  if (u2 > 1.0) discard;
  float radius = 0.5 * u_flags.y;
  float inner = (radius - 1.0) / radius;
  color.a = min(1.0, color.a * max(1.0, (1.0 - u2) / (1.0 - inner * inner)));
)";

const char* const FRAGMENT_TEXTURED = R"(
  color *= texture2D(u_texture, v_texCoord);
)";

const char* const FRAGMENT_TAIL = R"(
  gl_FragColor = color;
}
)";

std::string fragmentShader(int program) {
    const int fragment = program / 2;
    std::string s = FRAGMENT_HEAD;
    if (fragment == SMOOTH_LINE)
        s += FRAGMENT_SMOOTH_LINE;
    if (fragment == ROUND_POINT)
        s += FRAGMENT_ROUND_POINT;
    if (program % 2 == 1)
        s += FRAGMENT_TEXTURED;
    return s + FRAGMENT_TAIL;
}

// The rope's shaders (WebGL 2, its shading language's version 3.00): each
// vertex a corner of a segment's strip, found from its number (the index
// drawn), the segments from u_firstSegment on; the nodes from a uniform
// block, three vectors a node (position, normal, binormal); then the vertex
// stage's arithmetic. A program for each kind of rope draw, so that no
// vertex runs a branch its draw does not take: ROPE_SHADOWS, the shadows
// (else the tube); ROPE_LIT, lit as a draw with lighting on is (else in
// u_color). u_shadow: the light in the world and the shadow plane's y.
// ROPE_NODES: the nodes the block holds.
const char* const ROPE_VERTEX_SHADER_MAIN = R"(
layout(std140) uniform RopeNodes {
  vec4 u_nodes[3 * ROPE_NODES];
};
uniform mat4 u_modelView;
uniform mat4 u_projection;
uniform mat3 u_normalMatrix;
uniform Light u_light;
uniform vec3 u_ring[ROPE_RING_CAPACITY];
uniform float u_ringPositions;
uniform float u_firstSegment;
uniform vec4 u_shadow;
uniform vec4 u_color;
out vec4 v_color;
void main() {
  int at = 3 * (int(u_firstSegment) + ropeSegmentOf(gl_VertexID, u_ringPositions));
  int corner = ropeCornerOf(gl_VertexID, u_ringPositions);
  vec3 position0 = u_nodes[at].xyz;
  vec3 normal0 = u_nodes[at + 1].xyz;
  vec3 binormal0 = u_nodes[at + 2].xyz;
  vec3 position1 = u_nodes[at + 3].xyz;
  vec3 normal1 = u_nodes[at + 4].xyz;
  vec3 binormal1 = u_nodes[at + 5].xyz;
#if ROPE_SHADOWS
  RopeCorner c = shadowCornerOf(u_shadow.xyz, u_shadow.w, position0, normal0, binormal0,
                                position1, normal1, binormal1, u_ring, u_ringPositions,
                                cornerRingPositionOf(corner), cornerEndOf(corner));
#else
  RopeCorner c = tubeCornerOf(position0, normal0, binormal0, position1, normal1, binormal1,
                              u_ring, cornerRingPositionOf(corner), cornerEndOf(corner));
#endif
  vec4 eyePosition = u_modelView * vec4(c.position, 1.0);
  gl_Position = clipPositionOf(u_projection, eyePosition);
#if ROPE_LIT
  v_color = litColourOf(u_light, u_normalMatrix, eyePosition, c.normal);
#else
  v_color = u_color;
#endif
}
)";

// The rope's fragments: plain, as the other programs' plain stage.
const char* const ROPE_FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 fragColor;
void main() {
  fragColor = v_color;
}
)";

// A node's values as the page hands them over (position, normal, binormal),
// and as the uniform block holds them, each vector padded to four.
constexpr int NODE_VALUES = 9;
constexpr int NODE_BLOCK_VALUES = 12;

// The light's uniform (the struct Light of vertex_stage.h) field by field, as
// WebGL takes it: three values a field, the scalars' in the first.
constexpr int LIGHT_FIELDS = 10;
using LightValues = std::array<std::array<GLfloat, 3>, LIGHT_FIELDS>;
const char* const LIGHT_FIELD_NAMES[LIGHT_FIELDS] = {
    "u_light.sceneColour", "u_light.ambient",    "u_light.diffuse",     "u_light.specular",
    "u_light.position",    "u_light.w",          "u_light.attenuation", "u_light.shininess",
    "u_light.alpha",       "u_light.normalizing"};
constexpr int LIGHT_FIELD_SIZES[LIGHT_FIELDS] = {3, 3, 3, 3, 3, 1, 3, 1, 1, 1};

LightValues valuesOf(const shader_math::Light& l) {
    auto v3 = [](const shader_math::vec3& v) {
        return std::array<GLfloat, 3>{GLfloat(v.x), GLfloat(v.y), GLfloat(v.z)};
    };
    auto v1 = [](double v) { return std::array<GLfloat, 3>{GLfloat(v), 0, 0}; };
    return {v3(l.sceneColour), v3(l.ambient),    v3(l.diffuse),     v3(l.specular),
            v3(l.position),    v1(l.w),          v3(l.attenuation), v1(l.shininess),
            v1(l.alpha),       v1(l.normalizing)};
}

struct ClientArray {
    bool enabled = false;
    GLint size = 0;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    const unsigned char* pointer = nullptr;
};

// What an enabled attribute reads of the vertex buffer.
struct AttributeLayout {
    bool enabled = false;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    std::uintptr_t offset = 0;
    bool operator!=(const AttributeLayout& o) const {
        return enabled != o.enabled || size != o.size || type != o.type || stride != o.stride ||
               offset != o.offset;
    }
};

GLsizei typeBytes(GLenum type) {
    return type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 1 : type == GL_SHORT ? 2 : 4;
}

// GL's smallest modelview stack; the projection's shares the depth.
constexpr int STACK_DEPTH = 32;

struct MatrixStack {
    std::array<Matrix, STACK_DEPTH> matrices;
    int top = 0;
    Matrix& back() { return matrices[top]; }
};

struct State {
    State() { stacks[0].back() = stacks[1].back() = IDENTITY; }
    // GL's state as the program sets it.
    MatrixStack stacks[2]; // modelview, projection
    int matrixMode = 0;
    unsigned matrixVersion[2] = {1, 1};
    bool lighting = false, light0 = false, normalize = false, texture2D = false,
         pointSmooth = false, lineSmooth = false;
    std::array<GLfloat, 4> color = {1, 1, 1, 1};
    GLfloat pointSize = 1;
    std::array<GLfloat, 4> modelAmbient = {0.2f, 0.2f, 0.2f, 1};
    std::array<GLfloat, 4> lightAmbient = {0, 0, 0, 1};
    std::array<GLfloat, 4> lightDiffuse = {1, 1, 1, 1};
    std::array<GLfloat, 4> lightSpecular = {1, 1, 1, 1};
    std::array<GLfloat, 4> lightPosition = {0, 0, 1, 0}; // in eye space
    // k0, k1, k2: GL's own, which the program keeps.
    std::array<GLfloat, 3> attenuation = {1, 0, 0};
    std::array<GLfloat, 4> materialAmbient = {0.2f, 0.2f, 0.2f, 1};
    std::array<GLfloat, 4> materialDiffuse = {0.8f, 0.8f, 0.8f, 1};
    std::array<GLfloat, 4> materialSpecular = {0, 0, 0, 1};
    std::array<GLfloat, 4> materialEmission = {0, 0, 0, 1};
    GLfloat shininess = 0;
    bool lightChanged = true;
    ClientArray arrays[ATTRIBUTES];
    // Kept here and sent with each draw, since draws reach WebGL at the
    // frame's end.
    bool depthTest = false, blend = false, cullFace = false;
    GLuint texture = 0;
    // Unknown until first set: the canvas's size.
    std::array<GLint, 4> viewport = {-1, -1, -1, -1};
    LightValues light{};
};

// A draw as the frame keeps it: its records' place in the frame's bytes
// and the state it is drawn with.
struct Draw {
    GLenum mode = 0; // as WebGL draws it; quads and quad strips by indices
    GLsizei count = 0;
    size_t offset = 0; // of its first record in the frame's bytes
    GLsizei stride = 0;
    AttributeLayout layout[ATTRIBUTES]; // offsets from its first record
    bool colorArray = false;
    std::array<GLfloat, 4> color{};
    Matrix modelView{}, projection{};
    unsigned modelViewVersion = 0, projectionVersion = 0;
    bool lighting = false;
    LightValues light{};
    std::array<GLfloat, 4> flags{}; // the point size below 0: any
    bool depthTest = false, blend = false, cullFace = false;
    GLuint texture = 0;
    std::array<GLint, 4> viewport{};
    // Built by the GPU from the frame's nodes: the tube or the shadows.
    enum Rope { NOT_ROPE, TUBE, SHADOWS } rope = NOT_ROPE;
    std::array<GLfloat, 3 * ROPE_RING_CAPACITY> ring{};
    GLint ringPositions = 0, firstSegment = 0;
    GLsizei segments = 0;
    std::array<GLfloat, 4> shadow{}; // the light, x y z, and the plane's y
};

// The frame's draws, in order, and their records, sent together; the rope's
// nodes, if the GPU builds it.
struct Frame {
    std::vector<Draw> draws;
    std::vector<unsigned char> bytes;
    std::vector<GLfloat> ropeNodes;
};

// An index buffer that draws quads as triangles, and how many indices it has.
struct IndexPattern {
    // Quad q's six corners are q * step + corners[i].
    struct Quad {
        GLushort step;
        GLushort corners[6];
    };
    GLuint buffer = 0;
    GLsizei indices = 0;
};

// A shader program, built when a draw first needs it: its uniforms'
// locations and the values it has been handed (each program keeps its own).
struct Program {
    GLuint id = 0;
    GLuint fragmentShader = 0;
    bool checked = false; // built, and its uniforms' places known
    GLint modelViewAt = -1, projectionAt = -1, normalMatrixAt = -1, flagsAt = -1;
    GLint lightAt[LIGHT_FIELDS] = {};
    unsigned modelViewVersion = 0, projectionVersion = 0, normalMatrixVersion = 0;
    LightValues light{};
    bool lightSent = false;
    std::array<GLfloat, 4> flags = {-1, -1, -1, -1};
    // The rope's programs' own.
    GLint ringAt = -1, ringPositionsAt = -1, firstSegmentAt = -1, shadowAt = -1, colorAt = -1;
};

// A rope program (shadows or tube, lit or not) and the values it holds.
struct RopeProgram {
    Program program;
    GLuint vertexShader = 0;
    GLsizei nodes = 0; // built for
    std::array<GLfloat, 3 * ROPE_RING_CAPACITY> ring{};
    std::array<GLfloat, 1> ringPositions = {-1}, firstSegment = {-1};
    std::array<GLfloat, 4> shadow{}, color = {-1, -1, -1, -1};
};
constexpr int ROPE_PROGRAMS = 4; // 2 x shadows + lit

// The indices of a rope draw's strips: for each segment, its quads' corners
// split as the desktop's GL splits them, made for `segments` segments.
struct RopeIndices {
    GLuint buffer = 0;
    GLsizei segments = 0;
};

// What the rope's draws need of WebGL 2: its programs, a vertex array of its
// own (no attributes; the indices), the indices for each number of ring
// positions, the nodes' uniform buffer and how many nodes it holds.
struct RopeSent {
    RopeProgram programs[ROPE_PROGRAMS];
    GLuint vertexArray = 0, nodeBuffer = 0, boundIndices = 0;
    RopeIndices indices[ROPE_RING_CAPACITY + 1];
    GLsizei nodes = 0;
};

// The animation frames a browser that cannot say when its programs have
// built gets to build them before the first frame asks. In headless
// Chromium's software GL, which builds them in its own process's turn,
// asking at once made the page's first frame wait 0.3 to 0.5 s for them;
// asking six frames later, 0.02 s.
constexpr int FRAMES_TO_BUILD = 6;

// What WebGL has been handed, so that only changes reach it.
struct Sent {
    bool ready = false;
    GLuint vertexShader = 0, vertexBuffer = 0;
    bool vertexShaderChecked = false;
    // The browser says when a program has built without waiting for it
    // (KHR_parallel_shader_compile); where it cannot, the frames waited.
    bool buildsInParallel = false;
    int framesGivenToBuild = 0;
    bool built = false;
    Program programs[PROGRAMS];
    int program = -1; // in use; from PROGRAMS on, the rope's
    RopeSent rope;
    int webgl = 0; // the context's version, once asked
    // The indices that draw quads and quad strips as triangles; the one bound.
    IndexPattern quads, quadStrips;
    GLuint boundIndices = 0;
    std::array<GLfloat, 4> color = {-1, -1, -1, -1};
    AttributeLayout layout[ATTRIBUTES];
    // Where the attributes' pointers start in the vertex buffer, and their
    // records' stride (0: not one stride).
    size_t base = 0;
    GLsizei stride = 0;
    bool depthTest = false, blend = false, cullFace = false;
    GLuint texture = 0;
    // Unknown until first set: the canvas's size.
    std::array<GLint, 4> viewport = {-1, -1, -1, -1};
};

State state;
Sent sent;
Frame frame;

Matrix& current() {
    return state.stacks[state.matrixMode].back();
}

void changed() {
    ++state.matrixVersion[state.matrixMode];
}

// The page's failure sentence, in place of the picture.
[[noreturn]] void fail(const char* log) {
#ifndef __EMSCRIPTEN__
    std::fprintf(stderr, "the shaders did not build: %s\n", log);
    std::abort();
#else
    EM_ASM(
        {
            const message = "This browser's WebGL cannot build the shaders Strandix draws with (" +
                            UTF8ToString($0) + ").";
            if (typeof strandixFail == 'function')
                strandixFail(message);
            throw new Error(message);
        },
        log);
    __builtin_unreachable();
#endif
}

// A shader or program that did not build stops the page with WebGL's log.
void failUnlessBuilt(GLuint object, GLenum status, void (*get)(GLuint, GLenum, GLint*),
                     void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint ok = 0;
    get(object, status, &ok);
    if (ok)
        return;
    char log[512] = "";
    getLog(object, sizeof log, nullptr, log);
    fail(log);
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Program `p`'s uniforms' places (-1 for those it lacks).
void findUniforms(Program& p) {
    p.modelViewAt = glGetUniformLocation(p.id, "u_modelView");
    p.projectionAt = glGetUniformLocation(p.id, "u_projection");
    p.normalMatrixAt = glGetUniformLocation(p.id, "u_normalMatrix");
    for (int i = 0; i < LIGHT_FIELDS; ++i)
        p.lightAt[i] = glGetUniformLocation(p.id, LIGHT_FIELD_NAMES[i]);
    p.flagsAt = glGetUniformLocation(p.id, "u_flags");
    p.ringAt = glGetUniformLocation(p.id, "u_ring");
    p.ringPositionsAt = glGetUniformLocation(p.id, "u_ringPositions");
    p.firstSegmentAt = glGetUniformLocation(p.id, "u_firstSegment");
    p.shadowAt = glGetUniformLocation(p.id, "u_shadow");
    p.colorAt = glGetUniformLocation(p.id, "u_color");
}

// Compiles and links program `index` (fragmentShader) with the one vertex
// shader, asking WebGL nothing: a browser builds it meanwhile, in another
// process or thread, and a question now would wait for that.
void startBuilding(int index) {
    Program& p = sent.programs[index];
    p.id = glCreateProgram();
    p.fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShader(index).c_str());
    glAttachShader(p.id, sent.vertexShader);
    glAttachShader(p.id, p.fragmentShader);
    const char* const names[ATTRIBUTES] = {"a_position", "a_normal", "a_texCoord", "a_color"};
    for (GLuint i = 0; i < ATTRIBUTES; ++i)
        glBindAttribLocation(p.id, i, names[i]);
    glLinkProgram(p.id);
}

// Program `index` checked before its first use: each shader compiled and the
// program linked, or the page stops with WebGL's log; its uniforms' places.
void check(int index) {
    Program& p = sent.programs[index];
    if (!sent.vertexShaderChecked) {
        failUnlessBuilt(sent.vertexShader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
        sent.vertexShaderChecked = true;
    }
    failUnlessBuilt(p.fragmentShader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    failUnlessBuilt(p.id, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
    findUniforms(p);
    // The sampler stays on texture unit 0, its default.
    p.checked = true;
}

bool browserBuildsInParallel() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return GLctx.getExtension('KHR_parallel_shader_compile') ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

// The programs started as the context is made: every kind of fragment
// untextured, and the plain one textured (the floor). A point or a line
// drawn textured, which this program never draws, is built if it is.
bool builtAhead(int index) {
    return index % 2 == 0 || index / 2 == PLAIN;
}

void setUp() {
    sent.buildsInParallel = browserBuildsInParallel();
    const std::string vertexShader = std::string(VERTEX_STAGE_GLSL) + VERTEX_SHADER_MAIN;
    sent.vertexShader = compile(GL_VERTEX_SHADER, vertexShader.c_str());
    for (int i = 0; i < PROGRAMS; ++i)
        if (builtAhead(i))
            startBuilding(i);
    glGenBuffers(1, &sent.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, sent.vertexBuffer);
    glGenBuffers(1, &sent.quads.buffer);
    glGenBuffers(1, &sent.quadStrips.buffer);
    // The normal of primitives that give none, as GL starts with it.
    glVertexAttrib3f(NORMAL, 0, 0, 1);
    sent.ready = true;
}

// Compiles and links rope program `index` (2 x shadows + lit) for `nodes`
// nodes, asking WebGL nothing (as startBuilding).
void startRope(int index, GLsizei nodes) {
    RopeProgram& rp = sent.rope.programs[index];
    const std::string vertexShader =
        "#version 300 es\n" + std::string(VERTEX_STAGE_GLSL) +
        "#define ROPE_RING_CAPACITY " WEB_ROPE_STAGE_STRING(ROPE_RING_CAPACITY) "\n" +
        "#define ROPE_NODES " + std::to_string(nodes) + "\n#define ROPE_SHADOWS " +
        std::to_string(index / 2) + "\n#define ROPE_LIT " + std::to_string(index % 2) + "\n" +
        ROPE_STAGE_GLSL + ROPE_VERTEX_SHADER_MAIN;
    Program& p = rp.program;
    p.id = glCreateProgram();
    p.checked = false;
    rp.nodes = nodes;
    rp.vertexShader = compile(GL_VERTEX_SHADER, vertexShader.c_str());
    p.fragmentShader = compile(GL_FRAGMENT_SHADER, ROPE_FRAGMENT_SHADER);
    glAttachShader(p.id, rp.vertexShader);
    glAttachShader(p.id, p.fragmentShader);
    glLinkProgram(p.id);
}

// Rope program `index` checked before its first use, as check().
void checkRope(int index) {
    RopeProgram& rp = sent.rope.programs[index];
    Program& p = rp.program;
    failUnlessBuilt(rp.vertexShader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    failUnlessBuilt(p.fragmentShader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    failUnlessBuilt(p.id, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
    findUniforms(p);
    glUniformBlockBinding(p.id, glGetUniformBlockIndex(p.id, "RopeNodes"), 0);
    p.checked = true;
}

// The rope's vertex array and its nodes' buffer, bound to the uniform
// block's binding point for good.
void setUpRope() {
    RopeSent& r = sent.rope;
    glGenVertexArrays(1, &r.vertexArray);
    glGenBuffers(1, &r.nodeBuffer);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, r.nodeBuffer);
}

// Binds the rope's indices for strips of `positions` ring positions, made
// for at least `segments` segments (the rope's vertex array bound).
void bindRopeIndices(GLint positions, GLsizei segments) {
    RopeSent& r = sent.rope;
    RopeIndices& ri = r.indices[positions];
    if (ri.buffer == 0)
        glGenBuffers(1, &ri.buffer);
    if (r.boundIndices != ri.buffer) {
        r.boundIndices = ri.buffer;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ri.buffer);
    }
    if (segments <= ri.segments)
        return;
    const std::vector<GLushort> indices = ropeIndices(positions, segments);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    ri.segments = segments;
}

// Quads as two triangles each, (0 1 2) and (0 2 3): the facing GL gives them.
// The quads of a quad strip split the way the desktop's GL splits them
// (QUAD_STRIP_SPLIT).
constexpr IndexPattern::Quad QUAD_CORNERS = {4, {0, 1, 2, 0, 2, 3}};
constexpr IndexPattern::Quad QUAD_STRIP_CORNERS = {
    2,
    {GLushort(QUAD_STRIP_SPLIT[0]), GLushort(QUAD_STRIP_SPLIT[1]), GLushort(QUAD_STRIP_SPLIT[2]),
     GLushort(QUAD_STRIP_SPLIT[3]), GLushort(QUAD_STRIP_SPLIT[4]), GLushort(QUAD_STRIP_SPLIT[5])}};

// Binds the pattern's indices, made for at least `quads` quads.
void bindIndices(IndexPattern& p, const IndexPattern::Quad& corners, GLsizei quads) {
    if (sent.boundIndices != p.buffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.buffer);
        sent.boundIndices = p.buffer;
    }
    if (quads * 6 <= p.indices)
        return;
    const GLsizei count = quads * 6;
    GLushort* indices = new GLushort[size_t(count)];
    for (GLsizei i = 0; i < count; ++i)
        indices[i] = GLushort(i / 6 * corners.step + corners.corners[i % 6]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * sizeof(GLushort)), indices,
                 GL_STATIC_DRAW);
    delete[] indices;
    p.indices = count;
}

void sendCap(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// A capability WebGL has and this layer keeps: sent only when it changes.
void sendCap(GLenum cap, bool on, bool& was) {
    if (on == was)
        return;
    was = on;
    sendCap(cap, on);
}

void drawFrame();

// GL's capabilities: those the draws need are kept here and reach WebGL with
// them; others reach it after the frame's draws kept so far.
void setCapability(GLenum cap, bool on) {
    switch (cap) {
    case GL_LIGHTING:
        state.lighting = on;
        return;
    case GL_LIGHT0:
        state.light0 = on;
        state.lightChanged = true;
        return;
    case GL_NORMALIZE:
        state.normalize = on;
        state.lightChanged = true;
        return;
    case GL_TEXTURE_2D:
        state.texture2D = on;
        return;
    case GL_POINT_SMOOTH:
        state.pointSmooth = on;
        return;
    case GL_LINE_SMOOTH:
        state.lineSmooth = on;
        return;
    case GL_DEPTH_TEST:
        state.depthTest = on;
        return;
    case GL_BLEND:
        state.blend = on;
        return;
    case GL_CULL_FACE:
        state.cullFace = on;
        return;
    default:
        drawFrame();
        sendCap(cap, on);
    }
}

// The light as the vertex stage takes it: the terms that depend on the light
// and material alone, combined once instead of per vertex.
shader_math::Light lightOf() {
    const State& s = state;
    shader_math::Light l{};
    const double on = s.light0 ? 1.0 : 0.0;
    auto product = [](const std::array<GLfloat, 4>& a, const std::array<GLfloat, 4>& b, double k) {
        return shader_math::vec3(k * a[0] * b[0], k * a[1] * b[1], k * a[2] * b[2]);
    };
    l.sceneColour =
        shader_math::vec3(s.materialEmission[0], s.materialEmission[1], s.materialEmission[2]) +
        product(s.modelAmbient, s.materialAmbient, 1.0);
    l.ambient = product(s.lightAmbient, s.materialAmbient, on);
    l.diffuse = product(s.lightDiffuse, s.materialDiffuse, on);
    l.specular = product(s.lightSpecular, s.materialSpecular, on);
    l.position = shader_math::vec3(s.lightPosition[0], s.lightPosition[1], s.lightPosition[2]);
    l.w = s.lightPosition[3];
    l.attenuation = shader_math::vec3(s.attenuation[0], s.attenuation[1], s.attenuation[2]);
    l.shininess = s.shininess;
    l.alpha = s.materialDiffuse[3];
    l.normalizing = s.normalize ? 1.0 : 0.0;
    return l;
}

// The light's values as the shader takes them, worked out again only when
// the light or the material changed.
const LightValues& lightValues() {
    if (state.lightChanged) {
        state.lightChanged = false;
        state.light = valuesOf(lightOf());
    }
    return state.light;
}

// The program a draw's flags ask for, in use and built if need be.
Program& useProgramOf(const Draw& d) {
    const int fragment = d.flags[3] > 2.5 ? SMOOTH_LINE : d.flags[3] > 1.5 ? ROUND_POINT : PLAIN;
    const int index = fragment * 2 + (d.flags[2] > 0.5f ? 1 : 0);
    Program& p = sent.programs[index];
    if (p.id == 0)
        startBuilding(index);
    if (!p.checked)
        check(index);
    if (sent.program != index) {
        sent.program = index;
        glUseProgram(p.id);
    }
    return p;
}

// The matrices and, for a lit draw, the normal matrix and the light.
void sendMatricesAndLight(Program& p, const Draw& d) {
    if (p.modelViewVersion != d.modelViewVersion) {
        p.modelViewVersion = d.modelViewVersion;
        glUniformMatrix4fv(p.modelViewAt, 1, GL_FALSE, d.modelView.data());
    }
    if (p.projectionVersion != d.projectionVersion) {
        p.projectionVersion = d.projectionVersion;
        glUniformMatrix4fv(p.projectionAt, 1, GL_FALSE, d.projection.data());
    }
    if (d.lighting) {
        if (p.normalMatrixVersion != d.modelViewVersion) {
            p.normalMatrixVersion = d.modelViewVersion;
            glUniformMatrix3fv(p.normalMatrixAt, 1, GL_FALSE, normalMatrix(d.modelView).data());
        }
        for (int i = 0; i < LIGHT_FIELDS; ++i) {
            if (p.lightSent && d.light[i] == p.light[i])
                continue;
            if (LIGHT_FIELD_SIZES[i] == 3)
                glUniform3fv(p.lightAt[i], 1, d.light[i].data());
            else
                glUniform1f(p.lightAt[i], d.light[i][0]);
        }
        p.light = d.light;
        p.lightSent = true;
    }
}

void sendUniforms(const Draw& d) {
    Program& p = useProgramOf(d);
    sendMatricesAndLight(p, d);
    // The point size matters to points alone: other draws keep the one sent.
    std::array<GLfloat, 4> flags = d.flags;
    if (flags[1] < 0)
        flags[1] = p.flags[1];
    if (flags != p.flags) {
        p.flags = flags;
        glUniform4fv(p.flagsAt, 1, flags.data());
    }
}

// Quads and quad strips are drawn by indices, 16-bit: the vertices a draw
// may start at and reach through the attributes' pointers as they are.
bool indexable(const Draw& d, size_t first) {
    if (d.mode != GL_QUADS && d.mode != GL_QUAD_STRIP)
        return true;
    return first % (d.mode == GL_QUADS ? 4 : 2) == 0 && first + size_t(d.count) <= 65532;
}

// The attributes' pointers for the draw: those sent if its records are
// whole strides past their start, else pointers to its records. Returns the
// draw's first vertex through them.
size_t sendAttributes(const Draw& d) {
    size_t base = d.offset;
    if (d.stride != 0 && d.stride == sent.stride && d.offset >= sent.base &&
        (d.offset - sent.base) % size_t(d.stride) == 0 &&
        indexable(d, (d.offset - sent.base) / size_t(d.stride))) {
        bool same = true;
        for (GLuint i = 0; i < ATTRIBUTES; ++i) {
            AttributeLayout a = d.layout[i];
            if (a.enabled)
                a.offset += sent.base;
            same = same && !(a != sent.layout[i]);
        }
        if (same)
            base = sent.base;
    }
    for (GLuint i = 0; i < ATTRIBUTES; ++i) {
        AttributeLayout want = d.layout[i];
        if (want.enabled)
            want.offset += base;
        AttributeLayout& had = sent.layout[i];
        if (want != had) {
            if (want.enabled)
                glVertexAttribPointer(i, want.size, want.type, want.type == GL_UNSIGNED_BYTE,
                                      want.stride, reinterpret_cast<const void*>(want.offset));
            if (want.enabled != had.enabled) {
                if (want.enabled)
                    glEnableVertexAttribArray(i);
                else
                    glDisableVertexAttribArray(i);
            }
            had = want;
        }
    }
    sent.base = base;
    sent.stride = d.stride;
    // A draw with colours per vertex leaves the constant colour unknown.
    if (d.colorArray)
        sent.color = {-1, -1, -1, -1};
    else if (sent.color != d.color) {
        sent.color = d.color;
        glVertexAttrib4fv(COLOR, d.color.data());
    }
    return d.stride != 0 ? (d.offset - base) / size_t(d.stride) : 0;
}

// A uniform the rope's program holds, sent when it changes.
template <size_t N>
void sendRopeUniform(GLint at, const std::array<GLfloat, N>& want, std::array<GLfloat, N>& had,
                     void (*send)(GLint, GLsizei, const GLfloat*), GLsizei count) {
    if (want == had)
        return;
    had = want;
    send(at, count, want.data());
}

// A rope draw: the segments' strips, drawn by their corners' numbers.
void sendRopeDraw(const Draw& d) {
    RopeSent& r = sent.rope;
    if (r.nodes == 0)
        return; // no nodes handed over yet
    const int index = (d.rope == Draw::SHADOWS ? 2 : 0) + (d.lighting ? 1 : 0);
    RopeProgram& rp = r.programs[index];
    Program& p = rp.program;
    if (p.id == 0 || rp.nodes != r.nodes)
        startRope(index, r.nodes);
    if (!p.checked)
        checkRope(index);
    if (sent.program != PROGRAMS + index) {
        sent.program = PROGRAMS + index;
        glUseProgram(p.id);
    }
    sendMatricesAndLight(p, d);
    sendRopeUniform(p.ringAt, d.ring, rp.ring, glUniform3fv, ROPE_RING_CAPACITY);
    sendRopeUniform(p.ringPositionsAt, std::array<GLfloat, 1>{GLfloat(d.ringPositions)},
                    rp.ringPositions, glUniform1fv, 1);
    sendRopeUniform(p.firstSegmentAt, std::array<GLfloat, 1>{GLfloat(d.firstSegment)},
                    rp.firstSegment, glUniform1fv, 1);
    sendRopeUniform(p.shadowAt, d.shadow, rp.shadow, glUniform4fv, 1);
    sendRopeUniform(p.colorAt, d.color, rp.color, glUniform4fv, 1);
    glBindVertexArray(r.vertexArray);
    bindRopeIndices(d.ringPositions, d.segments);
    glDrawElements(GL_TRIANGLES, 6 * (d.ringPositions - 1) * d.segments, GL_UNSIGNED_SHORT,
                   nullptr);
    glBindVertexArray(0);
}

void sendDraw(const Draw& d) {
    sendCap(GL_DEPTH_TEST, d.depthTest, sent.depthTest);
    sendCap(GL_BLEND, d.blend, sent.blend);
    sendCap(GL_CULL_FACE, d.cullFace, sent.cullFace);
    if (sent.texture != d.texture) {
        sent.texture = d.texture;
        glBindTexture(GL_TEXTURE_2D, d.texture);
    }
    if (sent.viewport != d.viewport) {
        sent.viewport = d.viewport;
        glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
    }
    if (d.rope != Draw::NOT_ROPE) {
        sendRopeDraw(d);
        return;
    }
    sendUniforms(d);
    const size_t first = sendAttributes(d);
    if (d.mode == GL_QUADS || d.mode == GL_QUAD_STRIP) {
        const bool strip = d.mode == GL_QUAD_STRIP;
        const GLsizei quads = strip ? d.count / 2 - 1 : d.count / 4;
        const size_t firstQuad = first / (strip ? 2 : 4);
        bindIndices(strip ? sent.quadStrips : sent.quads, strip ? QUAD_STRIP_CORNERS : QUAD_CORNERS,
                    GLsizei(firstQuad) + quads);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstQuad * 6 * sizeof(GLushort)));
        return;
    }
    glDrawArrays(d.mode, GLint(first), d.count);
}

// The frame's draws so far: their records in one upload, then each draw with
// the state it was kept with.
void drawFrame() {
    if (frame.draws.empty())
        return;
    // New storage each frame: WebGL need not wait for the last frame's draws
    // to finish reading the old.
    if (!frame.bytes.empty())
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.bytes.size()), frame.bytes.data(),
                     GL_STREAM_DRAW);
    if (!frame.ropeNodes.empty()) {
        if (sent.rope.vertexArray == 0)
            setUpRope();
        glBindBuffer(GL_UNIFORM_BUFFER, sent.rope.nodeBuffer);
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(frame.ropeNodes.size() * sizeof(GLfloat)),
                     frame.ropeNodes.data(), GL_STREAM_DRAW);
    }
    for (const Draw& d : frame.draws)
        sendDraw(d);
    // The capacity stays: the next frame needs no new memory.
    frame.draws.clear();
    frame.bytes.clear();
    frame.ropeNodes.clear();
}

// The state a draw is kept with, besides its records and flags.
void keepState(Draw& d) {
    d.color = state.color;
    d.modelView = state.stacks[0].back();
    d.projection = state.stacks[1].back();
    d.modelViewVersion = state.matrixVersion[0];
    d.projectionVersion = state.matrixVersion[1];
    d.lighting = state.lighting;
    if (d.lighting)
        d.light = lightValues();
    d.depthTest = state.depthTest;
    d.blend = state.blend;
    d.cullFace = state.cullFace;
    d.texture = state.texture;
    d.viewport = state.viewport;
}

// Keeps a draw of the arrays' records `first` to `first + count`, copied as
// they are from the position's record on, with GL's state now. `mode` is
// what WebGL draws, `primitive` the GL primitive the program asked for.
void keepDraw(GLenum mode, GLenum primitive, GLint first, GLsizei count) {
    const ClientArray& position = state.arrays[POSITION];
    if (!position.enabled || position.pointer == nullptr)
        return;
    Draw d;
    d.mode = mode;
    d.count = count;
    const GLsizei positionStride =
        position.stride ? position.stride : position.size * typeBytes(position.type);
    const unsigned char* base = position.pointer + std::uintptr_t(first) * positionStride;
    std::uintptr_t end = 0;
    d.stride = positionStride;
    for (GLuint i = 0; i < ATTRIBUTES; ++i) {
        const ClientArray& a = state.arrays[i];
        if (!a.enabled || a.pointer == nullptr)
            continue;
        AttributeLayout& l = d.layout[i];
        l.enabled = true;
        l.size = a.size;
        l.type = a.type;
        l.stride = a.stride ? a.stride : a.size * typeBytes(a.type);
        l.offset = std::uintptr_t(a.pointer - position.pointer);
        const std::uintptr_t last =
            l.offset + std::uintptr_t(count - 1) * l.stride + a.size * typeBytes(a.type);
        end = last > end ? last : end;
        if (l.stride != d.stride)
            d.stride = 0;
    }
    // Each draw's records start at a multiple of four strides, so that the
    // next draw of the same records can often go through the same pointers,
    // quads included.
    const size_t align = d.stride != 0 ? 4 * size_t(d.stride) : 4;
    d.offset = (frame.bytes.size() + align - 1) / align * align;
    frame.bytes.resize(d.offset + end);
    std::memcpy(frame.bytes.data() + d.offset, base, end);

    d.colorArray = state.arrays[COLOR].enabled;
    keepState(d);
    const bool points = primitive == GL_POINTS;
    const bool smoothLines = primitive == GL_LINES && state.lineSmooth;
    d.flags = {state.lighting ? 1.0f : 0.0f, points ? state.pointSize : -1.0f,
               state.texture2D && state.arrays[TEX_COORD].enabled ? 1.0f : 0.0f,
               points        ? (state.pointSmooth ? 2.0f : 1.0f)
               : smoothLines ? 3.0f
                             : 0.0f};
    frame.draws.push_back(d);
}

// Keeps a draw of the rope built by the GPU, with GL's state now.
void keepRopeDraw(Draw::Rope rope, const GLfloat* ring, GLint positions, GLint firstSegment,
                  GLsizei segments, const GLfloat* light, GLfloat shadowY) {
    if (positions < 2 || positions > ROPE_RING_CAPACITY || segments <= 0 || firstSegment < 0 ||
        firstSegment + segments >= sent.rope.nodes || segments * 2 * positions > 65536)
        return;
    if (!sent.ready)
        setUp();
    Draw d;
    d.mode = GL_TRIANGLES;
    d.rope = rope;
    std::memcpy(d.ring.data(), ring, size_t(3 * positions) * sizeof(GLfloat));
    d.ringPositions = positions;
    d.firstSegment = firstSegment;
    d.segments = segments;
    if (light != nullptr)
        d.shadow = {light[0], light[1], light[2], shadowY};
    keepState(d);
    frame.draws.push_back(d);
}

// A record of a smooth line's quad (drawLinesSmooth).
struct LineCorner {
    GLfloat position[3];           // normalised device coordinates
    GLfloat across, along, length; // pixels
    GLubyte color[4];
};

// The colour of vertex i of the client arrays, as bytes.
void colourOf(GLint i, GLubyte out[4]) {
    const ClientArray& c = state.arrays[COLOR];
    if (c.enabled && c.pointer != nullptr && c.type == GL_UNSIGNED_BYTE) {
        const GLsizei stride = c.stride ? c.stride : c.size * 1;
        std::memcpy(out, c.pointer + std::uintptr_t(i) * stride, 4);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const double v = state.color[k] < 0 ? 0 : state.color[k] > 1 ? 1 : state.color[k];
        out[k] = GLubyte(std::lround(v * 255));
    }
}

// GL's smooth lines of width 1 as Mesa's llvmpipe draws them: each pixel
// covered by 1 - its distance from the line (in pixels, across), and faded
// over half a pixel before and after each end (measured against offscreen
// GL). Drawn as a quad a segment, two pixels wide and a pixel longer, built
// here in window coordinates from the ends through the matrices and the
// viewport; the fragment shader takes the alpha from the place across and
// along the line it is handed.
void drawLinesSmooth(GLint first, GLsizei count) {
    const ClientArray& p = state.arrays[POSITION];
    if (!p.enabled || p.pointer == nullptr || p.type != GL_FLOAT || state.viewport[2] <= 0)
        return;
    const GLsizei stride = p.stride ? p.stride : p.size * 4;
    const Matrix mvp = multiply(state.stacks[1].back(), state.stacks[0].back());
    const double vx = state.viewport[0], vy = state.viewport[1], vw = state.viewport[2],
                 vh = state.viewport[3];
    struct End {
        double x, y, z; // window x, y; normalised depth
        bool ok;
    };
    auto endOf = [&](GLint i) {
        GLfloat v[4] = {0, 0, 0, 1};
        std::memcpy(v, p.pointer + std::uintptr_t(i) * stride, size_t(p.size) * 4);
        double clip[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                clip[r] += double(mvp[k * 4 + r]) * v[k];
        End e{};
        e.ok = clip[3] > 0;
        if (e.ok) {
            e.x = vx + (clip[0] / clip[3] + 1) / 2 * vw;
            e.y = vy + (clip[1] / clip[3] + 1) / 2 * vh;
            e.z = clip[2] / clip[3];
        }
        return e;
    };
    std::vector<LineCorner> corners;
    for (GLint i = first; i + 1 < first + count; i += 2) {
        const End a = endOf(i), b = endOf(i + 1);
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        if (!a.ok || !b.ok || length == 0)
            continue;
        const double ux = dx / length, uy = dy / length;
        LineCorner c[4];
        const double acrossSign[4] = {-1, 1, 1, -1}, alongAt[4] = {-0.5, -0.5, 0.5, 0.5};
        for (int k = 0; k < 4; ++k) {
            const bool atEnd = k >= 2;
            const End& e = atEnd ? b : a;
            const double wx = e.x + alongAt[k] * ux - acrossSign[k] * uy;
            const double wy = e.y + alongAt[k] * uy + acrossSign[k] * ux;
            c[k].position[0] = GLfloat((wx - vx) / vw * 2 - 1);
            c[k].position[1] = GLfloat((wy - vy) / vh * 2 - 1);
            c[k].position[2] = GLfloat(e.z);
            c[k].across = GLfloat(acrossSign[k]);
            c[k].along = GLfloat(atEnd ? length + 0.5 : -0.5);
            c[k].length = GLfloat(length);
            colourOf(atEnd ? i + 1 : i, c[k].color);
        }
        // Counter-clockwise, as culling keeps them.
        for (int k : {0, 2, 1, 0, 3, 2})
            corners.push_back(c[k]);
    }
    if (corners.empty())
        return;
    // The quads through the arrays, which are the program's again after.
    ClientArray kept[ATTRIBUTES];
    std::memcpy(kept, state.arrays, sizeof kept);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(corners.data());
    const GLsizei size = sizeof(LineCorner);
    state.arrays[POSITION] = {true, 3, GL_FLOAT, size, base + offsetof(LineCorner, position)};
    state.arrays[NORMAL] = {true, 3, GL_FLOAT, size, base + offsetof(LineCorner, across)};
    state.arrays[TEX_COORD] = {};
    state.arrays[COLOR] = {true, 4, GL_UNSIGNED_BYTE, size, base + offsetof(LineCorner, color)};
    keepDraw(GL_TRIANGLES, GL_LINES, 0, GLsizei(corners.size()));
    std::memcpy(state.arrays, kept, sizeof kept);
}

} // namespace

extern "C" {

void webFfBindTexture(GLenum target, GLuint texture) {
    if (target == GL_TEXTURE_2D) {
        state.texture = texture;
        return;
    }
    drawFrame();
    glBindTexture(target, texture);
}

void webFfGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_TEXTURE_BINDING_2D) {
        *params = GLint(state.texture);
        return;
    }
    if (pname == GL_VIEWPORT && state.viewport[2] >= 0) {
        std::memcpy(params, state.viewport.data(), sizeof state.viewport);
        return;
    }
    drawFrame();
    glGetIntegerv(pname, params);
}

void webFfViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    state.viewport = {x, y, width, height};
}

void webFfBlendFunc(GLenum sfactor, GLenum dfactor) {
    drawFrame();
    glBlendFunc(sfactor, dfactor);
}

void webFfClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    drawFrame();
    glClearColor(r, g, b, a);
}

void webFfClear(GLbitfield mask) {
    drawFrame();
    glClear(mask);
}

namespace {
// Texture images and parameters go to the texture the program has bound.
void bindKeptTexture() {
    drawFrame();
    if (sent.texture != state.texture) {
        sent.texture = state.texture;
        glBindTexture(GL_TEXTURE_2D, state.texture);
    }
}
} // namespace

void webFfTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) {
    bindKeptTexture();
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void webFfTexParameterf(GLenum target, GLenum pname, GLfloat param) {
    bindKeptTexture();
    glTexParameterf(target, pname, param);
}

void webFfSwapBuffers(void) {
    drawFrame();
    glutSwapBuffers();
}

void webFfEnable(GLenum cap) {
    setCapability(cap, true);
}

void webFfDisable(GLenum cap) {
    setCapability(cap, false);
}

void webFfMatrixMode(GLenum mode) {
    state.matrixMode = mode == GL_PROJECTION ? 1 : 0;
}

void webFfLoadIdentity(void) {
    current() = IDENTITY;
    changed();
}

void webFfPushMatrix(void) {
    MatrixStack& stack = state.stacks[state.matrixMode];
    if (stack.top + 1 == STACK_DEPTH) // GL's stack overflow: nothing changes
        return;
    stack.matrices[stack.top + 1] = stack.back();
    ++stack.top;
}

void webFfPopMatrix(void) {
    MatrixStack& stack = state.stacks[state.matrixMode];
    if (stack.top == 0) // GL's stack underflow: nothing changes
        return;
    --stack.top;
    changed();
}

void webFfMultMatrixf(const GLfloat* m) {
    Matrix by;
    std::memcpy(by.data(), m, sizeof by);
    current() = multiply(current(), by);
    changed();
}

// GLU's perspective matrix, worked out in double.
void webFfPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double radians = fovy / 2 * 3.14159265358979323846 / 180;
    const double f = std::cos(radians) / std::sin(radians);
    const double depth = zNear - zFar;
    Matrix m{};
    m[0] = GLfloat(f / aspect);
    m[5] = GLfloat(f);
    m[10] = GLfloat((zFar + zNear) / depth);
    m[11] = -1;
    m[14] = GLfloat(2 * zFar * zNear / depth);
    webFfMultMatrixf(m.data());
}

void webFfLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light != GL_LIGHT0)
        return;
    std::array<GLfloat, 4> v;
    std::memcpy(v.data(), params, sizeof v);
    switch (pname) {
    case GL_AMBIENT:
        state.lightAmbient = v;
        break;
    case GL_DIFFUSE:
        state.lightDiffuse = v;
        break;
    case GL_SPECULAR:
        state.lightSpecular = v;
        break;
    case GL_POSITION: {
        // Kept in eye space: through the modelview as it is now.
        const Matrix& m = state.stacks[0].back();
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(m[k * 4 + r]) * v[k];
            state.lightPosition[r] = GLfloat(sum);
        }
        break;
    }
    default:
        return;
    }
    state.lightChanged = true;
}

void webFfMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK)
        return;
    std::array<GLfloat, 4> v;
    std::memcpy(v.data(), params, pname == GL_SHININESS ? sizeof(GLfloat) : sizeof v);
    switch (pname) {
    case GL_AMBIENT:
        state.materialAmbient = v;
        break;
    case GL_DIFFUSE:
        state.materialDiffuse = v;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        state.materialAmbient = state.materialDiffuse = v;
        break;
    case GL_SPECULAR:
        state.materialSpecular = v;
        break;
    case GL_EMISSION:
        state.materialEmission = v;
        break;
    case GL_SHININESS:
        state.shininess = v[0];
        break;
    default:
        return;
    }
    state.lightChanged = true;
}

void webFfColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    state.color = {r, g, b, a};
}

void webFfPointSize(GLfloat size) {
    state.pointSize = size;
}

namespace {
int arrayOf(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY:
        return POSITION;
    case GL_NORMAL_ARRAY:
        return NORMAL;
    case GL_TEXTURE_COORD_ARRAY:
        return TEX_COORD;
    case GL_COLOR_ARRAY:
        return COLOR;
    default:
        return -1;
    }
}

void point(Attribute a, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    ClientArray& c = state.arrays[a];
    c.size = size;
    c.type = type;
    c.stride = stride;
    c.pointer = static_cast<const unsigned char*>(pointer);
}
} // namespace

void webFfEnableClientState(GLenum array) {
    const int a = arrayOf(array);
    if (a >= 0)
        state.arrays[a].enabled = true;
}

void webFfDisableClientState(GLenum array) {
    const int a = arrayOf(array);
    if (a >= 0)
        state.arrays[a].enabled = false;
}

void webFfVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    point(POSITION, size, type, stride, pointer);
}

void webFfNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    point(NORMAL, 3, type, stride, pointer);
}

void webFfTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    point(TEX_COORD, size, type, stride, pointer);
}

void webFfColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    point(COLOR, size, type, stride, pointer);
}

void webFfStartBuilding(void) {
    if (!sent.ready)
        setUp();
}

int webFfProgramsBuilt(void) {
    // Asked every frame: once they have built, WebGL is asked no more.
    if (!sent.ready || sent.built)
        return 1;
    if (!sent.buildsInParallel) {
        // The browser cannot say: it is given a few frames, and the first
        // question after them waits for what is left, if anything.
        sent.built = ++sent.framesGivenToBuild > FRAMES_TO_BUILD;
        return sent.built;
    }
    constexpr GLenum COMPLETION_STATUS = 0x91B1; // KHR_parallel_shader_compile's
    const auto done = [](const Program& p) {
        GLint status = GL_TRUE;
        if (p.id != 0 && !p.checked)
            glGetProgramiv(p.id, COMPLETION_STATUS, &status);
        return status != 0;
    };
    for (const Program& p : sent.programs)
        if (!done(p))
            return 0;
    for (const RopeProgram& rp : sent.rope.programs)
        if (!done(rp.program))
            return 0;
    sent.built = true;
    return 1;
}

void webFfStartBuildingRope(GLsizei nodes) {
    if (!sent.ready || !webFfBuildsRope() || nodes <= 0)
        return;
    for (int i = 0; i < ROPE_PROGRAMS; ++i)
        if (sent.rope.programs[i].program.id == 0)
            startRope(i, nodes);
}

void webFfDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (count <= 0)
        return;
    if (!sent.ready)
        setUp();
    if (mode == GL_LINES && state.lineSmooth) {
        drawLinesSmooth(first, count);
        return;
    }
    if (mode == GL_QUADS)
        count -= count % 4;
    if (mode == GL_QUAD_STRIP)
        count = count < 4 ? 0 : count - count % 2;
    if (count > 0)
        keepDraw(mode, mode, first, count);
}

int webFfBuildsRope(void) {
    if (sent.webgl == 0) {
#ifdef __EMSCRIPTEN__
        sent.webgl = EM_ASM_INT({
            return typeof WebGL2RenderingContext != 'undefined' && GLctx instanceof
                WebGL2RenderingContext ? 2 : 1;
        });
#else
        // The native stand-in is WebGL 1.
        sent.webgl = 1;
#endif
    }
    return sent.webgl == 2;
}

void webFfRopeNodes(const GLfloat* nodes, GLsizei count) {
    // The programs are built for the first count of nodes.
    if (count <= 0 || (sent.rope.nodes != 0 && count != sent.rope.nodes))
        return;
    sent.rope.nodes = count;
    frame.ropeNodes.resize(size_t(count) * NODE_BLOCK_VALUES);
    for (GLsizei k = 0; k < count; ++k)
        for (int v = 0; v < 3; ++v) {
            GLfloat* to = &frame.ropeNodes[size_t(k * NODE_BLOCK_VALUES + 4 * v)];
            std::memcpy(to, nodes + k * NODE_VALUES + 3 * v, 3 * sizeof(GLfloat));
            to[3] = 0;
        }
}

void webFfDrawRopeTube(const GLfloat* ring, GLint positions, GLint firstSegment, GLsizei segments) {
    keepRopeDraw(Draw::TUBE, ring, positions, firstSegment, segments, nullptr, 0);
}

void webFfDrawRopeShadows(const GLfloat* ring, GLint positions, GLint firstSegment,
                          GLsizei segments, const GLfloat* light, GLfloat shadowY) {
    keepRopeDraw(Draw::SHADOWS, ring, positions, firstSegment, segments, light, shadowY);
}

} // extern "C"
