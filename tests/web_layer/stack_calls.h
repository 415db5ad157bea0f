#pragma once
// Calls the program itself does not make but GL 1.1 defines: the projection
// stack pushed, changed and popped around a draw, then a lit point drawn
// with the projection as it was: inside the view there, outside the clip
// volume under the identity. Compiled twice in the layer's native test,
// as the desktop drawing code is (stack_calls.cpp).
void drawThroughBothStacks();
