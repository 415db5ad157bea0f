// The mouse in a headless browser: the green dot follows the pointer at once,
// hovering over the rope highlights a node in blue, a left drag pulls the
// rope to the pointer, and a right drag orbits the view by the desktop's
// radians per pixel. node input_test.mjs BUILD_WEB_DIR
import { strict as assert } from 'node:assert';
import { test } from 'node:test';

import { openPage } from './browser.mjs';
import { ANCHORS, around, orbitRate, project, tubePoints } from './probes.mjs';

const buildDir = process.argv[2];

test('mouse input', async (t) => {
  // The rope hangs nearly still after 300 frames (run undrawn); it runs on
  // from there.
  const page = await openPage(buildDir, '?from=300&frames=300');
  t.after(() => page.close());
  await page.waitForFrame(300);
  await page.holdAtFrame(-1);

  await t.test('one move puts the green dot where the pointer is', async () => {
    for (const [x, y] of [
      [750, 100],
      [180, 480],
    ]) {
      await page.mouse('move', x, y);
      const green = around(await page.screenshot(), 'green', x, y, 8);
      assert.ok(green.n >= 8, `${green.n} green pixels at ${x} ${y}`);
      assert.ok(Math.abs(green.cx - x) <= 1.5 && Math.abs(green.cy - y) <= 1.5, `dot at ${green.cx} ${green.cy}`);
    }
  });

  let hovered = null;
  await t.test('hovering over the rope highlights a node in blue', async () => {
    const shot = await page.screenshot();
    for (const [x, y] of tubePoints(shot, 400, 300)) {
      await page.mouse('move', x, y);
      if (around(await page.screenshot(), 'blue', x, y, 10).n >= 12) {
        hovered = [x, y];
        break;
      }
    }
    assert.ok(hovered, 'no blue highlight under the pointer over the tube');
  });

  await t.test('a left drag pulls the rope to the pointer', async () => {
    assert.ok(hovered, 'nothing hovered');
    const [x, y] = hovered;
    const target = [x, y - 110];
    let shot;
    try {
      await page.mouse('down', x, y, 'left');
      for (let k = 1; k <= 5; ++k) {
        await page.mouse('move', x, y - 22 * k, 'left');
        await page.animationFrames(3);
      }
      // The rope follows over a few dozen frames: look once it has had them.
      const settled = (await page.frameCount()) + 60;
      await page.holdAtFrame(settled);
      await page.waitForFrame(settled);
      shot = await page.screenshot();
    } finally {
      await page.mouse('up', ...target, 'left');
      await page.holdAtFrame(-1);
    }
    const reached = around(shot, 'blue', ...target, 14).n >= 12 && around(shot, 'tube', ...target, 14).n >= 10;
    assert.ok(reached, `the dragged rope did not reach the pointer at ${target}`);
  });

  await t.test('a right drag orbits the view', async () => {
    // Upward by 200 pixels from the start's view from above: phi grows by
    // 200 times the rate, and the right end's marker shows where that camera
    // sees its anchor.
    await page.mouse('move', 400, 560);
    try {
      await page.mouse('down', 400, 560, 'right');
      await page.mouse('move', 400, 460, 'right');
      await page.mouse('move', 400, 360, 'right');
    } finally {
      await page.mouse('up', 400, 360, 'right');
    }
    await page.mouse('move', 750, 100);
    const [ox, oy] = project(0, 0.01 + 200 * orbitRate(), ANCHORS[1]);
    // The camera turns in the motion callbacks; the next display pass shows it.
    const red = around(await page.screenshot(), 'red', ox, oy, 6);
    assert.ok(red.n >= 8 && Math.abs(red.cx - ox) <= 2 && Math.abs(red.cy - oy) <= 2,
      `no end marker where the orbited camera sees the anchor (${ox} ${oy}): ${JSON.stringify(red)}`);
  });

  await t.test('no console error', () => {
    assert.deepEqual(page.errors(), []);
  });
});
