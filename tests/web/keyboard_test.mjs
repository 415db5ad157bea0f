// The page by keyboard alone: Tab reaches every control, Enter opens a
// recording, the timeline's slider says its place in words, and the rope is
// pulled and the view turned from the picture's keys, recorded as the mouse
// is (the shared link replayed by the native tool to the same rope); with
// reduced motion asked for, the page starts paused and says so.
// node keyboard_test.mjs BUILD_WEB STRANDIX_REPLAY SHOTS_DIR
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { CALL_SECONDS, ENGINE, startBrowser } from './browser.mjs';
import { note, replayNatively } from './session_links.mjs';

const [buildDir, tool, shotsDir] = process.argv.slice(2);
mkdirSync(shotsDir, { recursive: true });

test('the page by keyboard', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());
  const page = await browser.open('');
  const tab = page.tab;
  const keys = tab.keyboard;
  const focused = () => page.eval('document.activeElement?.id ?? ""');
  await page.waitForFrame(300);

  await t.test('Tab reaches every control, once round the page', async () => {
    const controls = await page.eval(`[...document.querySelectorAll('button, input, select, canvas')]
      .filter((e) => e.checkVisibility?.() ?? e.offsetParent !== null).map((e) => e.id)`);
    assert.ok(controls.length >= 15, `controls found: ${controls}`);
    const reached = new Set();
    for (let k = 0; k < 2 * controls.length; ++k) {
      await keys.press('Tab');
      reached.add(await focused());
    }
    for (const id of controls) assert.ok(reached.has(id), `Tab reaches #${id}`);
  });

  await t.test('Enter on Open opens the file chooser', async () => {
    const chooser = tab.waitForFileChooser({ timeout: CALL_SECONDS * 1000 });
    // The browser intercepts choosers once it has had the request: a call
    // after it returns only then.
    await page.eval(`document.getElementById('session-file').focus()`);
    await keys.press('Enter');
    await (await chooser).cancel();
  });

  await t.test('the picture: a node chosen, pulled and let go, the view turned, all recorded', async () => {
    const node = (i) => page.eval(`[0, 1, 2].map((a) => Module._webNodePosition(${i}, a))`);
    await page.eval(`document.getElementById('canvas').focus()`);
    const said = () => page.eval(`document.getElementById('picture-keys').textContent`);
    // Page Down twice from none: the middle node, then the next.
    await keys.press('PageDown');
    await keys.press('PageDown');
    assert.match(await said(), /^Node 66 of 128\. The arrows pull it\.$/);
    await page.animationFrames(3);
    const before = await node(65);
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowLeft', 'ArrowUp', 'ArrowLeft', 'ArrowUp']) {
      await keys.press(key);
      await page.animationFrames(2);
    }
    assert.match(await said(), /^Node 66 of 128 held/);
    await page.animationFrames(20);
    await tab.screenshot({ path: path.join(shotsDir, `keyboard-rope-${ENGINE}.png`) });
    const after = await node(65);
    const moved = Math.hypot(...after.map((v, a) => v - before[a]));
    assert.ok(moved > 3, `the node pulled ${moved.toFixed(2)} units`);
    await keys.press('Escape');
    assert.match(await said(), /let go\.$/);
    assert.equal(await focused(), 'canvas', 'Escape lets go, the picture keeps focus');
    // The arrows were the picture's, not the timeline's (a step back pauses).
    assert.equal(await page.eval(`sessionFigure('running')`), 1, 'the rope ran on while pulled');

    const theta = await page.eval('Module._webCameraAngle(0)');
    await keys.down('Shift');
    await keys.press('ArrowLeft');
    await keys.press('ArrowLeft');
    await keys.up('Shift');
    await page.waitFor(`Math.abs(Module._webCameraAngle(0) - ${theta} - 0.2) < 1e-9`);
    // A link holds the input of the frames run: one more frame, so that the
    // pause below cannot come before the frame the turns arrived in.
    const turnedAt = await page.frameCount();
    await page.waitFor(`Module._webFrameCount() > ${turnedAt}`);

    // Shared paused: the link holds the keys as mouse input and replays to
    // the same rope natively.
    await page.eval(`document.getElementById('session-play').click()`);
    await page.waitFor(`sessionFigure('running') === 0`);
    await page.eval(`document.getElementById('session-share').click()`);
    await page.waitFor(`document.getElementById('session-link') !== null`, { frames: 60 });
    const link = await page.eval(`document.getElementById('session-link').value`);
    const native = replayNatively(tool, link);
    assert.equal(native.status, 0, native.last);
    assert.match(native.last, /^replayed \d+ frames: the same rope/);
    const text = execFileSync(tool, ['--text', link], { encoding: 'utf8' });
    const buttons = [...text.matchAll(/^event \d+ (press|release) (\w+)/gm)].map((m) => `${m[1]} ${m[2]}`);
    assert.deepEqual(buttons, ['press left', 'release left', 'press right', 'release right', 'press right',
      'release right'], 'the pull and the two turns, as mouse buttons');
  });

  await t.test('the slider says its place in words', async () => {
    const frame = await page.frameCount();
    const frames = await page.eval(`sessionFigure('frames')`);
    const words = `frame ${frame} of ${frames}, ${(frame / 60).toFixed(1)} s`;
    await page.waitFor(`document.getElementById('session-timeline-range').getAttribute('aria-valuetext') === ${JSON.stringify(words)}`);
    await page.eval(`document.getElementById('session-timeline-range').focus()`);
    await keys.press('ArrowLeft');
    await page.waitFor(`document.getElementById('session-timeline-range').getAttribute('aria-valuetext') === ` +
      JSON.stringify(`frame ${frame - 1} of ${frames}, ${((frame - 1) / 60).toFixed(1)} s`));
  });

  await t.test('reduced motion: paused at the start, and said', { skip: ENGINE !== 'chromium' &&
      'media features are emulated through Chromium\'s DevTools protocol only' }, async () => {
    const calm = await browser.open('', { ready: false });
    await calm.tab.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await calm.goto(new URL('.', browser.url).href);
    await calm.animationFrames(30);
    assert.equal(await calm.eval(`sessionFigure('running')`), 0, 'paused');
    assert.match(await calm.eval(note()), /reduced motion/);
  });
});
