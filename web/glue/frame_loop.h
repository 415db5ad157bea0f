#pragma once
// The program's display and idle callbacks, run as the desktop main loop runs
// them: one display pass, then one simulation frame, per animation frame of
// the browser (or as many as the page asks for, test_exports.h).

#ifdef __cplusplus
extern "C" {
#endif

void webDisplayFunc(void (*callback)(void));
void webIdleFunc(void (*callback)(void));

#ifdef __cplusplus
}
#endif
