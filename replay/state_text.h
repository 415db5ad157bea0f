#pragma once

#include <string>

// The program's whole state between two frames (app/globals.h: the rope's
// per-node arrays, the pick and drag state, the camera, the mouse and orbit
// fields, the pass sign, the frame count) and its state hash, as text, one
// quantity a line, every double with 17 significant digits so that it reads
// back to the same bits. Two runs that part show where in a diff:
//
//   frame 120
//   hash 0x53a8628984e80e26
//   camera 0.5 1.2 80                 theta, phi, radius
//   eye 21.1 67.3 39.4
//   pick 64 dragging 1                picked node (-1: none), drag flag
//   grab X Y Z
//   target X Y Z
//   mouse 394 304 orbit 0 from 394 304
//   pass-sign -1
//   position 0 X Y Z                  then previous, velocity, normal and
//   ...                               binormal, each for nodes 0 to 127
std::string formatStateText();
