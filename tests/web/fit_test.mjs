// The page on landscape screens: a phone (844 x 390 CSS pixels, touch), a
// short laptop window (1280 x 600, mouse) and a laptop (1280 x 800). On each
// the whole page shows without scrolling, the canvas keeps 4:3 and is as
// large as the screen's height allows, its backing store follows, and a drag
// on a node lands that node under the finger or pointer: picking is exact at
// that size. Every control and, once shared, both links are on the first
// screen, and Run and Pause take the same room. node fit_test.mjs BUILD_WEB_DIR [SHOT.png] (one picture per
// screen, named after SHOT)
import { strict as assert } from 'node:assert';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { test } from 'node:test';

import { startBrowser } from './browser.mjs';
import { checkPlayButton, offScreen, playButton, share } from './layout.mjs';
import { nodeOnScreen, runFrames } from './probes.mjs';

const [buildDir, shotFile] = process.argv.slice(2);
if (shotFile) mkdirSync(dirname(shotFile), { recursive: true });
const START = 300;
// The page's margin on each side, CSS pixels.
const MARGIN = 16;

const SCREENS = [
  // name, viewport, input
  ['landscape-phone', { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, 'touch'],
  ['short-laptop', { width: 1280, height: 600, deviceScaleFactor: 1 }, 'mouse'],
  ['laptop', { width: 1280, height: 800, deviceScaleFactor: 1 }, 'mouse'],
];

// Presses at `from`, moves to `to` in steps a few frames apart, holds for a
// while and lets go; resolves with where the node was while held.
async function drag(page, input, from, to, node) {
  const steps = 6;
  const at = (k) => [from[0] + ((to[0] - from[0]) * k) / steps, from[1] + ((to[1] - from[1]) * k) / steps];
  let finger = null;
  if (input === 'touch') finger = await page.touch(...from);
  else {
    await page.mouse('move', ...from);
    await page.animationFrames(2);
    await page.mouse('down', ...from);
  }
  await page.animationFrames(3);
  for (let k = 1; k <= steps; ++k) {
    if (finger) await finger.move(...at(k));
    else await page.mouse('move', ...at(k));
    await page.animationFrames(2);
  }
  await runFrames(page, 60);
  const held = await nodeOnScreen(page, node);
  if (finger) await finger.end();
  else await page.mouse('up', ...to);
  return held;
}

test('short screens', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());

  for (const [name, viewport, input] of SCREENS) {
    await t.test(`${name} (${viewport.width} x ${viewport.height}): all of it shows, 4:3, as large as it fits, exact picking, every control and link`, async () => {
      const page = await browser.open(`?from=${START}&frames=${START}`, { viewport });
      try {
        await page.waitForFrame(START);
        const m = await page.eval(`({
          inner: [innerWidth, innerHeight], scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
          scale: visualViewport.scale, backing: [canvas.width, canvas.height],
          text: [...document.querySelectorAll('h1, p')].filter((e) => !e.hidden).map((e) => {
            const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }) })`);
        const r = page.canvasRect;
        const [w, h] = m.inner;
        assert.deepEqual(m.inner, [viewport.width, viewport.height]);
        assert.equal(m.scale, 1);
        assert.ok(m.scroll[0] <= w && m.scroll[1] <= h, `the page scrolls: ${m.scroll} in ${m.inner}`);
        assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h, `canvas ${JSON.stringify(r)} off the screen`);
        for (const [left, top, right, bottom] of m.text) {
          assert.ok(left >= 0 && top >= 0 && right <= w && bottom <= h, `text at ${[left, top, right, bottom]} off the screen`);
          const apart = right <= r.x || left >= r.x + r.width || bottom <= r.y || top >= r.y + r.height;
          assert.ok(apart, `text at ${[left, top, right, bottom]} over the canvas ${JSON.stringify(r)}`);
        }
        assert.ok(Math.abs(r.height - (r.width * 3) / 4) <= 1, `canvas ${r.width} x ${r.height}`);
        // The height allows no more (or the program's full size).
        assert.ok(r.height >= h - 2 * MARGIN - 1 || r.width >= 800, `canvas ${r.width} x ${r.height} in ${w} x ${h}`);
        const ratio = viewport.deviceScaleFactor;
        assert.deepEqual(m.backing, [Math.round(r.width * ratio), Math.round(r.height * ratio)]);
        if (shotFile) writeFileSync(shotFile.replace(/(\.png)?$/, `-${name}.png`), await page.tab.screenshot({ type: 'png' }));

        await page.holdAtFrame(-1);
        const from = await nodeOnScreen(page, 64);
        const to = [from[0] + 40, from[1] - 90];
        const held = await drag(page, input, from, to, 64);
        const off = Math.hypot(held[0] - to[0], held[1] - to[1]);
        assert.ok(off <= 12, `node 64 at ${held}, the ${input} at ${to}`);

        // Paused, then shared: the link to the start and the one to the frame.
        checkPlayButton(assert, await playButton(page));
        await page.eval('Module._webSetPaused(1)');
        await share(page);
        assert.deepEqual(await offScreen(page), [], 'off the first screen');
        // On a laptop the hint below them too. (A phone tells of touch
        // only, where the browser says it has no mouse: headless Firefox
        // does not, and there the two links push the longer hint down.)
        if (input === 'mouse') {
          const height = await page.eval('document.documentElement.scrollHeight');
          assert.equal(height, viewport.height, 'the page scrolls');
        }
        if (shotFile) writeFileSync(shotFile.replace(/(\.png)?$/, `-${name}-shared.png`), await page.tab.screenshot({ type: 'png' }));
        assert.deepEqual(page.errors(), []);
      } finally {
        await page.close();
      }
    });
  }
});
