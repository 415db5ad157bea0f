#pragma once
// GL 1.1's vertex processing, written from its equations in double for the
// state the program sets: the desktop drawing code compiled a second time
// with its GL names turned into these (reference_renames.h) says what desktop
// GL computes for every vertex it gives, independently of the page's layer.

#include <GL/gl.h>

#include <array>
#include <vector>

struct ReferenceVertex {
    unsigned primitive; // GL_POINTS, GL_LINES or GL_TRIANGLES: what it is part of
    std::array<float, 3> object;
    std::array<float, 3> normal;
    std::array<double, 4> clip;
    std::array<double, 4> colour;
    bool lit;
    double pointSize;
    bool smoothPoint;
};

// The vertices given since the last call, which forgets them.
std::vector<ReferenceVertex> takeReferenceVertices();

void refClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
void refClear(GLbitfield mask);
void refEnable(GLenum cap);
void refDisable(GLenum cap);
void refMatrixMode(GLenum mode);
void refLoadIdentity();
void refPushMatrix();
void refPopMatrix();
void refPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void refLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void refViewport(GLint x, GLint y, GLsizei w, GLsizei h);
void refLightfv(GLenum light, GLenum pname, const GLfloat* params);
void refMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void refBindTexture(GLenum target, GLuint texture);
void refBlendFunc(GLenum s, GLenum d);
void refShadeModel(GLenum mode);
void refPointSize(GLfloat size);
void refColor3f(GLfloat r, GLfloat g, GLfloat b);
void refColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void refNormal3f(GLfloat x, GLfloat y, GLfloat z);
void refTexCoord2f(GLfloat s, GLfloat t);
void refBegin(GLenum mode);
void refVertex3f(GLfloat x, GLfloat y, GLfloat z);
void refEnd();
void refSwapBuffers();
