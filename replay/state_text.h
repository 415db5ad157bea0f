#pragma once

#include <string>

// The program's whole state between two frames (app/program_state.h, every
// field of its list, by the name the list gives it) and its state hash, as
// text, one value a line, every double with 17 significant digits so that it
// reads back to the same bits. Two runs that part show where in a diff:
//
//   hash 0x53a8628984e80e26
//   frame 120
//   drag-target X Y Z                 then every single value, one a line
//   ...
//   pass-sign -1
//   position 0 X Y Z                  then the per-node arrays (previous,
//   ...                               velocity, normal, binormal), nodes 0 to 127
std::string formatStateText();
