// The mouse in a headless browser: the green dot follows the pointer at once,
// hovering over the rope highlights a node in blue, a left drag pulls the
// rope to the pointer, and a right drag orbits the view by the desktop's
// radians per pixel. Only what starts on the picture is the program's: a drag
// from it released outside arrives whole, the timeline's handle drags with
// the mouse, and the page's controls put nothing into the recording.
// node input_test.mjs BUILD_WEB_DIR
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

  // The session's count of recorded input events.
  const recorded = () => page.eval("sessionFigure('inputEvents')");
  const theta = () => page.eval('Module._webCameraAngle(0)');

  await t.test('a right drag from the picture released below it arrives whole: press, motions, release', async () => {
    await page.mouse('move', 500, 300);
    await page.animationFrames(2);
    const [before, theta0] = [await recorded(), await theta()];
    try {
      await page.mouse('down', 500, 300, 'right');
      await page.mouse('move', 600, 300, 'right');
      // Below the canvas.
      await page.mouse('move', 700, 700, 'right');
      await page.mouse('up', 700, 700, 'right');
    } finally {
      await page.release();
    }
    await page.animationFrames(2);
    // The turn follows the pointer out of the picture: 200 pixels in x.
    const turned = theta0 - (await theta());
    assert.ok(Math.abs(turned - 200 * orbitRate()) <= 1e-9, `theta turned by ${turned}`);
    assert.equal((await recorded()) - before, 4, 'press, two motions and the release recorded');
    // Let go: moves outside the picture are the page's again.
    await page.mouse('move', 650, 720);
    await page.animationFrames(2);
    assert.equal((await recorded()) - before, 4, 'a move outside the picture recorded');
  });

  // Centre of an element of the page, in CSS pixels.
  const centre = (selector) => page.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)})
    .getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  const click = async (selector) => {
    await page.tab.mouse.click(...(await centre(selector)));
    await page.animationFrames(2);
  };

  await t.test("the page's controls and the timeline's handle, with the mouse: nothing recorded, the frame follows", async () => {
    const figure = (name) => page.eval(`sessionFigure('${name}')`);
    const before = await recorded();
    for (const control of ['#session-play', '#session-play', '#session-overlay-button', '#session-overlay-button', '#session-play'])
      await click(control);
    assert.equal(await page.eval('Module._webPaused()'), 1, 'Pause, Run, Pause clicked: not paused');
    const frames = await figure('frames');
    const range = await page.eval(`(() => { const r = document.getElementById('session-timeline-range')
      .getBoundingClientRect(); return { x: r.x, y: r.y + r.height / 2, width: r.width }; })()`);
    const m = page.tab.mouse;
    // Pressed at the handle (the end), dragged back to a quarter, then to half.
    try {
      await m.move(range.x + range.width - 6, range.y);
      await m.down();
      for (const at of [0.8, 0.5, 0.25]) await m.move(range.x + range.width * at, range.y, { steps: 3 });
      await page.waitFor(`sessionFigure('seeking') === 0`);
      const quarter = await figure('frame');
      assert.ok(Math.abs(quarter - frames / 4) <= frames * 0.05, `frame ${quarter} of ${frames} with the handle at a quarter`);
      await m.move(range.x + range.width / 2, range.y, { steps: 3 });
      await page.waitFor(`sessionFigure('seeking') === 0`);
    } finally {
      await m.up();
    }
    await page.animationFrames(2);
    const [half, value] = [await figure('frame'), Number(await page.eval(`document.getElementById('session-timeline-range').value`))];
    assert.ok(Math.abs(half - frames / 2) <= frames * 0.05, `frame ${half} of ${frames} with the handle at half`);
    assert.equal(half, value, "the frame is the range's");
    // Back to the end and running: the visitor's own rope again.
    await click('#session-end');
    await click('#session-play');
    await page.waitFor(`sessionFigure('following') === 0 && Module._webPaused() === 0`);
    assert.equal(await recorded(), before, "the clicks and the timeline's drag were recorded");
  });

  await t.test('no console error', () => {
    assert.deepEqual(page.errors(), []);
  });
});
