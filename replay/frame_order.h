#pragma once

// The order of one frame of the program: the frame's input to the mouse
// callbacks, then the display pass's pick-and-drag step (a drawn frame takes
// it as it starts to draw), then the simulation frame. The desktop's GLUT
// loop runs them so; everything else that runs frames (the replay core, the
// page's frame loop, the golden sessions' generator) runs them through this,
// and a recording replays to the same hashes only because they all agree.
template <class Input, class PickStep, class Simulate>
void runFrameInOrder(Input&& input, PickStep&& pickStep, Simulate&& simulate) {
    input();
    pickStep();
    simulate();
}
