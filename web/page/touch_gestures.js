'use strict';
// Touches as the mouse the program knows: one finger is the left button, two
// are the right button at their midpoint. Pure functions of a gesture's state
// and a finger's event, returning what to do, in order: a mouse event
// { type, at: [x, y], button, buttons } to send, or { type: 'schedulePress' }
// (press the left button once a display pass has seen the pointer: the
// program picks the node under the pointer in its display pass) or
// { type: 'cancelPress' }. pointer.js carries them out; node's
// test runner checks them (tests/web_layer/touch_gestures_test.mjs).
const TouchGestures = (() => {
  // gesture: none, hover (left press pending), left, right, done (the
  // gesture ended with fingers still down: nothing until all are lifted).
  const start = () => ({ fingers: new Map(), gesture: 'none', at: [0, 0] });

  const mouse = (type, at, button, buttons) => ({ type, at, button, buttons });

  function midpoint(state) {
    const [a, b] = [...state.fingers.values()];
    return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
  }

  // The left button goes down where the pointer is.
  function pressLeft(state) {
    state.gesture = 'left';
    return [mouse('mousedown', state.at, 0, 1)];
  }

  function down(state, id, x, y) {
    state.fingers.set(id, [x, y]);
    if (state.fingers.size === 1 && state.gesture === 'none') {
      state.at = [x, y];
      state.gesture = 'hover';
      return [mouse('mousemove', state.at, 0, 0), { type: 'schedulePress' }];
    }
    if (state.fingers.size === 2 && (state.gesture === 'hover' || state.gesture === 'left')) {
      const end = state.gesture === 'hover' ? { type: 'cancelPress' } : mouse('mouseup', state.at, 0, 0);
      state.at = midpoint(state);
      state.gesture = 'right';
      return [end, mouse('mousedown', state.at, 2, 2)];
    }
    return [];
  }

  function move(state, id, x, y) {
    if (!state.fingers.has(id)) return [];
    state.fingers.set(id, [x, y]);
    if (state.gesture === 'hover' || state.gesture === 'left') {
      state.at = [x, y];
      return [mouse('mousemove', state.at, 0, state.gesture === 'left' ? 1 : 0)];
    }
    if (state.gesture === 'right' && state.fingers.size === 2) {
      state.at = midpoint(state);
      return [mouse('mousemove', state.at, 2, 2)];
    }
    return [];
  }

  // A finger lifted or its touch cancelled: the gesture's button goes up.
  function up(state, id) {
    if (!state.fingers.delete(id)) return [];
    const actions = [];
    // Lifted before the press went in: a tap, pressed and let go.
    if (state.gesture === 'hover') actions.push({ type: 'cancelPress' }, ...pressLeft(state));
    if (state.gesture === 'left') {
      actions.push(mouse('mouseup', state.at, 0, 0));
      state.gesture = 'done';
    } else if (state.gesture === 'right') {
      actions.push(mouse('mouseup', state.at, 2, 0));
      state.gesture = 'done';
    }
    if (state.fingers.size === 0) state.gesture = 'none';
    return actions;
  }

  // The scheduled press, once a display pass has seen the pointer.
  const pressDue = (state) => (state.gesture === 'hover' ? pressLeft(state) : []);

  return { start, down, move, up, pressDue };
})();

if (typeof module === 'object') module.exports = TouchGestures;
