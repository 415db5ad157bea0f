#include <gtest/gtest.h>

#include <GL/freeglut_std.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/globals.h"
#include "app/mouse_input.h"
#include "app/picking.h"
#include "app/rotation.h"
#include "app/view.h"
#include "sim/constants.h"
#include "view_projection.h"

namespace {

const double HALF_PI = 1.5707963267948966;

TEST(Rotation, TurnsCounterClockwiseSeenFromThePositiveAxis) {
    struct Case {
        bool aboutX;
        double angle;
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {true, HALF_PI, {0, 1, 0}, {0, 0, 1}},   {true, HALF_PI, {0, 0, 1}, {0, -1, 0}},
        {true, -HALF_PI, {0, 1, 0}, {0, 0, -1}}, {false, HALF_PI, {0, 0, 1}, {1, 0, 0}},
        {false, HALF_PI, {1, 0, 0}, {0, 0, -1}}, {false, -HALF_PI, {0, 0, 1}, {-1, 0, 0}},
        {true, HALF_PI, {7, 0, 0}, {7, 0, 0}},   {false, HALF_PI, {0, 7, 0}, {0, 7, 0}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        if (c.aboutX)
            rotateX(v, c.angle);
        else
            rotateY(v, c.angle);
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
        EXPECT_NEAR(v.z, c.out.z, 1e-12);
    }
}

void setCamera(double theta, double phi) {
    camera.theta = theta;
    camera.phi = phi;
    camera.updateEye();
}

TEST(MouseRay, CursorPointShowsUnderTheCursorForAnyCamera) {
    const double cameras[][2] = {{0.0, 0.01}, {0.7, 1.2}, {-2.0, 2.5}, {5.0, 3.14}, {9.0, 0.4}};
    const int cursors[][2] = {{VIEW_CENTRE_X, VIEW_CENTRE_Y},
                              {0, 0},
                              {WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1},
                              {123, 456},
                              {650, 40}};
    for (const auto& c : cameras) {
        setCamera(c[0], c[1]);
        for (const auto& m : cursors) {
            mouseX = m[0];
            mouseY = m[1];
            Vec3 ray = computeMouseRay();
            Vec3 point = camera.eye + ray;
            // The camera's radius along the view axis: the point lies on the
            // plane through the origin.
            Vec3 view = -camera.eye;
            view.normalize();
            EXPECT_NEAR(dot(ray, view), ORBIT_RADIUS, 1e-9);
            const ViewPixel shown = viewPixel(camera.theta, camera.phi, point);
            EXPECT_NEAR(shown.x, m[0], 1e-6) << c[0] << " " << c[1];
            EXPECT_NEAR(shown.y, m[1], 1e-6) << c[0] << " " << c[1];
            if (m[0] == VIEW_CENTRE_X && m[1] == VIEW_CENTRE_Y) {
                EXPECT_NEAR(point.x, 0.0, 1e-12);
                EXPECT_NEAR(point.y, 0.0, 1e-12);
                EXPECT_NEAR(point.z, 0.0, 1e-12);
            }
        }
    }
}

// The keyboard's rope presses where a node shows: the point a node projects
// to is where the picture draws it, and a cursor there picks it.
TEST(MouseRay, NodeShownWhereItsWindowPointSaysAndPickedThere) {
    const double cameras[][2] = {{0.0, 1.5707963}, {0.7, 1.2}, {-2.0, 2.5}, {9.0, 0.4}};
    scene.initShape();
    scene.dragging = false;
    for (const auto& c : cameras) {
        setCamera(c[0], c[1]);
        for (int node : {1, NODE_COUNT / 2, NODE_COUNT - 2}) {
            double x = 0.0, y = 0.0;
            ASSERT_TRUE(windowPointOf(scene.positions[node], x, y)) << node;
            const ViewPixel shown = viewPixel(camera.theta, camera.phi, scene.positions[node]);
            EXPECT_NEAR(x, shown.x, 1e-6) << c[0] << " " << c[1] << " node " << node;
            EXPECT_NEAR(y, shown.y, 1e-6) << c[0] << " " << c[1] << " node " << node;
            mouseX = static_cast<int>(x);
            mouseY = static_cast<int>(y);
            updatePickAndDrag(computeMouseRay());
            EXPECT_GE(scene.pickedIndex, 0) << c[0] << " " << c[1] << " node " << node;
            if (scene.pickedIndex >= 0) {
                EXPECT_LT(distance(scene.positions[scene.pickedIndex], scene.positions[node]),
                          2.0 * pickRadius);
            }
        }
    }
    // Behind the eye: nowhere in the window.
    setCamera(0.7, 1.2);
    double x = -1.0, y = -1.0;
    EXPECT_FALSE(windowPointOf(camera.eye + camera.eye, x, y));
    EXPECT_EQ(x, -1.0);
}

class Picking : public ::testing::Test {
  protected:
    Vec3 ray, along, across;

    void SetUp() override {
        scene.initShape();
        scene.dragging = false;
        setCamera(0.4, 1.1);
        mouseX = 430;
        mouseY = 280;
        ray = computeMouseRay();
        along = ray;
        along.normalize();
        across = cross(along, Vec3(0.0, 1.0, 0.0));
        across.normalize();
        // Every node well away from the ray unless a case puts it near.
        for (int i = 0; i < NODE_COUNT; ++i)
            scene.positions[i] = camera.eye + 300.0 * across + (10.0 + i) * along;
    }

    // A point `distance` from the eye along the ray, moved `offset` off it.
    Vec3 nearRay(double distance, double offset) const {
        return camera.eye + distance * along + offset * across;
    }
};

TEST_F(Picking, HoverPicksTheNodeNearestTheEyeWithinReach) {
    struct Placed {
        int index;
        double distance, offset;
    };
    struct Case {
        const char* what;
        std::vector<Placed> nodes;
        int picked;
    } cases[] = {
        {"nearest within reach wins; 0.7 off the ray is out of reach",
         {{10, 50.0, 0.0}, {20, 40.0, 0.5}, {30, 30.0, 0.7}},
         20},
        {"equal distances: the lower index",
         {{41, 60.0, 0.2}, {40, 60.0, 0.2}, {42, 61.0, 0.0}},
         40},
        {"end nodes are picked like any other", {{0, 70.0, 0.0}, {127, 65.0, 0.1}}, 127},
        {"1000 or more from the eye is never picked", {{5, 1500.0, 0.0}}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const Placed& p : c.nodes)
            scene.positions[p.index] = nearRay(p.distance, p.offset);
        updatePickAndDrag(ray);
        ASSERT_EQ(scene.pickedIndex, c.picked) << c.what;
        if (c.picked >= 0) {
            EXPECT_EQ(scene.grabPoint.x, scene.positions[c.picked].x);
            EXPECT_EQ(scene.grabPoint.y, scene.positions[c.picked].y);
            EXPECT_EQ(scene.grabPoint.z, scene.positions[c.picked].z);
            EXPECT_EQ(scene.dragTarget.x, scene.grabPoint.x);
            EXPECT_EQ(scene.dragTarget.y, scene.grabPoint.y);
            EXPECT_EQ(scene.dragTarget.z, scene.grabPoint.z);
        }
    }
}

TEST_F(Picking, CursorAwayFromTheRopePicksNothingAndKeepsTheGrab) {
    scene.initShape(); // the straight start rope along x at height 0
    setCamera(0.0, 0.01);
    mouseX = VIEW_CENTRE_X;
    mouseY = 50; // far up the screen: toward -z, away from the rope
    scene.pickedIndex = 7;
    scene.grabPoint = Vec3(1.0, 2.0, 3.0);
    scene.dragTarget = Vec3(4.0, 5.0, 6.0);
    updatePickAndDrag(computeMouseRay());
    EXPECT_EQ(scene.pickedIndex, -1);
    EXPECT_EQ(scene.grabPoint.y, 2.0);
    EXPECT_EQ(scene.dragTarget.z, 6.0);

    mouseY = VIEW_CENTRE_Y; // straight down onto node 64 at the origin
    updatePickAndDrag(computeMouseRay());
    EXPECT_EQ(scene.pickedIndex, 64);
}

class Dragging : public Picking {
  protected:
    void SetUp() override {
        Picking::SetUp();
        scene.initShape();
        setCamera(0.2, 1.0);
        mouseX = 420;
        mouseY = 590; // low on the screen: the ray meets the grab plane below the floor
        ray = computeMouseRay();
        scene.grabPoint = Vec3(1.0, -18.0, 2.0);
        scene.dragging = true;
    }

    Vec3 targetFor(int picked) {
        scene.pickedIndex = picked;
        updatePickAndDrag(ray);
        return scene.dragTarget;
    }
};

TEST_F(Dragging, InteriorTargetStopsAtTheFloorEndTargetDoesNot) {
    std::vector<Vec3> positions = scene.positions;
    std::vector<Vec3> previous = scene.previousPositions;
    Vec3 interior = targetFor(60);
    EXPECT_EQ(interior.y, FLOOR_Y);
    EXPECT_EQ(scene.pickedIndex, 60);
    EXPECT_EQ(scene.grabPoint.y, -18.0);
    for (int i = 0; i < NODE_COUNT; ++i) { // the node follows through the simulation only
        EXPECT_EQ(scene.positions[i].x, positions[i].x);
        EXPECT_EQ(scene.positions[i].y, positions[i].y);
        EXPECT_EQ(scene.previousPositions[i].z, previous[i].z);
    }

    Vec3 end = targetFor(127);
    EXPECT_LT(end.y, FLOOR_Y - 1.0);
    EXPECT_EQ(end.x, interior.x);
    EXPECT_EQ(end.z, interior.z);
    // On the cursor's ray and on the plane through the grab point facing the camera.
    EXPECT_NEAR(distanceToLine(camera.eye, ray, end), 0.0, 1e-9);
    Vec3 view = -camera.eye;
    view.normalize();
    EXPECT_NEAR(dot(view, end - scene.grabPoint), 0.0, 1e-9);
}

TEST_F(Dragging, EndNodePinHalvesTheRemainingDistanceEachPass) {
    for (int end : {0, 127}) {
        SetUp();
        // The pin and the node move together, keeping whatever lies between them.
        const Vec3 gap(0.25, 0.5, -1.0);
        scene.previousPositions[end] = scene.positions[end] + gap;
        scene.pickedIndex = end;
        updatePickAndDrag(ray);
        const Vec3 target = scene.dragTarget;
        double remaining = distance(scene.positions[end], target);
        for (int pass = 0; pass < 4; ++pass) {
            updatePickAndDrag(ray);
            EXPECT_EQ(scene.dragTarget.x, target.x);
            double now = distance(scene.positions[end], target);
            EXPECT_NEAR(now, remaining / 2.0, 1e-9 * remaining) << end << " pass " << pass;
            remaining = now;
            Vec3 between = scene.previousPositions[end] - scene.positions[end];
            EXPECT_NEAR(between.x, gap.x, 1e-9);
            EXPECT_NEAR(between.y, gap.y, 1e-9);
            EXPECT_NEAR(between.z, gap.z, 1e-9);
        }
    }
}

// What the display pass does with the cursor, for scripted input.
void displayPass() {
    updatePickAndDrag(computeMouseRay());
}

// Hovers where the end node shows; true when that picks it.
bool hoverEnd(int end) {
    const ViewPixel shown = viewPixel(camera.theta, camera.phi, scene.positions[end]);
    if (!(std::fabs(shown.x) < 32767.0 && std::fabs(shown.y) < 32767.0))
        return false;
    onPassiveMotion(static_cast<int>(std::lround(shown.x)), static_cast<int>(std::lround(shown.y)));
    displayPass();
    return scene.pickedIndex == end;
}

// Orbits to the camera, on a grid of angles, from which the end node lies
// deepest ahead of the eye while a hover still picks it.
bool orbitToSeeEndDeepest(int end) {
    struct View {
        double depth, theta, phi;
    };
    std::vector<View> views;
    for (int i = 0; i < 315; ++i)
        for (int j = 1; j < 314; ++j) {
            setCamera(i * 0.02, j * 0.01);
            Vec3 ahead = -camera.eye;
            ahead.normalize();
            views.push_back({dot(ahead, scene.positions[end] - camera.eye), i * 0.02, j * 0.01});
        }
    std::sort(views.begin(), views.end(),
              [](const View& a, const View& b) { return a.depth > b.depth; });
    for (const View& v : views) {
        setCamera(v.theta, v.phi);
        if (hoverEnd(end))
            return true;
    }
    return false;
}

// Presses on the hovered end node, pulls the pointer to (x, y), holds it
// there for some passes and lets go. X pointer positions are 16-bit, so x
// and y stay within +-32767.
void dragTo(int x, int y) {
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, mouseX, mouseY);
    ASSERT_TRUE(scene.dragging);
    onMotion(x, y);
    for (int pass = 0; pass < 80; ++pass)
        displayPass();
    onMouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
}

// An end node dragged far off the window lands hundreds of units away; seen
// again from where it lies deepest ahead of the eye, still in picking reach,
// it is grabbed at that depth and dragged off the window once more, which
// without a bound sends it some 45 times that depth away. With the bound no
// drag target and no pin leaves the box.
TEST_F(Picking, PinDraggedFarOffTheWindowAgainAndAgainStaysInTheDragBox) {
    scene.initShape();
    scene.dragging = false;
    const int end = 0;
    ASSERT_TRUE(orbitToSeeEndDeepest(end));
    dragTo(9000, 300);
    const double away = distance(scene.positions[end], camera.eye);
    ASSERT_GT(away, 400.0) << "the first drag should land the pin far away";
    ASSERT_LT(away, 1000.0) << "and still within picking reach";

    for (int cycle = 0; cycle < 3 && orbitToSeeEndDeepest(end); ++cycle) {
        dragTo(32767, 32767);
        for (const Vec3& p : {scene.positions[end], scene.dragTarget}) {
            EXPECT_LE(std::fabs(p.x), DRAG_BOX_HALF_SIZE) << "cycle " << cycle;
            EXPECT_LE(std::fabs(p.y), DRAG_BOX_HALF_SIZE) << "cycle " << cycle;
            EXPECT_LE(std::fabs(p.z), DRAG_BOX_HALF_SIZE) << "cycle " << cycle;
        }
    }
    // The pin was held at the box's wall: the drags did reach it.
    const Vec3& pin = scene.positions[end];
    EXPECT_GT(std::max({std::fabs(pin.x), std::fabs(pin.y), std::fabs(pin.z)}),
              0.99 * DRAG_BOX_HALF_SIZE);
}

} // namespace
