#pragma once

// What the page and the browser tests may ask of the running program, and
// what the frame loop asks back.

// True once the program has run the number of simulation frames the page
// asked it to stop at: then no display pass or simulation frame runs (input
// callbacks still do) until the page moves the hold.
bool webHolding();

// True once per hold, if the page asked to see the held frame: the frame loop
// then runs one display pass, so the canvas shows the state after that frame.
bool webShowHeldFrame();

