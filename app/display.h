#pragma once

// GLUT display callback: pick, view, light, scene, cursor dot, swap.
void onDisplay();

// Per-frame drawing state and the light circling the scene at frameCount,
// then the scene. Expects the camera's view transform alone on the modelview
// matrix.
void drawScene();
