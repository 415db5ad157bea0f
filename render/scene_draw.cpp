#include "sim/rope_scene.h"

void RopeScene::draw(const Vec3&) const {}
