#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "app/display.h"
#include "app/globals.h"
#include "app/picking.h"
#include "app/view.h"
#include "gl_recorder.h"
#include "render/scene_draw.h"
#include "sim/constants.h"

// The display pass is tested on its own: the scene drawing is recorded as one
// call, with the light it was handed and the pick it saw.
void drawRopeScene(const RopeScene& scene, const Vec3& light) {
    glCalls().push_back(
        GlCall{"drawRopeScene", {light.x, light.y, light.z, double(scene.pickedIndex)}});
}

namespace {

// A point as glVertex3f receives it. Through volatile floats: GCC 12 at -O2
// and above drops a double -> float -> double round trip from the lanes it
// vectorises, which would compare the doubles themselves.
std::vector<double> asSent(const Vec3& v) {
    volatile float f[3] = {static_cast<float>(v.x), static_cast<float>(v.y),
                           static_cast<float>(v.z)};
    return {f[0], f[1], f[2]};
}

class DisplayPass : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.initShape();
        scene.dragging = false;
        camera.theta = 0.3;
        camera.phi = 1.2;
        camera.updateEye();
        frameCount = 0;
        glCalls().clear();
    }

    const GlCall& only(const char* name) {
        const GlCall* found = nullptr;
        for (const GlCall& c : glCalls())
            if (c.name == name) {
                EXPECT_EQ(found, nullptr) << name << " called twice";
                found = &c;
            }
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

TEST_F(DisplayPass, PicksThenDrawsInOrderAndEndsWithTheCursorDot) {
    // The view's centre shows the origin, where node 64 lies; the rest of the
    // rope is moved well away from that line of sight.
    for (int i = 0; i < NODE_COUNT; ++i)
        if (i != 64)
            scene.positions[i].z += 10.0;
    mouseX = VIEW_CENTRE_X;
    mouseY = VIEW_CENTRE_Y;
    const Vec3 eye = camera.eye;
    onDisplay();

    struct Call {
        const char* name;
        std::vector<double> args;
    };
    const std::vector<double> lookAt = {eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0};
    const std::vector<Call> want = {
        {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
        {"glEnable", {GL_DEPTH_TEST}},
        {"glViewport", {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}},
        {"glPushMatrix", {}},
        {"glLoadIdentity", {}},
        {"gluLookAt", lookAt},
        {"glShadeModel", {GL_SMOOTH}},
        {"glLightfv", {GL_LIGHT0, GL_POSITION, 120, 30, 50, 1}},
        {"glEnable", {GL_LIGHT0}},
        {"glEnable", {GL_LIGHTING}},
        {"glEnable", {GL_LINE_SMOOTH}},
        {"glEnable", {GL_BLEND}},
        {"glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"drawRopeScene", {120, 30, 50, 64}}, // this pass's pick is already made
        {"glPopMatrix", {}},
        {"glDisable", {GL_DEPTH_TEST}},
        {"glPushMatrix", {}},
        {"glLoadIdentity", {}},
        {"gluLookAt", lookAt},
        {"glDisable", {GL_LIGHTING}},
        {"glPointSize", {5}},
        {"glEnable", {GL_POINT_SMOOTH}},
        {"glBegin", {GL_POINTS}},
        {"glColor4f", {0, 1, 0, 0.5f}},
        {"glVertex3f", {0, 0, 0}},
        {"glEnd", {}},
        {"glPopMatrix", {}},
        {"glutSwapBuffers", {}},
    };
    const std::vector<GlCall>& got = glCalls();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << "call " << i;
        ASSERT_EQ(got[i].args.size(), want[i].args.size()) << want[i].name;
        for (size_t j = 0; j < want[i].args.size(); ++j)
            EXPECT_NEAR(got[i].args[j], want[i].args[j], 1e-12) << want[i].name << " arg " << j;
    }
}

TEST_F(DisplayPass, CursorDotSitsAtEyePlusMouseRay) {
    mouseX = 123;
    mouseY = 456;
    const Vec3 point = camera.eye + computeMouseRay();
    onDisplay();
    const GlCall& dot = only("glVertex3f");
    EXPECT_EQ(dot.args, asSent(point));
}

TEST_F(DisplayPass, ShadowsAreCastFromExactlyThePointThatLightsTheTube) {
    mouseX = mouseY = 0;
    for (int frames : {0, 157, 1000, 98765}) {
        frameCount = frames;
        glCalls().clear();
        onDisplay();
        const GlCall& light = only("glLightfv");
        const GlCall& draw = only("drawRopeScene");
        // Circling at height 30 around x = 20, z = 50, 100 away, 0.01 radian a frame.
        EXPECT_NEAR(light.args[2], 100.0 * std::cos(0.01 * frames) + 20.0, 1e-4) << frames;
        EXPECT_EQ(light.args[3], 30.0);
        EXPECT_NEAR(light.args[4], 100.0 * std::sin(0.01 * frames) + 50.0, 1e-4) << frames;
        EXPECT_EQ(light.args[5], 1.0); // positional
        // The scene gets the single-precision position GL lights with, bit for bit.
        EXPECT_EQ(draw.args[0], light.args[2]) << frames;
        EXPECT_EQ(draw.args[1], light.args[3]) << frames;
        EXPECT_EQ(draw.args[2], light.args[4]) << frames;
    }
}

} // namespace
