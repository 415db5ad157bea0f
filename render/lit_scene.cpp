#include "render/lit_scene.h"

#include <GL/gl.h>

#include <cmath>

#include "render/scene_draw.h"

void drawLitScene(const RopeScene& scene, int frameCount) {
    glShadeModel(GL_SMOOTH);

    // The light circles the scene one step per simulated frame.
    const GLfloat lightPosition[4] = {
        static_cast<GLfloat>(100.0 * std::cos(0.01 * frameCount) + 20.0),
        static_cast<GLfloat>(30.0),
        static_cast<GLfloat>(100.0 * std::sin(0.01 * frameCount) + 50.0),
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
