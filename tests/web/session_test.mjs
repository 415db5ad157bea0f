// The page's session controls, overlay and links, in either engine: pause
// holds the state (its hash) whatever the input, one step is one frame,
// restart gives the start state (its hash, and from it the native
// recording's first kept hash after 60 steps); the overlay shows the frame and
// the hash; every golden recording replays from its link to the native
// hashes, at full speed without drawing; bad links get their
// sentence and the page runs as at load.
// node session_test.mjs BUILD_WEB STRANDIX_REPLAY GOLDEN_RECORDINGS
import { strict as assert } from 'node:assert';
import { test } from 'node:test';

import { DESKTOP, startBrowser } from './browser.mjs';
import { goldenLinks, note, replayLink } from './session_links.mjs';

const [buildDir, tool, goldenDir] = process.argv.slice(2);
const golden = goldenLinks(tool, goldenDir);

// A recording in the compact form, written here from its definition (an
// independent writer for the reader's refusals): presses and releases only,
// every step and position given as varints, every hash zero; format version
// 1, or 2 when it names a `rope`.
function compact({ frames, events = [], rope }) {
  const varint = (out, v) => {
    let n = BigInt(v);
    while (n >= 0x80n) {
      out.push(Number(n & 0x7fn) | 0x80);
      n >>= 7n;
    }
    out.push(Number(n));
  };
  const zigzag = (v) => (v < 0 ? -2 * v - 1 : 2 * v);
  const body = [];
  varint(body, 1);
  if (rope !== undefined) for (let i = 0; i < 4; ++i) body.push((rope >>> (8 * i)) & 0xff);
  varint(body, frames);
  varint(body, events.length);
  let frame = 0;
  for (const e of events) {
    body.push(e.kind | (e.button << 2) | (2 << 4) | (3 << 6));
    varint(body, zigzag(e.frame - frame));
    // A press or release is predicted where the event before it was: (px,
    // py), (0, 0) for the first.
    varint(body, zigzag(e.x - (e.px ?? 0)));
    varint(body, zigzag(e.y - (e.py ?? 0)));
    frame = e.frame;
  }
  const count = frames > 0 ? Math.ceil(frames / 60) : 0;
  for (let i = 0; i < count * 8; ++i) body.push(0);
  let sum = 0x811c9dc5;
  for (const b of body) sum = Math.imul(sum ^ b, 16777619) >>> 0;
  const out = [0x53, 0x54, 0x52, 0x58];
  varint(out, rope === undefined ? 1 : 2);
  varint(out, body.length);
  for (let i = 0; i < 4; ++i) out.push((sum >>> (8 * i)) & 0xff);
  return 'r=' + Buffer.from([...out, ...body]).toString('base64url');
}

test('session controls and links', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());

  await t.test('pause holds the state, a step is one frame, restart is the start state', async () => {
    const page = await browser.open('?frames=0');
    try {
      const start = await page.stateHash();
      assert.equal(await page.frameCount(), 0);
      await page.holdAtFrame(-1);
      // The pointer over node 64: each display pass picks it anew from the
      // moving rope.
      await page.mouse('move', 394, 304);
      await page.waitForFrame(20);
      await page.tab.keyboard.press(' ');
      assert.equal(await page.eval('Module._webPaused()'), 1);
      const frame = await page.frameCount();
      const hash = await page.stateHash();
      // A pointer move while paused waits for the next frame: nothing moves.
      await page.mouse('move', 300, 200);
      // A new backing store clears the picture: drawn again, state untouched.
      await page.tab.setViewport({ width: 700, height: 700, deviceScaleFactor: 1 });
      await page.animationFrames(20);
      assert.equal(await page.frameCount(), frame);
      assert.equal(await page.stateHash(), hash, 'a paused page changed its state');
      await page.tab.setViewport(DESKTOP);
      await page.measureCanvas();
      await page.tab.click('#session-forward');
      await page.waitFor(`Module._webFrameCount() === ${frame + 1}`);
      for (let k = 2; k <= 4; ++k) {
        await page.tab.keyboard.press('.');
        await page.waitFor(`Module._webFrameCount() === ${frame + k}`);
      }
      await page.animationFrames(5);
      assert.equal(await page.frameCount(), frame + 4, 'a step ran more than one frame');
      assert.equal(await page.eval("document.getElementById('session-play').getAttribute('aria-pressed')"), 'false');
      assert.equal(await page.eval("document.getElementById('session-play').textContent"), 'Run');
      // A press on the picture while paused runs the session: a right drag
      // (an orbit) turns the camera as it goes.
      await page.mouse('down', 400, 300, 'right');
      await page.waitFor("sessionFigure('running') === 1");
      for (let k = 1; k <= 5; ++k) {
        await page.mouse('move', 400 - 20 * k, 300 - 10 * k);
        await page.animationFrames(1);
      }
      await page.mouse('up', 300, 250, 'right');
      await page.animationFrames(2);
      assert.notEqual(await page.eval('Module._webCameraAngle(1)'), 0.01, 'the orbit never went in');

      // R asks first: the session holds the visitor's press, unshared.
      // Escape keeps it; Restart discards it.
      await page.tab.keyboard.press('r');
      await page.waitFor(`document.getElementById('session-choice')`);
      await page.tab.keyboard.press('Escape');
      assert.equal(await page.eval(`document.getElementById('session-choice')`), null);
      assert.notEqual(await page.frameCount(), 0, 'kept');
      await page.tab.keyboard.press('r');
      await page.waitFor(`document.getElementById('session-choice')`);
      await page.tab.click('#session-choice button');
      await page.animationFrames(3);
      assert.equal(await page.frameCount(), 0);
      assert.equal(await page.stateHash(), start, 'restart is not the start state');
      // Sixty steps from there: the native still recording's first kept hash.
      for (let k = 1; k <= 60; ++k) {
        await page.eval('Module._webStep()');
        await page.waitFor(`Module._webFrameCount() === ${k}`);
      }
      const still = golden.find((g) => g.name === 'still');
      assert.equal(still.hashes[0].frame, 60);
      assert.equal(await page.stateHash(), still.hashes[0].hash);

      await page.tab.keyboard.press('o');
      await page.waitFor(`document.getElementById('session-overlay').textContent.includes('frame        60')`);
      const overlay = await page.eval(`document.getElementById('session-overlay').textContent`);
      assert.match(overlay, new RegExp(`hash +${still.hashes[0].hash}`));
      // Paused: no rate of 0, the word.
      assert.match(overlay, /fps +paused\nsimulation +[\d.–]+( ms)?\ndisplay pass/);
      // Focus went back to the forward button after the restart's question,
      // where Space is the button's own: K runs.
      await page.tab.keyboard.press('k');
      await page.waitFor(`/fps +[\\d.]+\\n/.test(document.getElementById('session-overlay').textContent)`);
      await page.waitFor(`/draw calls +[1-9]/.test(document.getElementById('session-overlay').textContent)`);
      assert.deepEqual(page.errors(), []);
    } finally {
      await page.close();
    }
  });

  for (const g of golden) {
    await t.test(`${g.name} replays from its link to the native hashes`, async () => {
      const { page, note: said, seconds } = await replayLink(browser, g.fragment, g.frames);
      try {
        assert.match(said, new RegExp(`Replayed ${g.frames} frames: the same rope`));
        assert.equal(await page.eval("sessionFigure('checkedTo')"), g.frames);
        assert.ok((await page.frameCount()) >= g.frames);
        t.diagnostic(`${g.name}: ${g.frames} frames replayed in ${seconds.toFixed(2)} s; ` +
          `link ${g.fragment.length + 1} characters`);
        assert.deepEqual(page.errors(), []);
      } finally {
        await page.close();
      }
    });
  }

  // A replay that differs (a kept hash of zero cannot come out) says so by
  // the rope its link names: none or this program's, a fault; another's, a
  // link from another version.
  const thisRope = golden[0].rope;
  const differing = [
    ['no rope', compact({ frames: 60 }), /^Differs from the recording at frame 60\. /],
    ['this rope', compact({ frames: 60, rope: thisRope }), /^Differs from the recording at frame 60\. /],
    ['another rope', compact({ frames: 60, rope: (thisRope ^ 1) >>> 0 }),
      /^The recording was made by another version of Strandix, whose rope moves differently: here it parts from the recording at frame 60\. /],
  ];
  await t.test('a differing replay names the rope its link came from', async () => {
    for (const [what, fragment, says] of differing) {
      const { page, note: said } = await replayLink(browser, fragment, 60);
      try {
        assert.match(said, says, what);
        assert.match(said, /\. The rope is yours now\.$/, what);
        assert.deepEqual(page.errors(), [], what);
      } finally {
        await page.close();
      }
    }
  });

  // Every kind of refusal has its sentence from the one reader, each checked
  // natively (recording_tests); here, that the page says it and runs on, for
  // a link changed in transit, one past the caps, one of events out of order
  // and one that is no recording.
  const orbit = golden.find((g) => g.name === 'orbit-drag').fragment;
  const bad = [
    ['corrupt', orbit.slice(0, 60) + (orbit[60] === 'A' ? 'B' : 'A') + orbit.slice(61), /corrupt/],
    ['oversized', compact({ frames: 216001 }), /at most 216000/],
    ['events out of order', compact({ frames: 100, events: [
      { frame: 50, kind: 0, button: 0, x: 10, y: 10 },
      { frame: 40, kind: 1, button: 0, x: 10, y: 10, px: 10, py: 10 }] }), /before the one ahead of it/],
    ['not a recording', 'r=aGVsbG8', /not a Strandix recording/],
  ];
  await t.test('bad links get their sentence and the page runs as at load', async () => {
    for (const [what, fragment, says] of bad) {
      const page = await browser.open(`#${fragment}`);
      try {
        const said = await page.eval(note());
        assert.match(said, /^This link does not replay: .*\. The rope starts as at load\.$/, what);
        assert.match(said, says, what);
        const frame = await page.frameCount();
        await page.waitFor(`Module._webFrameCount() > ${frame + 5}`);
        assert.equal(await page.eval(`document.getElementById('session-choice')`), null, what);
        assert.deepEqual(page.errors(), [], what);
      } finally {
        await page.close();
      }
    }
  });
});
