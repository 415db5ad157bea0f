'use strict';
// The right button orbits the camera; no menu over the picture.
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// Touch: the fingers' events on the canvas become mouse events on it
// (touch_gestures.js says which), which Emscripten's GLUT turns into the
// program's callbacks. Its own touch handling (the first finger only, in
// passive listeners) never sees these touches.
const touchState = TouchGestures.start();
let pendingPress = 0;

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
      const [x, y] = action.at;
      canvas.dispatchEvent(new MouseEvent(action.type, {
        bubbles: true, cancelable: true, view: window,
        clientX: x, clientY: y, screenX: x, screenY: y, button: action.button, buttons: action.buttons,
      }));
    }
  }
}

for (const [type, handle] of [
  ['pointerdown', (e) => TouchGestures.down(touchState, e.pointerId, e.clientX, e.clientY)],
  ['pointermove', (e) => TouchGestures.move(touchState, e.pointerId, e.clientX, e.clientY)],
  ['pointerup', (e) => TouchGestures.up(touchState, e.pointerId)],
  ['pointercancel', (e) => TouchGestures.up(touchState, e.pointerId)],
]) {
  canvas.addEventListener(type, (e) => {
    if (e.pointerType !== 'touch') return;
    e.preventDefault();
    if (!pageState.running) return;
    if (type === 'pointerdown') canvas.setPointerCapture(e.pointerId);
    carryOut(handle(e));
  });
}
// Registered before Emscripten's GLUT registers its own on the window: these
// run first and keep the touches on the canvas to the handlers above.
for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
  window.addEventListener(type, (e) => {
    if (e.target !== canvas) return;
    e.preventDefault();
    e.stopImmediatePropagation();
  }, { capture: true, passive: false });
}
