'use strict';
// The mouse as the program knows it: only what starts on the picture. A
// button pressed on the canvas starts a gesture; its moves, the other
// buttons pressed meanwhile and every release reach the program wherever the
// pointer goes, until its last button is up (pointer.js keeps the pointer
// captured, so a release outside the canvas still comes). Moves with no
// button held reach it over the canvas only. Everything else is the page's:
// presses on its controls, drags that began there and cross the picture,
// their releases. Pure functions of a gesture's state and one pointer event
// of the mouse { type: 'down' | 'move' | 'up' | 'cancel', onCanvas, buttons,
// x, y } (buttons: the browser's mask of buttons held after it), returning
// the mouse events to send to the program, as touch_gestures.js returns them:
// { type: 'mousedown' | 'mousemove' | 'mouseup', at: [x, y], button, buttons }.
// pointer.js carries them out; node's test runner checks them
// (tests/web_layer/mouse_gestures_test.mjs).
const MouseGestures = (() => {
  // The buttons the program knows, by GLUT's number (the browser's: 0 left,
  // 1 middle, 2 right), and each one's bit in a pointer event's mask.
  const BUTTONS = [
    [0, 1],
    [1, 4],
    [2, 2],
  ];
  const KNOWN = 1 | 4 | 2;

  // held: the mask of the gesture's buttons (0: no gesture); at: where the
  // program last saw the pointer.
  const start = () => ({ held: 0, at: null });

  const mouse = (type, at, button, buttons) => ({ type, at, button, buttons });

  function handle(state, { type, onCanvas, buttons, x, y }) {
    const at = [x, y];
    const moved = !state.at || state.at[0] !== x || state.at[1] !== y;
    if (state.held === 0) {
      if (type === 'down' && onCanvas) {
        const actions = [];
        state.held = buttons & KNOWN;
        for (const [button, bit] of BUTTONS) if (state.held & bit) actions.push(mouse('mousedown', at, button, state.held));
        if (actions.length > 0) state.at = at;
        return actions;
      }
      // A hover over the picture; a drag from elsewhere crossing it is not.
      if (type === 'move' && onCanvas && buttons === 0 && moved) {
        state.at = at;
        return [mouse('mousemove', at, 0, 0)];
      }
      return [];
    }
    // A cancelled pointer lets go of every button where it was last seen.
    const now = type === 'cancel' ? 0 : buttons & KNOWN;
    const place = type === 'cancel' ? state.at : at;
    const actions = [];
    if (type === 'move' && moved) actions.push(mouse('mousemove', at, 0, state.held));
    for (const [button, bit] of BUTTONS) {
      if (now & bit && !(state.held & bit)) actions.push(mouse('mousedown', place, button, (state.held |= bit)));
      else if (state.held & bit && !(now & bit)) actions.push(mouse('mouseup', place, button, (state.held &= ~bit)));
    }
    state.at = place;
    return actions;
  }

  return { start, handle };
})();

if (typeof module === 'object') module.exports = MouseGestures;
