// The page's touch mapping (web/page/touch_gestures.js) without a browser:
// what each finger's event turns into, as mouse events the program's GLUT
// callbacks receive. node --test touch_gestures_test.mjs
import { strict as assert } from 'node:assert';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const TouchGestures = createRequire(import.meta.url)('../../web/page/touch_gestures.js');

// Runs the steps on a fresh gesture, a display pass's press where a step
// says 'due', and returns every action in order, written short:
// 'move 10,20 0/0' (type, position, button/buttons), 'schedule', 'cancel'.
function run(steps) {
  const state = TouchGestures.start();
  const out = [];
  for (const [what, id, x, y] of steps) {
    const actions =
      what === 'down' ? TouchGestures.down(state, id, x, y)
      : what === 'move' ? TouchGestures.move(state, id, x, y)
      : what === 'up' || what === 'cancel' ? TouchGestures.up(state, id)
      : TouchGestures.pressDue(state);
    for (const a of actions) {
      if (a.type === 'schedulePress') out.push('schedule');
      else if (a.type === 'cancelPress') out.push('cancel');
      else out.push(`${a.type.slice(5)} ${a.at.join(',')} ${a.button}/${a.buttons}`);
    }
  }
  return out;
}

const cases = [
  ['one finger: the pointer moves there, the left button goes down a display pass later, drags, lifts',
    [['down', 1, 10, 20], ['due'], ['move', 1, 30, 40], ['up', 1]],
    ['move 10,20 0/0', 'schedule', 'down 10,20 0/1', 'move 30,40 0/1', 'up 30,40 0/0']],
  ['one finger moved before the press: the pointer follows, the press lands where it is',
    [['down', 1, 10, 20], ['move', 1, 12, 22], ['due'], ['up', 1]],
    ['move 10,20 0/0', 'schedule', 'move 12,22 0/0', 'down 12,22 0/1', 'up 12,22 0/0']],
  ['a tap lifted before the display pass: pressed and let go at once',
    [['down', 1, 10, 20], ['up', 1], ['due']],
    ['move 10,20 0/0', 'schedule', 'cancel', 'down 10,20 0/1', 'up 10,20 0/0']],
  ['a cancelled touch lets go as a lift does',
    [['down', 1, 10, 20], ['due'], ['cancel', 1]],
    ['move 10,20 0/0', 'schedule', 'down 10,20 0/1', 'up 10,20 0/0']],
  ['two fingers: the right button at their midpoint, which follows either finger',
    [['down', 1, 10, 20], ['down', 2, 30, 60], ['move', 2, 50, 60], ['move', 1, 20, 40], ['up', 2], ['up', 1]],
    ['move 10,20 0/0', 'schedule', 'cancel', 'down 20,40 2/2', 'move 30,40 2/2', 'move 35,50 2/2', 'up 35,50 2/0']],
  ['a second finger after the press: the left button goes up first',
    [['down', 1, 10, 20], ['due'], ['down', 2, 30, 20], ['move', 1, 10, 40], ['up', 1], ['move', 2, 90, 90], ['up', 2]],
    ['move 10,20 0/0', 'schedule', 'down 10,20 0/1', 'up 10,20 0/0', 'down 20,20 2/2', 'move 20,30 2/2', 'up 20,30 2/0']],
  ['a third finger moves nothing, and lifting any finger ends the turn',
    [['down', 1, 0, 0], ['down', 2, 10, 0], ['down', 3, 99, 99], ['move', 3, 5, 5], ['up', 3], ['up', 2], ['move', 1, 7, 7], ['up', 1]],
    ['move 0,0 0/0', 'schedule', 'cancel', 'down 5,0 2/2', 'up 5,0 2/0']],
  ['after all fingers lift, the next touch starts anew; an unknown finger is ignored',
    [['move', 9, 1, 1], ['up', 9], ['down', 1, 4, 4], ['up', 1], ['down', 2, 6, 6]],
    ['move 4,4 0/0', 'schedule', 'cancel', 'down 4,4 0/1', 'up 4,4 0/0', 'move 6,6 0/0', 'schedule']],
];

test('touches as mouse events', async (t) => {
  for (const [what, steps, wanted] of cases) {
    await t.test(what, () => assert.deepEqual(run(steps), wanted));
  }
});
