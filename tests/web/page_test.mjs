// The page in a headless browser: it loads without a console message, shows its
// title, canvas and hint, hides the cursor and the context menu over the
// canvas, and the picture has the floor, the lit tube, its shadow and the end
// markers. node page_test.mjs BUILD_WEB_DIR
import { strict as assert } from 'node:assert';
import { test } from 'node:test';

import { startBrowser } from './browser.mjs';
import { ANCHORS, FLOOR_CORNERS, around, count, halved, pixel, project, windowSize } from './probes.mjs';

const buildDir = process.argv[2];
const FRAMES = 150;

test('page, picture and console', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());
  const page = await browser.open(`?frames=${FRAMES}`);
  await page.waitForFrame(FRAMES);

  await t.test("page of its own: title, a canvas of the program's window, controls hint", async () => {
    assert.equal(await page.eval('document.title'), 'Strandix');
    assert.deepEqual(await page.eval('[canvas.width, canvas.height]'), windowSize());
    assert.match(await page.eval('document.body.innerText'), /left drag.*right drag.*one finger.*two fingers/is);
  });

  await t.test('no system cursor and no context menu over the canvas', async () => {
    assert.equal(await page.eval('getComputedStyle(canvas).cursor'), 'none');
    const shown = await page.eval(
      `canvas.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true, button: 2}))`,
    );
    assert.equal(shown, false, 'the context menu event was not cancelled');
  });

  const first = await page.screenshot();

  await t.test('clear colour at the margins', () => {
    for (const [x0, y0, x1, y1] of [
      [0, 0, 104, 600],
      [696, 0, 800, 600],
    ]) {
      const { n } = count(first, 'clear', x0, y0, x1, y1);
      assert.ok(n * 10 >= (x1 - x0) * (y1 - y0) * 9, `margin ${x0}..${x1}: ${n} clear pixels`);
    }
  });

  await t.test('floor spans its projected corners, textured', () => {
    for (const corner of FLOOR_CORNERS) {
      const [px, py] = project(0, 0.01, corner);
      const sx = corner[0] > 0 ? -1 : 1;
      const sz = corner[2] > 0 ? -1 : 1;
      const [r, g, b] = pixel(first, Math.round(px + 8 * sx), Math.round(py + 8 * sz));
      assert.ok(g > b + 10 && r > 100, `floor colour inside corner ${corner}: ${r} ${g} ${b}`);
      assert.ok(around(first, 'clear', px - 6 * sx, py - 6 * sz, 1).n >= 7, `clear outside corner ${corner}`);
    }
    // The floor image's tiles: light and dark squares, not one plain colour.
    const sums = [];
    for (let x = 130; x < 670; x += 6) {
      const [r, g, b] = pixel(first, x, 560);
      sums.push(r + g + b);
    }
    assert.ok(Math.max(...sums) - Math.min(...sums) >= 60, 'no tiles on the floor');
  });

  await t.test('lit tube, shaded across', () => {
    const tube = count(first, 'tube', 0, 0, 800, 600);
    assert.ok(tube.n >= 800, `${tube.n} tube pixels`);
    assert.ok(tube.brightest - tube.darkest >= 60, `tube from ${tube.darkest} to ${tube.brightest}`);
  });

  await t.test('red end markers on the anchors', () => {
    for (const anchor of ANCHORS) {
      const [x, y] = project(0, 0.01, anchor);
      const red = around(first, 'red', x, y, 8);
      assert.ok(red.n >= 8, `${red.n} red pixels at ${anchor}`);
      assert.ok(Math.abs(red.cx - x) <= 2 && Math.abs(red.cy - y) <= 2, `red marker at ${red.cx} ${red.cy}, not ${x} ${y}`);
    }
  });

  await t.test('shadow at half the floor brightness, moving with the light', async () => {
    await page.holdAtFrame(FRAMES + 40);
    await page.waitForFrame(FRAMES + 40);
    const later = await page.screenshot();
    const n = halved(first, later, 120, 20, 680, 585);
    assert.ok(n >= 300, `${n} floor pixels shadowed in one picture only`);
  });

  await t.test('no console message', () => {
    assert.deepEqual(page.console, []);
  });

  // The other browser tests start from frames run undrawn (?from=N).
  await t.test('frames run undrawn leave the rope that drawn frames leave', async () => {
    const undrawn = await browser.open(`?from=${FRAMES + 40}&frames=${FRAMES + 40}`);
    try {
      await undrawn.waitForFrame(FRAMES + 40);
      assert.equal(await undrawn.stateHash(), await page.stateHash());
      assert.deepEqual(undrawn.console, []);
    } finally {
      await undrawn.close();
    }
  });
});
