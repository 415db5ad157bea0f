#pragma once

#include <vector>

#include "sim/collision_cache.h"
#include "sim/vec3.h"
#include "texture/texture.h"

// The whole rope: per-node arrays (index = node number), the pick and drag
// state shared by picking, simulation and drawing, and the floor texture.
struct RopeScene {
    std::vector<Vec3> positions;
    // For nodes 0 and 127 this holds the anchor that pins the end.
    std::vector<Vec3> previousPositions;
    // Displacement over the last substep, already damped.
    std::vector<Vec3> velocities;
    std::vector<double> radii;
    std::vector<Vec3> normals;
    std::vector<Vec3> binormals;
    // -1: no node picked.
    int pickedIndex = -1;
    bool dragging = false;
    Vec3 grabPoint{0.0, 0.0, 0.0};
    Vec3 dragTarget{0.0, 0.0, 0.0};
    Texture floorTexture;
    // Which node pairs the self-collision pass has to look at; derived from
    // the positions, rebuilt whenever they have moved too far from it.
    SelfCollisionCache collisionCache;

    // Straight rope along x at height 0, nodes 0.2 apart, anchors 5 off in z.
    void initShape();
    void initTubeFrame(int i, Vec3& normal, Vec3& binormal) const;

    // The two constraint passes the program runs: the fast forms, which give
    // the plain passes' bits (plain_passes.h is the place to read them).
    void satisfyConstraints(int dir);
    void resolveSelfCollisions(int dir);
};
