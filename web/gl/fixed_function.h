#pragma once
// The browser layer's own fixed-function GL (fixed_function.cpp): exactly the
// GL 1.x the desktop sources draw with and WebGL lacks, kept as state in
// wasm and drawn through Emscripten's WebGL bindings with one vertex shader,
// a fragment shader for each kind of fragment (plain, round point, smooth
// line; textured or not) and one vertex buffer. A frame's draws are kept,
// each with the state it needs, and sent when the frame ends (or before a
// call that needs them drawn): the frame's records in one bufferData, then
// per draw only the WebGL calls whose state changed, at best the draw alone.
// In WebGL 2 the rope's tube and shadows can be built by a vertex shader of
// their own from the nodes instead (webFfDrawRopeTube below).
//
// The layer's files reach these by their GL names through
// fixed_function_names.h; the other GL calls WebGL has as they are go to the
// bindings directly (texture names; the rest through the webFf calls below,
// which first send the frame's draws).
//
// Limited to what the program asks for: the modelview and projection
// matrices; one light (GL_LIGHT0), lit per vertex by GL 1.1's equations
// (vertex_stage.h), front materials; a 2D texture modulating the colour;
// points, lines, triangles, triangle strips and quads, from interleaved
// client arrays (one block, one stride: the batches' records).

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts building every shader program, once the context exists; a draw
// before they have built waits for them. webFfProgramsBuilt is 1 once the
// first frame can draw without making the page wait: when the browser says
// they have built (KHR_parallel_shader_compile), or, where it cannot say,
// after a few animation frames asked (fixed_function.cpp).
void webFfStartBuilding(void);
// In WebGL 2, starts the rope's programs too (webFfBuildsRope), for the nodes
// it will hand over.
void webFfStartBuildingRope(GLsizei nodes);
int webFfProgramsBuilt(void);

// The texture binding and viewport are kept here too, so that asking for
// them costs no round trip to WebGL and setting them again costs nothing.
void webFfBindTexture(GLenum target, GLuint texture);
void webFfGetIntegerv(GLenum pname, GLint* params);
void webFfViewport(GLint x, GLint y, GLsizei width, GLsizei height);

void webFfEnable(GLenum cap);
void webFfDisable(GLenum cap);

void webFfMatrixMode(GLenum mode);
void webFfLoadIdentity(void);
void webFfPushMatrix(void);
void webFfPopMatrix(void);
void webFfMultMatrixf(const GLfloat* m);
void webFfPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

void webFfLightfv(GLenum light, GLenum pname, const GLfloat* params);
void webFfMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void webFfColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webFfPointSize(GLfloat size);

void webFfEnableClientState(GLenum array);
void webFfDisableClientState(GLenum array);
void webFfVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void webFfNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void webFfTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void webFfColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void webFfDrawArrays(GLenum mode, GLint first, GLsizei count);

// The calls WebGL has that draw, or act on the bound texture, or end the
// frame: each first sends the frame's draws kept so far.
void webFfBlendFunc(GLenum sfactor, GLenum dfactor);
void webFfClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
void webFfClear(GLbitfield mask);
void webFfTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
void webFfTexParameterf(GLenum target, GLenum pname, GLfloat param);
void webFfSwapBuffers(void);

// The rope built by the GPU from its nodes (rope_stage.h), where the
// context is WebGL 2; WebGL 1 draws the desktop's quad strips.
// webFfBuildsRope: whether it can. webFfRopeNodes: the frame's nodes, 9
// values each (position, normal, binormal), copied. The tube (lit) and the
// shadows (in the current colour, cast from `light`, x y z in the world, onto
// y = shadowY) of segments firstSegment to firstSegment + segments - 1, each
// a quad strip around the ring's positions (along the binormal, along the
// normal; three values a position, the third unused).
int webFfBuildsRope(void);
void webFfRopeNodes(const GLfloat* nodes, GLsizei count);
void webFfDrawRopeTube(const GLfloat* ring, GLint positions, GLint firstSegment, GLsizei segments);
void webFfDrawRopeShadows(const GLfloat* ring, GLint positions, GLint firstSegment,
                          GLsizei segments, const GLfloat* light, GLfloat shadowY);

#ifdef __cplusplus
}
#endif
