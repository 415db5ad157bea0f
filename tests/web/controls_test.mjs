// Every control of the page, pressed as a visitor presses it (the mouse on
// the element, keys on what has focus), in one page, one step after another,
// each outcome checked against the session's own answer or the native
// tool's: run/pause, one frame forward and back, start and end, each speed
// (frames per animation frame as the speed table says), Restart with and
// without its question (answered both ways), Share (its link replayed by
// strandix-replay: the same rope, to the hash the page shows), Open (a golden
// recording through the file chooser, to its native hashes), the timeline's
// range dragged by its handle and moved by keys, and the overlay (its frame
// and hash the timeline's and the session's), and the timeline's keys with a
// button focused. Deleting the wiring of any one of these fails it.
// node controls_test.mjs BUILD_WEB STRANDIX_REPLAY GOLDEN_RECORDINGS
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { CALL_SECONDS, WAIT_FRAMES, startBrowser } from './browser.mjs';
import { goldenLinks, note, replayNatively } from './session_links.mjs';

const [buildDir, tool, goldenDir] = process.argv.slice(2);
const golden = goldenLinks(tool, goldenDir).find((g) => g.name === 'orbit-drag');

// Animation frames over which a speed's pace is counted: a whole number of
// the speed table's four-frame periods.
const PACE_FRAMES = 48;

const settled = (frame) => `!sessionFigure('seeking') && Module._webFrameCount() === ${frame}`;
const noDialog = `document.getElementById('session-choice') === null`;

test('every control as a visitor presses it', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());
  const page = await browser.open('');
  const tab = page.tab;
  const figure = (name) => page.eval(`sessionFigure(${JSON.stringify(name)})`);
  const click = (selector) => tab.click(selector);
  const focused = () => page.eval('document.activeElement?.id ?? null');
  // What the timeline says: [frame, frames].
  const timelineSays = async () =>
    (await page.eval(`document.querySelector('#session-timeline .timeline-where').textContent`))
      .match(/^frame (\d+) of (\d+)$/).slice(1).map(Number);
  // A left drag on the picture: the visitor's own input.
  const dragOnRope = async () => {
    await page.mouse('move', 394, 304);
    await page.mouse('down', 394, 304);
    for (let k = 1; k <= 6; ++k) {
      await page.mouse('move', 394 + 6 * k, 304 - 4 * k);
      await page.animationFrames(1);
    }
    await page.mouse('up', 430, 280);
  };
  // Frames the session ran over PACE_FRAMES animation frames.
  const pace = () => page.eval(`new Promise((done) => {
    let n = 0, first = 0;
    const count = () => {
      if (n === 0) first = Module._webFrameCount();
      if (n++ === ${PACE_FRAMES}) return done(Module._webFrameCount() - first);
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  })`);

  try {
    await page.waitForFrame(30);

    // Run/pause: paused, the frame holds.
    await click('#session-play');
    await page.waitFor(`sessionFigure('state') === SESSION_STATE.livePaused`);
    const paused = await page.frameCount();
    await page.animationFrames(10);
    assert.equal(await page.frameCount(), paused, 'paused by the play button, the frame holds');
    await page.waitFor(`document.getElementById('session-play').textContent === 'Run'`);

    // One frame forward, one back.
    await click('#session-forward');
    await page.waitFor(settled(paused + 1));
    await page.animationFrames(5);
    assert.equal(await page.frameCount(), paused + 1, 'forward: one frame');
    await click('#session-back');
    await page.waitFor(settled(paused), { frames: 60 });
    await page.animationFrames(5);
    assert.equal(await page.frameCount(), paused, 'back: one frame less');

    // To the start and to the end of what the session knows.
    const known = await figure('frames');
    assert.ok(known >= paused + 1, `the session knows the frame stepped to (${known})`);
    await click('#session-start');
    await page.waitFor(settled(0));
    await page.animationFrames(5);
    assert.equal(await page.frameCount(), 0, 'start: frame 0');
    await click('#session-end');
    await page.waitFor(settled(known));
    assert.equal(await figure('frames'), known, 'end: the frames known');
    assert.equal(await figure('running'), 0, 'end: still paused');

    // Run again; each speed chosen in the menu (reached with Tab from the
    // play button, moved with the arrow keys) runs the frames per
    // animation frame the speed table says.
    await click('#session-play');
    await page.waitFor(`sessionFigure('running') === 1`);
    for (const key of ['Tab', 'Tab', 'Tab']) await tab.keyboard.press(key);
    assert.equal(await focused(), 'session-speed', 'Tab from the play button reaches the speed menu');
    const speeds = await page.eval('SESSION_SPEEDS');
    const normal = await page.eval('NORMAL_SPEED');
    let at = speeds.findIndex((s) => s.quarters === normal);
    assert.equal(await figure('speed'), normal);
    const choose = async (index) => {
      for (; at > index; --at) await tab.keyboard.press('ArrowUp');
      for (; at < index; ++at) await tab.keyboard.press('ArrowDown');
      await page.waitFor(`sessionFigure('speed') === ${speeds[index].quarters}`, { frames: 60 });
    };
    for (const [index, { quarters, label }] of speeds.entries()) {
      await choose(index);
      const ran = await pace();
      const expected = (quarters * PACE_FRAMES) / normal;
      assert.ok(Math.abs(ran - expected) <= 2,
        `${label}: ${ran} frames in ${PACE_FRAMES} animation frames, not ${expected}`);
    }
    await choose(speeds.findIndex((s) => s.quarters === normal));

    // Restart, nothing of the visitor's to lose: at once, no question.
    const before = await page.frameCount();
    assert.equal(await figure('unshared'), 0);
    await click('#session-restart');
    assert.equal(await page.eval(noDialog), true, 'no question without input');
    assert.ok(await figure('frames') < before, 'restart: the track starts again');
    assert.equal(await figure('inputEvents'), 0);

    // With the visitor's input, unshared, Restart asks: kept, then restarted.
    await dragOnRope();
    await page.waitFor(`sessionFigure('unshared') === 1 && sessionFigure('inputEvents') > 0`, { frames: 60 });
    const events = await figure('inputEvents');
    await click('#session-restart');
    await page.waitFor(`document.getElementById('session-choice') !== null`, { frames: 60 });
    const kept = await figure('frames');
    assert.equal(await page.eval(`document.querySelector('#session-choice button:last-of-type').textContent`),
      'Keep my session');
    await click('#session-choice button:last-of-type');
    assert.equal(await page.eval(noDialog), true);
    await page.waitFor(`sessionFigure('running') === 1`, { frames: 60 });
    assert.ok(await figure('frames') >= kept, 'kept: the session goes on');
    assert.equal(await figure('inputEvents'), events, 'kept: its input too');
    assert.equal(await figure('unshared'), 1);
    await click('#session-restart');
    await page.waitFor(`document.getElementById('session-choice') !== null`, { frames: 60 });
    assert.equal(await page.eval(`document.querySelector('#session-choice button').textContent`), 'Restart');
    await click('#session-choice button');
    await page.waitFor(noDialog, { frames: 60 });
    assert.ok(await figure('frames') < kept, 'restarted: the track starts again');
    assert.equal(await figure('inputEvents'), 0, 'restarted: no input');
    assert.equal(await figure('unshared'), 0);

    // Share, paused at the end of an input of the visitor's: the native
    // tool replays the link to the same rope, its last kept hash the one the
    // page shows there.
    await dragOnRope();
    await page.waitForFrame(130);
    await click('#session-play');
    await page.waitFor(`sessionFigure('running') === 0`);
    const shared = await page.frameCount();
    assert.equal(await figure('frames'), shared);
    const shownHash = await page.stateHash();
    await click('#session-share');
    await page.waitFor(`document.getElementById('session-link') !== null`, { frames: 60 });
    assert.match(await page.eval(note()), new RegExp(`^(Link copied|Copy this link): ${shared} frames `));
    const link = await page.eval(`document.getElementById('session-link').value`);
    const native = replayNatively(tool, link);
    assert.equal(native.status, 0, native.last);
    assert.match(native.last, new RegExp(`^replayed ${shared} frames: the same rope`));
    const text = execFileSync(tool, ['--text', link], { encoding: 'utf8' });
    assert.match(text, new RegExp(`^hash ${shared} 0x${shownHash}$`, 'm'), 'the link keeps the hash shown');
    // The drag, and nothing of the clicks on the controls.
    const buttons = [...text.matchAll(/^event \d+ (press|release) (\w+) (-?\d+) (-?\d+)$/gm)];
    assert.deepEqual(buttons.map((m) => `${m[1]} ${m[2]}`), ['press left', 'release left'], 'the link holds the drag');
    for (const [line, , , x, y] of buttons) assert.ok(x >= 0 && x < 800 && y >= 0 && y < 600, `on the picture: ${line}`);
    assert.equal(await figure('unshared'), 0, 'shared');

    // Open: a golden recording through the file chooser, replayed at full
    // speed to its native hash.
    const [chooser] = await Promise.all([
      tab.waitForFileChooser({ timeout: CALL_SECONDS * 1000 }),
      click('#session-controls .file-button'),
    ]);
    await chooser.accept([path.join(goldenDir, `${golden.name}.strx`)]);
    await page.waitFor(`document.querySelector('#session-choice button') !== null`, { frames: 60 });
    assert.equal(await page.eval(`document.querySelector('#session-choice button').textContent`),
      'Replay at full speed');
    await click('#session-choice button');
    await page.waitFor(`sessionFigure('outcome') === SESSION_OUTCOME.same && !sessionFigure('seeking')`,
      { frames: golden.frames + WAIT_FRAMES });
    await page.waitFor(`${note()} !== ''`, { frames: 60 });
    assert.match(await page.eval(note()), new RegExp(`^Replayed ${golden.frames} frames: the same rope`));
    assert.equal(await figure('checkedTo'), golden.frames, 'every kept hash compared');
    // The rope is the visitor's from there, running on: paused again.
    assert.equal(await figure('running'), 1);
    await click('#session-play');
    await page.waitFor(`sessionFigure('running') === 0`);
    const track = await figure('frames');
    assert.ok(track >= golden.frames);

    // The range's handle dragged to the middle of the track: the session
    // seeks there, the frame the range's own value, along the recording.
    const box = await page.eval(`(() => { const r = document.getElementById('session-timeline-range').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    const y = box.y + box.height / 2;
    // The handle at the track's end: a press on it does not move it.
    const from = box.x + box.width - 8;
    const to = box.x + box.width / 2;
    await tab.mouse.move(from, y);
    await tab.mouse.down();
    page.buttons.add('left');
    for (let k = 1; k <= 8; ++k) {
      await tab.mouse.move(from + ((to - from) * k) / 8, y);
      await page.animationFrames(1);
    }
    await tab.mouse.up();
    page.buttons.delete('left');
    await page.waitFor(`!sessionFigure('seeking') && Module._webFrameCount() ===
      Number(document.getElementById('session-timeline-range').value)`);
    const dragged = await page.frameCount();
    assert.ok(Math.abs(dragged - track / 2) <= track * 0.05,
      `the handle dragged to the middle: frame ${dragged} of ${track}`);
    assert.equal(await figure('differsAt'), -1, 'along the recording');
    await page.animationFrames(5);
    assert.deepEqual(await timelineSays(), [dragged, track]);

    // Keys on the focused range: a frame back and forward, the start, the
    // end, and back along it to the recording's last frame (the native last
    // hash).
    assert.equal(await focused(), 'session-timeline-range', 'the dragged range has focus');
    await tab.keyboard.press('ArrowLeft');
    await page.waitFor(settled(dragged - 1), { frames: 60 });
    await tab.keyboard.press('ArrowRight');
    await page.waitFor(settled(dragged), { frames: 60 });
    await tab.keyboard.press('Home');
    await page.waitFor(settled(0));
    await tab.keyboard.press('End');
    await page.waitFor(settled(track));
    for (let frame = track; frame > golden.frames; --frame) {
      await tab.keyboard.press('ArrowLeft');
      await page.waitFor(settled(frame - 1), { frames: 60 });
    }
    assert.equal(await page.stateHash(), golden.lastHash, 'the recording\'s last frame: the native last hash');

    // The overlay: shown, its frame the timeline's and its hash the
    // session's; hidden again.
    await click('#session-overlay-button');
    await page.waitFor(`!document.getElementById('session-overlay').hidden &&
      /^frame +\\d+$/m.test(document.getElementById('session-overlay').textContent)`, { frames: 120 });
    const overlay = await page.eval(`document.getElementById('session-overlay').textContent`);
    const [shownFrame] = await timelineSays();
    assert.equal(Number(overlay.match(/^frame +(\d+)$/m)[1]), shownFrame, 'the overlay\'s frame is the timeline\'s');
    assert.equal(shownFrame, golden.frames);
    assert.equal(overlay.match(/^hash +([0-9a-f]{16})$/m)[1], golden.lastHash, 'the overlay\'s hash');
    assert.equal(await page.eval(`document.getElementById('session-overlay-button').getAttribute('aria-pressed')`), 'true');

    // The same keys with a button focused are the page's alone (the range
    // moves by itself when it has focus).
    assert.equal(await focused(), 'session-overlay-button');
    await tab.keyboard.press('ArrowRight');
    await page.waitFor(settled(golden.frames + 1), { frames: 60 });
    await tab.keyboard.press('ArrowLeft');
    await page.waitFor(settled(golden.frames), { frames: 60 });
    await tab.keyboard.press('Home');
    await page.waitFor(settled(0));
    await tab.keyboard.press('End');
    await page.waitFor(settled(track));

    await click('#session-overlay-button');
    assert.equal(await page.eval(`document.getElementById('session-overlay').hidden`), true, 'the overlay hidden again');

    assert.deepEqual(page.errors(), []);
  } finally {
    await page.close();
  }
});
