'use strict';
// The right button orbits the camera; no menu over the picture.
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// Touch: one finger is the left button, two are the right button at their
// midpoint, as mouse events on the canvas that Emscripten's GLUT turns into
// the program's callbacks. Its own touch handling (the first finger only, in
// passive listeners) never sees these touches.
const fingers = new Map(); // pointerId -> [clientX, clientY]
let gesture = 'none'; // none, hover (left press pending), left, right, done
let pendingPress = 0;
let at = [0, 0];

function mouse(type, [x, y], button, buttons) {
  canvas.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, view: window,
    clientX: x, clientY: y, screenX: x, screenY: y, button, buttons,
  }));
}

function midpoint() {
  const all = [...fingers.values()];
  return [(all[0][0] + all[1][0]) / 2, (all[0][1] + all[1][1]) / 2];
}

function pressLeft() {
  pendingPress = 0;
  gesture = 'left';
  mouse('mousedown', at, 0, 1);
}

function onFingerDown(e) {
  fingers.set(e.pointerId, [e.clientX, e.clientY]);
  canvas.setPointerCapture(e.pointerId);
  if (fingers.size === 1 && gesture === 'none') {
    // The program picks the node under the pointer in its display pass: a
    // move first, the press once a display pass has seen it.
    at = [e.clientX, e.clientY];
    gesture = 'hover';
    mouse('mousemove', at, 0, 0);
    pendingPress = requestAnimationFrame(() => (pendingPress = requestAnimationFrame(pressLeft)));
  } else if (fingers.size === 2 && (gesture === 'hover' || gesture === 'left')) {
    if (gesture === 'hover') cancelAnimationFrame(pendingPress);
    else mouse('mouseup', at, 0, 0);
    at = midpoint();
    gesture = 'right';
    mouse('mousedown', at, 2, 2);
  }
}

function onFingerMove(e) {
  if (!fingers.has(e.pointerId)) return;
  fingers.set(e.pointerId, [e.clientX, e.clientY]);
  if (gesture === 'hover' || gesture === 'left') {
    at = [e.clientX, e.clientY];
    mouse('mousemove', at, 0, gesture === 'left' ? 1 : 0);
  } else if (gesture === 'right' && fingers.size === 2) {
    at = midpoint();
    mouse('mousemove', at, 2, 2);
  }
}

function onFingerUp(e) {
  if (!fingers.delete(e.pointerId)) return;
  if (gesture === 'hover') {
    // Lifted before the press went in: a tap, pressed and let go.
    cancelAnimationFrame(pendingPress);
    pressLeft();
  }
  if (gesture === 'left') {
    mouse('mouseup', at, 0, 0);
    gesture = 'done';
  } else if (gesture === 'right') {
    mouse('mouseup', at, 2, 0);
    gesture = 'done';
  }
  if (fingers.size === 0) gesture = 'none';
}

for (const [type, handler] of [
  ['pointerdown', onFingerDown], ['pointermove', onFingerMove],
  ['pointerup', onFingerUp], ['pointercancel', onFingerUp],
]) {
  canvas.addEventListener(type, (e) => {
    if (e.pointerType !== 'touch') return;
    e.preventDefault();
    if (pageState.running) handler(e);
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
