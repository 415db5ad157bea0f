'use strict';
// The pointer on the picture, which is the program's input: the mouse
// (mouse_gestures.js) and fingers (touch_gestures.js) on the canvas, turned
// into the program's mouse events and handed to it (web/glue/input.cpp).
// Only what starts on the canvas: the page's controls keep their own events,
// and none of them reaches the program or its recording. Emscripten's GLUT
// never sees the pointer: the program's glue removes its window listeners.

// The right button orbits the camera; no menu over the picture.
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

const mouseState = MouseGestures.start();
const touchState = TouchGestures.start();
let pendingPress = 0;

// A mouse event for the program, at its place on the canvas and the canvas's
// size (CSS pixels).
function deliver({ type, at, button, buttons }) {
  const r = canvas.getBoundingClientRect();
  const place = [at[0] - r.left, at[1] - r.top, r.width, r.height];
  if (type === 'mousedown') Module._webPress(button, ...place);
  else if (type === 'mouseup') Module._webRelease(button, ...place);
  else if (buttons !== 0) Module._webMotion(...place);
  else Module._webPassiveMotion(...place);
}

function carryOut(actions) {
  for (const action of actions) {
    if (action.type === 'schedulePress') {
      // Two animation frames: the next display pass has run by the second.
      pendingPress = requestAnimationFrame(() => (pendingPress = requestAnimationFrame(() => {
        pendingPress = 0;
        carryOut(TouchGestures.pressDue(touchState));
      })));
    } else if (action.type === 'cancelPress') {
      cancelAnimationFrame(pendingPress);
      pendingPress = 0;
    } else {
      deliver(action);
    }
  }
}

const TOUCH = {
  pointerdown: (e) => TouchGestures.down(touchState, e.pointerId, e.clientX, e.clientY),
  pointermove: (e) => TouchGestures.move(touchState, e.pointerId, e.clientX, e.clientY),
  pointerup: (e) => TouchGestures.up(touchState, e.pointerId),
  pointercancel: (e) => TouchGestures.up(touchState, e.pointerId),
};
const MOUSE_EVENT = { pointerdown: 'down', pointermove: 'move', pointerup: 'up', pointercancel: 'cancel' };

// On the window, before anything of the page's: a gesture's events come
// whatever element they are over, and whatever the page's own listeners do
// with them.
for (const type of Object.keys(TOUCH)) {
  window.addEventListener(type, (e) => {
    const onCanvas = e.target === canvas;
    if (e.pointerType === 'touch') {
      // A finger's events all go to the element it touched first.
      if (!onCanvas) return;
      e.preventDefault();
      if (!pageState.running) return;
      if (type === 'pointerdown') canvas.setPointerCapture(e.pointerId);
      carryOut(TOUCH[type](e));
      return;
    }
    if (!pageState.running) return;
    const actions = MouseGestures.handle(mouseState, {
      type: MOUSE_EVENT[type], onCanvas, buttons: e.buttons, x: e.clientX, y: e.clientY,
    });
    if (type === 'pointerdown' && onCanvas) {
      // Held until the last button is up, wherever it goes; no text
      // selection or focus change from a press on the picture.
      e.preventDefault();
      if (mouseState.held !== 0) canvas.setPointerCapture(e.pointerId);
    }
    carryOut(actions);
  }, { capture: true });
}
