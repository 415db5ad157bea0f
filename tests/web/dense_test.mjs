// The page on a dense screen (two device pixels to one CSS pixel): the
// backing store has the device pixels, points are as many device pixels
// across as the window's pixels are, hovering picks the node under the
// pointer, and a change of the ratio resizes the backing store.
// node dense_test.mjs BUILD_WEB_DIR [SHOT.png]
import { strict as assert } from 'node:assert';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { test } from 'node:test';

import { DESKTOP, ENGINE, openPage } from './browser.mjs';
import { around, project, windowSize } from './probes.mjs';

const [buildDir, shotFile] = process.argv.slice(2);
if (shotFile) mkdirSync(dirname(shotFile), { recursive: true });
const START = 300;

// Holds the program two frames on, once they are shown.
async function showNextFrames(page) {
  const frame = (await page.frameCount()) + 2;
  await page.holdAtFrame(frame);
  await page.waitForFrame(frame);
}

test('dense screen', async (t) => {
  const page = await openPage(buildDir, `?from=${START}&frames=${START}`, { viewport: { ...DESKTOP, deviceScaleFactor: 2 } });
  t.after(() => page.close());
  await page.waitForFrame(START);

  await t.test("backing store of twice the window's pixels under a canvas of the window's size", async () => {
    const [width, height] = windowSize();
    assert.deepEqual(await page.eval('[canvas.width, canvas.height]'), [2 * width, 2 * height]);
    assert.deepEqual([page.canvasRect.width, page.canvasRect.height], [width, height]);
  });

  await t.test('hovering highlights the node under the pointer; the dot is 10 device pixels across', async () => {
    const p = await page.eval('[0, 1, 2].map((a) => Module._webNodePosition(40, a))');
    const [x, y] = project(0, 0.01, p).map(Math.round);
    await page.mouse('move', x, y);
    await showNextFrames(page);
    const shot = await page.screenshot();
    if (shotFile) writeFileSync(shotFile, shot.png);
    assert.equal(shot.width, 1600);
    const blue = around(shot, 'blue', 2 * x, 2 * y, 16);
    assert.ok(blue.n >= 40, `${blue.n} blue pixels at ${2 * x} ${2 * y}`);
    // The picked node is one within the pick radius: a neighbour may be it.
    assert.ok(Math.abs(blue.cx - 2 * x) <= 12 && Math.abs(blue.cy - 2 * y) <= 12, `highlight at ${blue.cx} ${blue.cy}, not ${2 * x} ${2 * y}`);
    // The dot at the pointer away from the rope: 5 window pixels, 10 device pixels.
    await page.mouse('move', 700, 120);
    await showNextFrames(page);
    const dot = around(await page.screenshot(), 'green', 1400, 240, 12);
    assert.ok(dot.n >= 80 && dot.n <= 120, `${dot.n} green device pixels`);
    await page.holdAtFrame(-1);
  });

  // Chromium's emulated ratio changes send no media query change (as a
  // window moved to another screen does); Firefox's do.
  if (ENGINE === 'firefox') {
    await t.test('a new ratio resizes the backing store', async () => {
      await page.tab.setViewport({ ...DESKTOP, deviceScaleFactor: 1.5 });
      await page.waitFor('canvas.width === 1200 && canvas.height === 900');
    });
  }

  await t.test('no console error', () => {
    assert.deepEqual(page.errors(), []);
  });
});
