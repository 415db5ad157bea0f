#pragma once

// Puts every global the program keeps (globals.h) in its state before the
// first frame: the rope in its start shape, nothing picked or dragged, the
// mouse and orbit at rest, the camera at its start angles with its first
// eye, frame count 0. No GL call: main sets the GL state around it, and the
// scripted sessions start every run from it.
void resetToStartState();
