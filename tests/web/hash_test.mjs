// The browser build's state hash after a golden session's frames equals the
// value kept for the native build. With PRINT_EVENTS (the session's mouse
// events from print_session_events), the events are replayed between the same
// frames as in the native run, through the page's own input path. The rope
// comes out the same because the simulation uses +, -, *, / and square roots
// and the camera, the mouse ray and the light the program's own correctly
// rounded trigonometry, not the C library's.
//
// Between two input frames the page runs many frames per animation frame
// (each its display pass, then its simulation frame, as always), so that a
// replay of thousands of frames is not bound to the browser's 60 a second.
// node hash_test.mjs BUILD_WEB GOLDEN_FILE SESSION FRAME [PRINT_EVENTS]
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { openPage } from './browser.mjs';

const [buildDir, goldenFile, session, frameArg, printEvents] = process.argv.slice(2);
const frame = Number(frameArg);

function keptHash() {
  for (const line of readFileSync(goldenFile, 'utf8').split('\n')) {
    const [name, f, hash] = line.trim().split(/\s+/);
    if (name === session && Number(f) === frame) return BigInt(hash).toString(16).padStart(16, '0');
  }
  throw new Error(`no kept hash for ${session} at frame ${frame} in ${goldenFile}`);
}

// Events by frame, in their order, up to the checked frame.
function sessionEvents() {
  if (!printEvents) return new Map();
  const byFrame = new Map();
  for (const line of execFileSync(printEvents, [session], { encoding: 'utf8' }).split('\n').filter(Boolean)) {
    const [f, kind, button, x, y] = line.split(' ');
    if (Number(f) >= frame) continue;
    if (!byFrame.has(Number(f))) byFrame.set(Number(f), []);
    byFrame.get(Number(f)).push({ kind, button: Number(button), x: Number(x), y: Number(y) });
  }
  return byFrame;
}

const BUTTONS = { 0: 'left', 2: 'right' };
const FRAMES_PER_ANIMATION_FRAME = 50;

test(`${session} after ${frame} frames: browser hash equals the native one`, async (t) => {
  const expected = keptHash();
  const events = sessionEvents();
  const stops = [...events.keys()].sort((a, b) => a - b);
  // The first stop is shown once (nothing is picked before any input); at
  // the later ones nothing runs until the events are in, as between two
  // frames of the desktop program.
  const page = await openPage(buildDir, `?frames=${stops.length ? stops[0] : frame}`);
  t.after(() => page.close());
  const began = Date.now();
  await page.eval(`Module._webSetFramesPerAnimationFrame(${FRAMES_PER_ANIMATION_FRAME})`);
  for (const stop of stops) {
    await page.holdAtFrame(stop, false);
    await page.waitFor(`Module._webFrameCount() >= ${stop}`);
    assert.equal(await page.frameCount(), stop, 'the program ran past a stop');
    for (const e of events.get(stop)) {
      const kind = { press: 'down', release: 'up', motion: 'move', passive: 'move' }[e.kind];
      await page.mouse(kind, e.x, e.y, BUTTONS[e.button]);
    }
  }
  await page.holdAtFrame(frame, false);
  await page.waitForFrame(frame);
  assert.equal(await page.frameCount(), frame);
  assert.equal(await page.stateHash(), expected);
  assert.deepEqual(page.errors(), []);
  t.diagnostic(`${session}: ${frame} frames in ${((Date.now() - began) / 1000).toFixed(1)} s`);
});
