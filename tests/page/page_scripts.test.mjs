// The page's session scripts against a stand-in session: each control asks
// the session what it should, by the codes the build wrote from the C++
// (session_interface.js), and shows what the session's figures say.
// node page_scripts.test.mjs SESSION_INTERFACE_JS
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadPage } from './stand_ins.mjs';

const interfaceScript = process.argv[2];
if (!interfaceScript) throw new Error('usage: node page_scripts.test.mjs SESSION_INTERFACE_JS');
const pageDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../web/page');
const open = (figures = {}) => loadPage({ interfaceScript, pageDir, figures });

test('each timeline control and key asks the session what it should', () => {
  const cases = [
    ['session-start', 'Home', ['_webSeek', 0]],
    ['session-back', 'ArrowLeft', ['_webStepBack']],
    ['session-play', ' ', ['_webRunOrPause']],
    ['session-forward', 'ArrowRight', ['_webStep']],
    ['session-end', 'End', ['_webSeekToEnd']],
    ['session-mark-start', '[', ['_webMarkStart']],
    ['session-mark-end', ']', ['_webMarkEnd']],
  ];
  for (const [id, key, asked] of cases) {
    const page = open({ frames: 500, frame: 200 });
    page.document.getElementById(id).click();
    assert.deepEqual(page.asked(asked[0]), [asked], `${id} clicked`);
    const again = open({ frames: 500, frame: 200 });
    again.key(key);
    assert.deepEqual(again.asked(asked[0]), [asked], `${key} pressed`);
  }
  const page = open({ frames: 500 });
  const range = page.document.getElementById('session-timeline-range');
  range.value = '321';
  range.dispatch('input');
  assert.deepEqual(page.asked('_webSeek'), [['_webSeek', 321]], 'the range moved');
});

test('the clip is drawn where the session says, its set marks shown pressed', () => {
  const page = open({ frame: 400, frames: 500, clipStart: 100, clipEnd: 400, markStart: 100, markEnd: -1 });
  page.frame(1000);
  const band = page.document.body.all().find((n) => n.className === 'timeline-clip');
  assert.equal(band.style.left, 'calc(8px + (100% - 16px) * 0.2)');
  assert.equal(band.style.width, 'calc((100% - 16px) * 0.6)');
  const pressed = (id) => page.document.getElementById(id).getAttribute('aria-pressed');
  assert.deepEqual([pressed('session-mark-start'), pressed('session-mark-end')], ['true', 'false']);
  Object.assign(page.answers, { clipStart: 250, clipEnd: 500, markStart: -1, markEnd: 500 });
  page.frame(1100);
  assert.equal(band.style.left, 'calc(8px + (100% - 16px) * 0.5)');
  assert.equal(band.style.width, 'calc((100% - 16px) * 0.5)');
  assert.deepEqual([pressed('session-mark-start'), pressed('session-mark-end')], ['false', 'true']);
});

// The drawing buffer is gone once the browser has shown it: the frame is
// drawn again and read in the same task, before anything else runs.
test('Save picture draws the frame shown and reads the canvas right after', () => {
  const page = open({ frame: 321, frames: 500 });
  const canvas = page.document.getElementById('canvas');
  let made;
  canvas.toBlob = (done, type) => {
    page.calls.push(['toBlob', type]);
    made = done;
  };
  page.document.getElementById('session-picture').click();
  const order = page.calls.map((c) => c[0]).filter((n) => n === '_webDrawShown' || n === 'toBlob');
  assert.deepEqual(order, ['_webDrawShown', 'toBlob']);
  assert.deepEqual(page.asked('toBlob'), [['toBlob', 'image/png']]);
  assert.equal(typeof made, 'function');
});

test('each speed offered asks for the frames its label says', () => {
  const page = open();
  const speed = page.document.getElementById('session-speed');
  assert.ok(speed.options.length >= 5);
  for (const option of speed.options) {
    speed.value = option.value;
    speed.dispatch('change');
    const asked = page.asked('_webSetSpeed').at(-1)[1];
    assert.equal(asked / 4, parseFloat(option.text), `${option.text} asks for ${asked} quarters`);
  }
});

test('what the page shows comes from one read a frame', () => {
  const page = open({ frame: 1500, frames: 3000, running: 0, speed: 8 });
  page.frame(1000);
  page.frame(1016);
  assert.equal(page.asked('_webSessionRead').length, 2, 'one read per animation frame');
  assert.equal(page.asked('_webSessionFigure').length, 0, 'nothing read besides');
  const play = page.document.getElementById('session-play');
  assert.equal(play.textContent, 'Run');
  assert.equal(play.getAttribute('aria-pressed'), 'false');
  assert.equal(page.document.getElementById('session-speed').value, '8');
  assert.match(page.document.getElementById('session-timeline').textContent, /frame 1500 of 3000/);
  // The overlay, shown while paused, says so rather than a rate of 0.
  page.key('o');
  page.frame(1600);
  page.frame(2200);
  const overlay = page.document.getElementById('session-overlay').textContent;
  assert.match(overlay, /fps +paused/);
  assert.match(overlay, /frame +1500/);
  // Running, the place moves at the page's one pace.
  Object.assign(page.answers, { running: 1, frame: 1501 });
  page.frame(2300);
  assert.equal(play.textContent, 'Pause');
  assert.equal(play.getAttribute('aria-pressed'), 'true');
  page.answers.frame = 1502;
  page.frame(2316);
  assert.match(page.document.getElementById('session-timeline').textContent, /frame 1501 of 3000/, 'shown again before its time');
  // Each time the timeline's place is written, the overlay's frame with it,
  // though its rates wait for their period.
  for (const [at, frame] of [[2420, 1508], [2520, 1514], [2640, 1521]]) {
    page.answers.frame = frame;
    page.frame(at);
    assert.match(page.document.getElementById('session-timeline').textContent, new RegExp(`frame ${frame} of 3000`));
    assert.match(page.document.getElementById('session-overlay').textContent, new RegExp(`frame +${frame}\\n`), `overlay at ${frame}`);
  }
});

test('R asks before discarding an unshared session, and not otherwise', () => {
  const shared = open({ unshared: 0, running: 1 });
  shared.key('r');
  assert.equal(shared.asked('_webRestart').length, 1);
  const own = open({ unshared: 1, running: 1, frames: 900 });
  own.document.getElementById('session-restart').click();
  assert.equal(own.asked('_webRestart').length, 0, 'asked first');
  const dialog = own.document.getElementById('session-choice');
  assert.match(dialog.textContent, /discards your session of 900 frames/);
  own.key('Escape', own.document.activeElement);
  assert.equal(own.document.getElementById('session-choice'), null);
  assert.equal(own.asked('_webRestart').length, 0, 'Escape keeps it');
  assert.deepEqual(own.asked('_webSetPaused').at(-1), ['_webSetPaused', 0], 'running again as before');
  assert.equal(own.document.activeElement.id, 'session-restart', 'focus back where it was');
  own.document.getElementById('session-restart').click();
  own.document.getElementById('session-choice').querySelector('button').click();
  assert.equal(own.asked('_webRestart').length, 1);
});

test('an unknown figure is an error in words', () => {
  const page = open();
  assert.throws(() => page.context.sessionFigure('framez'), /SESSION_FIGURE has no code named "framez"/);
});
