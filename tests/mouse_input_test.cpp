/*
 * Drives the mouse callbacks with scripted events and checks the camera angles, drag flag and
 * cursor position they leave behind. A right press starts an orbit, and later motion and the
 * release turn the camera by the distance from the last point; a left press starts a drag if a
 * node is already picked. This state lives in globals, so the fixture resets it before each of its
 * tests, while the OrbitCamera tests use cameras of their own.
 */
#include <gtest/gtest.h>

#include <GL/freeglut_std.h>

#include <cmath>
#include <limits>

#include "app/globals.h"
#include "app/mouse_input.h"
#include "app/orbit_camera.h"

namespace {

class MouseInput : public ::testing::Test {
  protected:
    void SetUp() override {
        camera.theta = 0.0;
        camera.phi = 1.0;
        camera.updateEye();
        lastDragX = NO_ORBIT_START;
        lastDragY = 0;
        orbiting = 0;
        mouseX = mouseY = 0;
        scene.pickedIndex = -1;
        scene.dragging = false;
    }
};

// NaN fails every ordering comparison, so a clamp that only asks whether phi is too small or too
// large would let it through; here it must land on the lower limit.
TEST(OrbitCamera, UpdateEyeClampsPhiIncludingNaN) {
    struct Case {
        double in, out;
    } cases[] = {
        {5.0, 3.14},
        {3.14, 3.14},
        {0.01, 0.01},
        {0.0, 0.01},
        {-2.0, 0.01},
        {1.2, 1.2},
        {std::numeric_limits<double>::quiet_NaN(), 0.01},
    };
    for (const Case& c : cases) {
        OrbitCamera cam;
        cam.phi = c.in;
        cam.updateEye();
        EXPECT_EQ(cam.phi, c.out) << c.in;
    }
}

TEST(OrbitCamera, EyeSitsOnTheSphere) {
    OrbitCamera cam;
    cam.updateEye();
    EXPECT_NEAR(cam.eye.x, 0.0, 1e-12);
    EXPECT_NEAR(cam.eye.y, ORBIT_RADIUS * std::cos(0.01), 1e-12);
    EXPECT_NEAR(cam.eye.z, ORBIT_RADIUS * std::sin(0.01), 1e-12);
    cam.theta = 1.5707963267948966;
    cam.phi = 1.5707963267948966;
    cam.updateEye();
    EXPECT_NEAR(cam.eye.x, ORBIT_RADIUS, 1e-12);
    EXPECT_NEAR(cam.eye.y, 0.0, 1e-12);
    EXPECT_NEAR(cam.eye.z, 0.0, 1e-12);
}

TEST_F(MouseInput, RightPressAndReleaseAtOnePointLeaveTheCameraStill) {
    onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 300, 200);
    onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 300, 200);
    EXPECT_EQ(camera.theta, 0.0);
    EXPECT_EQ(camera.phi, 1.0);
    EXPECT_EQ(orbiting, 0);
    EXPECT_EQ(lastDragX, NO_ORBIT_START);
}

TEST_F(MouseInput, OrbitSignsFollowTheMouse) {
    // Each pixel is worth 0.005 radians: 10 right takes theta to -0.05, 20 down takes phi from 1.0
    // to 0.9, and the release 40 further up counts as a move too, adding 0.2.
    onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 100);
    onMotion(110, 100); // rightward: theta decreases
    EXPECT_DOUBLE_EQ(camera.theta, -0.05);
    onMotion(110, 120); // downward: phi decreases, the eye rises
    EXPECT_DOUBLE_EQ(camera.phi, 0.9);
    double eyeY = camera.eye.y;
    onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 110, 80); // upward release: phi grows
    EXPECT_DOUBLE_EQ(camera.phi, 1.1);
    EXPECT_LT(camera.eye.y, eyeY);
    EXPECT_EQ(mouseX, 110);
    EXPECT_EQ(mouseY, 120); // button events never move the cursor position
}

TEST_F(MouseInput, OrbitHoldsAtThePolesAndThetaRunsOn) {
    onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    // 2000 pixels down asks for a change of -10, far past the limit. The clamped value is what
    // gets stored, so 10 pixels back up give 0.01 + 0.05 = 0.06 instead of first working off the
    // excess.
    onMotion(0, 2000);
    EXPECT_EQ(camera.phi, 0.01);
    onMotion(0, 2010);
    EXPECT_EQ(camera.phi, 0.01);
    onMotion(0, 2000); // back up: leaves the limit at once
    EXPECT_DOUBLE_EQ(camera.phi, 0.06);
    onMotion(0, -3000);
    EXPECT_EQ(camera.phi, 3.14);
    // 3000 pixels left add 15 to theta, which is not wrapped at a full turn.
    onMotion(-3000, -3000);
    EXPECT_GT(camera.theta, 2.0 * 3.14159265358979);
}

TEST_F(MouseInput, RightReleaseWithoutAPressInTheWindowIsIgnored) {
    // With no press there is no earlier point to measure from; taking the marker in lastDragX as
    // one would swing the camera.
    onMouse(GLUT_RIGHT_BUTTON, GLUT_UP, 700, 500);
    EXPECT_EQ(camera.theta, 0.0);
    EXPECT_EQ(camera.phi, 1.0);
    EXPECT_EQ(lastDragX, NO_ORBIT_START);
}

TEST_F(MouseInput, LeftPressDragsOnlyAPickedNode) {
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_FALSE(scene.dragging);
    // A node comes under the cursor while the button is held: no drag until
    // the button is pressed again.
    scene.pickedIndex = 5;
    onMotion(12, 12);
    EXPECT_FALSE(scene.dragging);
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 10);
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_TRUE(scene.dragging);
    onMouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 10, 10);
    onMouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 10, 10);
    EXPECT_TRUE(scene.dragging);
    EXPECT_EQ(camera.theta, 0.0);
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 10);
    EXPECT_FALSE(scene.dragging);
}

TEST_F(MouseInput, PassiveMotionOnlyTracksTheCursor) {
    onPassiveMotion(321, 123);
    EXPECT_EQ(mouseX, 321);
    EXPECT_EQ(mouseY, 123);
    EXPECT_EQ(camera.theta, 0.0);
}

} // namespace
