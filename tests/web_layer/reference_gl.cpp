// The GL 1.1 of reference_gl.h: matrices on two stacks, one light, front
// materials and the current colour and normal, each vertex taken to clip
// space and lit by GL 1.1's lighting equation, all in double.
#include "reference_gl.h"

#include <cmath>

namespace {

using M4 = std::array<double, 16>; // column-major, as GL's
using V4 = std::array<double, 4>;
using V3 = std::array<double, 3>;

constexpr M4 IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product applies b first and then a to a column vector. Element (r, c) sits at index c * 4 +
// r.
M4 times(const M4& a, const M4& b) {
    M4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

V4 times(const M4& a, const V4& v) {
    V4 out{};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            out[r] += a[k * 4 + r] * v[k];
    return out;
}

double dot(const V3& a, const V3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A zero vector has no direction: the division is then 0 / 0 and the components come out NaN.
V3 unit(const V3& v) {
    const double l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct Gl {
    // refPopMatrix leaves the last matrix of a stack in place, so back() has an element to return.
    std::vector<M4> stacks[2] = {{IDENTITY}, {IDENTITY}}; // modelview, projection
    int mode = 0;
    bool lighting = false, light0 = false, normalize = false, pointSmooth = false;
    V4 colour = {1, 1, 1, 1};
    V3 normal = {0, 0, 1};
    double pointSize = 1;
    // GL's initial values for what the program leaves alone.
    V4 modelAmbient = {0.2, 0.2, 0.2, 1};
    V4 lightAmbient = {0, 0, 0, 1}, lightDiffuse = {1, 1, 1, 1}, lightSpecular = {1, 1, 1, 1};
    // Held in eye space, already transformed by refLightfv. A fourth component of 0 makes it a
    // direction rather than a place.
    V4 lightEye = {0, 0, 1, 0};
    double k0 = 1, k1 = 0, k2 = 0;
    V4 ambient = {0.2, 0.2, 0.2, 1}, diffuse = {0.8, 0.8, 0.8, 1}, specular = {0, 0, 0, 1},
       emission = {0, 0, 0, 1};
    double shininess = 0;
    unsigned primitive = 0;
    std::vector<ReferenceVertex> vertices;
};

Gl gl;

M4& top() {
    return gl.stacks[gl.mode].back();
}

// Multiplies on the right, as GL does, so the matrix given last acts on a vertex first.
void multiply(const M4& m) {
    top() = times(top(), m);
}

V4 v4(const GLfloat* p) {
    return {p[0], p[1], p[2], p[3]};
}

void set(GLenum cap, bool on) {
    switch (cap) {
    case GL_LIGHTING:
        gl.lighting = on;
        break;
    case GL_LIGHT0:
        gl.light0 = on;
        break;
    case GL_NORMALIZE:
        gl.normalize = on;
        break;
    case GL_POINT_SMOOTH:
        gl.pointSmooth = on;
        break;
    default:
        break;
    }
}

// The normal in eye space: through the inverse transpose of the modelview's
// upper 3 x 3 (its cofactors over its determinant).
V3 eyeNormal(const M4& m, const V3& n) {
    auto e = [&](int r, int c) { return m[c * 4 + r]; };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices carry the cofactor's sign, so no (-1)^(r + c) is needed. For r = 0, c
            // = 1 they give e(1,2) * e(2,0) - e(1,0) * e(2,2), the negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1);
        }
    // Expansion along the first row, reusing its cofactors. A singular modelview makes this 0, and
    // the division below then gives no finite normal.
    const double det = e(0, 0) * cof[0][0] + e(0, 1) * cof[0][1] + e(0, 2) * cof[0][2];
    // (M^-1)^T = cof / det.
    V3 out{};
    for (int r = 0; r < 3; ++r)
        out[r] = (cof[r][0] * n[0] + cof[r][1] * n[1] + cof[r][2] * n[2]) / det;
    // Without GL_NORMALIZE a scale in the modelview changes the normal's length and so the
    // lighting: under a uniform scale of 2 the cofactors are 4 and the determinant 8, which halves
    // the normal.
    return gl.normalize ? unit(out) : out;
}

// GL 1.1's lighting equation for the one light, an infinite viewer, no spot.
V4 lit(const V4& eye, const V3& n) {
    // Emission and the model's ambient light count even when GL_LIGHT0 is off.
    V4 c{};
    for (int i = 0; i < 3; ++i)
        c[i] = gl.emission[i] + gl.ambient[i] * gl.modelAmbient[i];
    if (gl.light0) {
        const V4& p = gl.lightEye;
        V3 vp;
        double attenuation = 1;
        // A positional light: vp runs from the vertex to the light, and its length must be taken
        // before vp is normalised below. A directional light keeps an attenuation of 1.
        if (p[3] != 0) {
            vp = {p[0] / p[3] - eye[0] / eye[3], p[1] / p[3] - eye[1] / eye[3],
                  p[2] / p[3] - eye[2] / eye[3]};
            const double d = std::sqrt(dot(vp, vp));
            attenuation = 1 / (gl.k0 + gl.k1 * d + gl.k2 * d * d);
        } else {
            vp = {p[0], p[1], p[2]};
        }
        vp = unit(vp);
        const double nl = dot(n, vp);
        // The half vector between the light's direction and the infinite viewer's, which is (0, 0,
        // 1) in eye space at any vertex.
        const V3 h = unit({vp[0], vp[1], vp[2] + 1});
        const double nh = dot(n, h);
        const double f = nl > 0 ? 1 : 0;
        // The equation raises max(nh, 0) to the shininess, and 0 to the power 0 counts as 1, hence
        // the separate case. f removes the highlight where the surface faces away from the light.
        const double highlight = f * (nh > 0              ? std::pow(nh, gl.shininess)
                                      : gl.shininess == 0 ? 1
                                                          : 0);
        for (int i = 0; i < 3; ++i)
            c[i] += attenuation * (gl.ambient[i] * gl.lightAmbient[i] +
                                   (nl > 0 ? nl : 0) * gl.diffuse[i] * gl.lightDiffuse[i] +
                                   highlight * gl.specular[i] * gl.lightSpecular[i]);
    }
    // Alpha is the diffuse material's alone; no light contributes to it.
    c[3] = gl.diffuse[3];
    // Clamped only after the whole sum. With the initial material and light and nl = 1, a channel
    // is 0.2 * 0.2 + 0.8 = 0.84, which stays as it is.
    for (double& v : c)
        v = v < 0 ? 0 : v > 1 ? 1 : v;
    return c;
}

} // namespace

std::vector<ReferenceVertex> takeReferenceVertices() {
    std::vector<ReferenceVertex> v;
    // The swap empties the record but leaves matrices, material, light and current values as they
    // were for the next drawing.
    v.swap(gl.vertices);
    return v;
}

// The empty functions here and below take calls that change nothing a recorded vertex holds.
void refClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void refClear(GLbitfield) {}
void refEnable(GLenum cap) {
    set(cap, true);
}
void refDisable(GLenum cap) {
    set(cap, false);
}
void refMatrixMode(GLenum mode) {
    gl.mode = mode == GL_PROJECTION ? 1 : 0;
}
void refLoadIdentity() {
    top() = IDENTITY;
}
void refPushMatrix() {
    // The new top starts as a copy of the old one, which a later pop brings back.
    gl.stacks[gl.mode].push_back(top());
}
void refPopMatrix() {
    if (gl.stacks[gl.mode].size() > 1)
        gl.stacks[gl.mode].pop_back();
}

void refPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // Half the angle in radians: fovy / 2 * pi / 180. A fovy of 90 gives f = 1.
    const double f = 1 / std::tan(fovy * M_PI / 360);
    M4 m{};
    m[0] = f / aspect;
    m[5] = f;
    // Maps the near plane to z = -w and the far plane to z = w. With zNear 1 and zFar 3, m[10] is
    // -2 and m[14] is -3: eye z -1 gives z -1, w 1, and eye z -3 gives z 3, w 3.
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    multiply(m);
}

void refLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    const V3 f = unit({centerX - eyeX, centerY - eyeY, centerZ - eyeZ});
    const V3 s = unit(cross(f, {upX, upY, upZ}));
    // Already of unit length, since s and f are perpendicular unit vectors. The up vector must not
    // be parallel to f, or s has no direction.
    const V3 u = cross(s, f);
    M4 rotation = IDENTITY;
    // The camera's axes become the rows of the rotation. The third is -f because the eye looks
    // down its negative z axis.
    for (int c = 0; c < 3; ++c) {
        rotation[c * 4 + 0] = s[c];
        rotation[c * 4 + 1] = u[c];
        rotation[c * 4 + 2] = -f[c];
    }
    M4 translation = IDENTITY;
    translation[12] = -eyeX;
    translation[13] = -eyeY;
    translation[14] = -eyeZ;
    // The translation acts first, bringing the eye to the origin about which the rotation turns.
    multiply(times(rotation, translation));
}

void refViewport(GLint, GLint, GLsizei, GLsizei) {}

void refLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light != GL_LIGHT0)
        return;
    // The position goes through the modelview of this moment, whatever the matrix mode, so the
    // view must be set before the light is placed; later matrix changes do not move it.
    if (pname == GL_POSITION)
        gl.lightEye = times(gl.stacks[0].back(), v4(params));
    else if (pname == GL_AMBIENT)
        gl.lightAmbient = v4(params);
    else if (pname == GL_DIFFUSE)
        gl.lightDiffuse = v4(params);
    else if (pname == GL_SPECULAR)
        gl.lightSpecular = v4(params);
}

void refMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    // One set of materials is kept, the front one, so GL_BACK alone changes nothing.
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK)
        return;
    if (pname == GL_AMBIENT)
        gl.ambient = v4(params);
    else if (pname == GL_DIFFUSE)
        gl.diffuse = v4(params);
    else if (pname == GL_SPECULAR)
        gl.specular = v4(params);
    else if (pname == GL_EMISSION)
        gl.emission = v4(params);
    else if (pname == GL_SHININESS)
        gl.shininess = params[0];
}

void refBindTexture(GLenum, GLuint) {}
void refBlendFunc(GLenum, GLenum) {}
void refShadeModel(GLenum) {}
void refPointSize(GLfloat size) {
    gl.pointSize = size;
}
void refColor3f(GLfloat r, GLfloat g, GLfloat b) {
    gl.colour = {r, g, b, 1};
}
void refColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    gl.colour = {r, g, b, a};
}
void refNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    gl.normal = {x, y, z};
}
void refTexCoord2f(GLfloat, GLfloat) {}

void refBegin(GLenum mode) {
    // Modes other than points and lines are recorded as GL_TRIANGLES, but their vertices are
    // stored as given: a strip is not split into triangles.
    gl.primitive = mode == GL_POINTS ? GL_POINTS : mode == GL_LINES ? GL_LINES : GL_TRIANGLES;
}

void refVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // Vertices are processed at once with the state of this moment, so colour, normal, material
    // and matrices must be set before the call.
    const V4 eye = times(gl.stacks[0].back(), V4{x, y, z, 1});
    ReferenceVertex v{};
    v.primitive = gl.primitive;
    v.object = {x, y, z};
    v.normal = {float(gl.normal[0]), float(gl.normal[1]), float(gl.normal[2])};
    // Left in clip space, without the division by w.
    const V4 clip = times(gl.stacks[1].back(), eye);
    v.clip = {clip[0], clip[1], clip[2], clip[3]};
    v.lit = gl.lighting;
    // With lighting on, the current colour plays no part. With it off, the colour is recorded as
    // set, unclamped, and the normal is not transformed.
    v.colour = gl.lighting ? lit(eye, eyeNormal(gl.stacks[0].back(), gl.normal)) : gl.colour;
    v.pointSize = gl.pointSize;
    v.smoothPoint = gl.pointSmooth;
    gl.vertices.push_back(v);
}

// Nothing is left to finish, as refVertex3f has already stored each vertex.
void refEnd() {}
void refSwapBuffers() {}
