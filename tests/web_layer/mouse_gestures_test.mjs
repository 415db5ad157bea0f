// The page's mouse filter (web/page/mouse_gestures.js) without a browser:
// which pointer events of the mouse reach the program, as what mouse events.
// Only gestures that start on the canvas, whole wherever they end.
// node --test mouse_gestures_test.mjs
import { strict as assert } from 'node:assert';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const MouseGestures = createRequire(import.meta.url)('../../web/page/mouse_gestures.js');

// Runs the steps on a fresh state and returns every action written short:
// 'down 10,20 0/1' (type, position, button/buttons). A step: [type, where
// ('canvas' or 'page'), buttons held after it, x, y].
function run(steps) {
  const state = MouseGestures.start();
  const out = [];
  for (const [type, where, buttons, x, y] of steps) {
    for (const a of MouseGestures.handle(state, { type, onCanvas: where === 'canvas', buttons, x, y })) {
      out.push(`${a.type.slice(5)} ${a.at.join(',')} ${a.button}/${a.buttons}`);
    }
  }
  return out;
}

const cases = [
  ['a hover over the canvas moves the pointer; one elsewhere or in place does not',
    [['move', 'canvas', 0, 5, 6], ['move', 'canvas', 0, 5, 6], ['move', 'page', 0, 900, 6], ['move', 'canvas', 0, 7, 6]],
    ['move 5,6 0/0', 'move 7,6 0/0']],
  ['a left drag on the canvas released outside it: press, motion, release, whole',
    [['down', 'canvas', 1, 10, 20], ['move', 'canvas', 1, 30, 40], ['move', 'page', 1, 900, 700], ['up', 'page', 0, 901, 701]],
    ['down 10,20 0/1', 'move 30,40 0/1', 'move 900,700 0/1', 'up 901,701 0/0']],
  ['a right drag: button 2, its bit the second',
    [['down', 'canvas', 2, 10, 20], ['move', 'canvas', 2, 11, 20], ['up', 'canvas', 0, 11, 20]],
    ['down 10,20 2/2', 'move 11,20 0/2', 'up 11,20 2/0']],
  ['a click on a control, a drag on the timeline crossing the canvas, released on it: nothing',
    [['down', 'page', 1, 100, 700], ['up', 'page', 0, 100, 700],
      ['down', 'page', 1, 100, 650], ['move', 'canvas', 1, 300, 300], ['move', 'page', 1, 400, 650], ['up', 'canvas', 0, 300, 300]],
    []],
  ['after a drag from elsewhere ends over the canvas, the next hover is the program\'s again',
    [['down', 'page', 1, 100, 650], ['move', 'canvas', 1, 300, 300], ['up', 'canvas', 0, 300, 300], ['move', 'canvas', 0, 301, 300]],
    ['move 301,300 0/0']],
  ['a second button during a canvas drag, wherever the pointer is, is the gesture\'s; each release too',
    [['down', 'canvas', 1, 10, 10], ['move', 'page', 3, 900, 10], ['move', 'page', 2, 900, 10], ['up', 'page', 0, 950, 10]],
    ['down 10,10 0/1', 'move 900,10 0/1', 'down 900,10 2/3', 'up 900,10 0/2', 'up 950,10 2/0']],
  ['while a button pressed elsewhere is down, one pressed over the canvas starts nothing',
    [['down', 'page', 1, 100, 650], ['move', 'canvas', 3, 300, 300], ['up', 'canvas', 0, 300, 300]],
    []],
  ['the browser\'s back and forward buttons are not the program\'s',
    [['down', 'canvas', 8, 10, 10], ['up', 'canvas', 0, 10, 10], ['down', 'canvas', 1 | 16, 10, 10], ['up', 'canvas', 0, 10, 10]],
    ['down 10,10 0/1', 'up 10,10 0/0']],
  ['a cancelled pointer lets go of every held button where it was last seen',
    [['down', 'canvas', 1, 10, 10], ['move', 'page', 5, 20, 20], ['cancel', 'page', 0, 0, 0], ['move', 'page', 0, 30, 30]],
    ['down 10,10 0/1', 'move 20,20 0/1', 'down 20,20 1/5', 'up 20,20 0/4', 'up 20,20 1/0']],
];

test('the mouse: only gestures that start on the canvas', async (t) => {
  for (const [what, steps, wanted] of cases) {
    await t.test(what, () => assert.deepEqual(run(steps), wanted));
  }
});
