#pragma once

// GLUT display callback: pick, view, light, scene, cursor dot, swap.
void onDisplay();
