// The browser build's state hash after a golden session's frames equals the
// value kept for the native build. Without input, only +, -, *, / and square
// roots decide the rope. With PRINT_EVENTS (the session's mouse events from
// print_session_events), the events are replayed between the same frames as
// in the native run, and picking goes through the C library's tan, sin and
// cos, which in the browser are Emscripten's, not glibc's.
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
  for (const line of execFileSync(printEvents, [session], { encoding: 'utf8' }).trim().split('\n')) {
    const [f, kind, button, x, y] = line.split(' ');
    if (Number(f) >= frame) continue;
    if (!byFrame.has(Number(f))) byFrame.set(Number(f), []);
    byFrame.get(Number(f)).push({ kind, button: Number(button), x: Number(x), y: Number(y) });
  }
  return byFrame;
}

const BUTTONS = { 0: 'left', 2: 'right' };

test(`${session} after ${frame} frames: browser hash equals the native one`, async (t) => {
  const expected = keptHash();
  const events = sessionEvents();
  const stops = [...events.keys()].sort((a, b) => a - b);
  // The first stop is shown once (nothing is picked before any input); at
  // the later ones nothing runs until the events are in, as between two
  // frames of the desktop program.
  const page = await openPage(buildDir, `?frames=${stops.length ? stops[0] : frame}`);
  t.after(() => page.close());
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
});
