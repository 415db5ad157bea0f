#pragma once

constexpr int NODE_COUNT = 128;
constexpr double NODE_RADIUS = 0.58;
constexpr double NODE_SPACING = 0.2;
constexpr double ANCHOR_OFFSET = 5.0;
constexpr double FLOOR_Y = -20.0;

constexpr int SUBSTEPS_PER_FRAME = 20;
constexpr double GRAVITY = 2.94;
constexpr double GRAVITY_SCALE = 5e-05;
constexpr double DAMPING = 0.998;
constexpr double FLOOR_FRICTION = 0.95;

constexpr double SEGMENT_REST_LENGTH = 0.5;
constexpr double CORRECTION_FACTOR = 0.9;
// 0.5 x 128, not the 63.5 of the 127 segments: the end segments soften above it.
constexpr double REFERENCE_LENGTH = SEGMENT_REST_LENGTH * NODE_COUNT;

// Below this distance two nodes have no usable direction between them, and
// dividing by it would put infinities into the node arrays.
constexpr double MIN_SEPARATION = 1e-9;
