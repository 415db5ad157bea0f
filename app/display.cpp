#include "app/display.h"

#include <GL/freeglut_std.h>
#include <GL/gl.h>

#include "app/globals.h"
#include "app/picking.h"
#include "app/view.h"
#include "render/scene_draw.h"
#include "trig/trig.h"

void drawScene() {
    glShadeModel(GL_SMOOTH);

    // The light circles the scene one step per simulated frame.
    double sine, cosine;
    roundedSincos(0.01 * frameCount, sine, cosine);
    const GLfloat lightPosition[4] = {
        static_cast<GLfloat>(100.0 * cosine + 20.0),
        static_cast<GLfloat>(30.0),
        static_cast<GLfloat>(100.0 * sine + 50.0),
        1.0f,
    };
    // With only the view on the matrix, GL keeps the light in world space.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Shadows are cast from the very point GL lights the tube from: the
    // single-precision values, widened back.
    const Vec3 light(lightPosition[0], lightPosition[1], lightPosition[2]);
    drawRopeScene(scene, light);
}

void onDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The eye the pick step sees; the cursor dot is placed from the same one.
    const Vec3 eye = camera.eye;

    // Pick or drag from this frame's cursor before anything is drawn, so the
    // image shows the highlight and target it used.
    const Vec3 mouseRay = computeMouseRay();
    updatePickAndDrag(mouseRay);

    glEnable(GL_DEPTH_TEST);
    // No reshape handling: the picture keeps its size at the lower left.
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glPushMatrix();
    glLoadIdentity();
    camera.applyView();
    drawScene();
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);

    // The cursor dot, in place of the hidden system cursor: on the plane
    // through the origin facing the camera, drawn last over everything.
    const Vec3 cursorPoint = eye + mouseRay;
    glPushMatrix();
    glLoadIdentity();
    camera.applyView();
    glDisable(GL_LIGHTING);
    glPointSize(5.0f);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
    glVertex3f(static_cast<GLfloat>(cursorPoint.x), static_cast<GLfloat>(cursorPoint.y),
               static_cast<GLfloat>(cursorPoint.z));
    glEnd();
    glPopMatrix();

    glutSwapBuffers();
}
