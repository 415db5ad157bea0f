#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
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

const double PI = 3.141592653589793;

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

// Where each call lies in the recorded pass: the first one named so (with these
// arguments, when given) at or after `from`; the pass's length when none is.
size_t indexOf(const std::string& name, const std::vector<double>& args = {}, size_t from = 0) {
    const std::vector<GlCall>& calls = glCalls();
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].name == name && (args.empty() || calls[i].args == args))
            return i;
    return calls.size();
}

TEST_F(DisplayPass, PicksBeforeDrawingAndRunsTheStagesInOrder) {
    // The view's centre shows the origin, where node 64 lies; the rest of the
    // rope is moved well away from that line of sight.
    for (int i = 0; i < NODE_COUNT; ++i)
        if (i != 64)
            scene.positions[i].z += 10.0;
    mouseX = VIEW_CENTRE_X;
    mouseY = VIEW_CENTRE_Y;
    const Vec3 eye = camera.eye;
    onDisplay();
    const std::vector<GlCall>& calls = glCalls();
    ASSERT_FALSE(calls.empty());

    // The pick is made from this frame's cursor before anything is drawn: the
    // scene is drawn with node 64 already picked.
    EXPECT_EQ(only("drawRopeScene").args[3], 64.0);

    // Cleared first, swapped last.
    EXPECT_EQ(calls.front().name, "glClear");
    EXPECT_EQ(calls.front().args, (std::vector<double>{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));
    EXPECT_EQ(calls.back().name, "glutSwapBuffers");

    // The scene: depth-tested, in the whole picture, under the camera's view
    // alone, the light placed under that view before the scene is drawn.
    const std::vector<double> lookAt = {eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0};
    const size_t depthOn = indexOf("glEnable", {GL_DEPTH_TEST});
    const size_t viewport = indexOf("glViewport", {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT});
    const size_t push = indexOf("glPushMatrix");
    const size_t identity = indexOf("glLoadIdentity", {}, push);
    const size_t view = indexOf("gluLookAt", lookAt, identity);
    const size_t light = indexOf("glLightfv");
    const size_t scenePass = indexOf("drawRopeScene");
    const size_t pop = indexOf("glPopMatrix", {}, scenePass);
    EXPECT_LT(depthOn, viewport);
    EXPECT_LT(viewport, push);
    EXPECT_EQ(identity, push + 1);
    EXPECT_EQ(view, identity + 1);
    EXPECT_LT(view, light);
    EXPECT_LT(light, scenePass);
    EXPECT_LT(scenePass, pop);

    // Then the cursor dot over everything: depth test off, under the same view
    // set afresh, unlit, one green point, before the swap.
    const size_t depthOff = indexOf("glDisable", {GL_DEPTH_TEST}, pop);
    const size_t dotView = indexOf("gluLookAt", lookAt, depthOff);
    const size_t dot = indexOf("glBegin", {GL_POINTS}, dotView);
    const size_t unlit = indexOf("glDisable", {GL_LIGHTING}, dotView);
    EXPECT_LT(depthOff, dotView);
    EXPECT_LT(unlit, dot);
    ASSERT_LT(dot, calls.size());
    const std::vector<GlPrimitive> prims = glPrimitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].color, (std::vector<double>{0, 1, 0, 0.5f}));
    EXPECT_EQ(prims[0].pointSize, 5.0);
    EXPECT_TRUE(prims[0].enabled(GL_POINT_SMOOTH));
    EXPECT_EQ(prims[0].vertices.size(), 1u);
    EXPECT_LT(indexOf("glPopMatrix", {}, dot), calls.size() - 1);
}

TEST_F(DisplayPass, CursorDotSitsAtEyePlusMouseRay) {
    mouseX = 123;
    mouseY = 456;
    const Vec3 point = camera.eye + computeMouseRay();
    onDisplay();
    const GlCall& dot = only("glVertex3f");
    EXPECT_EQ(dot.args, asSent(point));
}

// What the light does: it circles 100 away from x = 20, z = 50 at height
// 30, from the +x side at frame 0, 0.01 radian a frame counter-clockwise
// seen from above (toward +z first), and the shadows are cast from exactly
// the single-precision point GL lights the tube from.
TEST_F(DisplayPass, LightCirclesAndCastsShadowsFromThePointItLightsFrom) {
    mouseX = mouseY = 0;
    for (int frames : {0, 157, 1000, 98765}) {
        frameCount = frames;
        glCalls().clear();
        onDisplay();
        const GlCall& light = only("glLightfv");
        const GlCall& draw = only("drawRopeScene");
        EXPECT_EQ(light.args[0], GL_LIGHT0);
        EXPECT_EQ(light.args[1], GL_POSITION);
        EXPECT_EQ(light.args[3], 30.0);
        EXPECT_EQ(light.args[5], 1.0); // positional
        const double dx = light.args[2] - 20.0, dz = light.args[4] - 50.0;
        // Single precision near 120 is good to about 1e-5.
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 100.0, 1e-4) << frames;
        const double turned = std::remainder(std::atan2(dz, dx) - 0.01 * frames, 2 * PI);
        EXPECT_NEAR(turned, 0.0, 1e-6) << frames;
        // The scene gets the single-precision position GL lights with, bit for bit.
        EXPECT_EQ(draw.args[0], light.args[2]) << frames;
        EXPECT_EQ(draw.args[1], light.args[3]) << frames;
        EXPECT_EQ(draw.args[2], light.args[4]) << frames;
    }
}

} // namespace
