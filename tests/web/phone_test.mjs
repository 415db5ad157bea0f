// The page on a phone (390 x 844 CSS pixels, three device pixels to one,
// touch), in either engine: it fits the screen, one finger grabs an interior
// node and a red end, two fingers orbit by their midpoint (one of them moving,
// so that a midpoint taken from either finger alone shows), and touch on the
// picture neither scrolls the page nor leaves a console message; the page makes
// one WebGL context, already at the canvas's size on the screen. Every control
// and, once shared, both links are on the first screen, and Run and Pause
// take the same room.
// node phone_test.mjs BUILD_WEB_DIR [SHOT.png]
import { strict as assert } from 'node:assert';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { test } from 'node:test';

import { ENGINE, openPage } from './browser.mjs';
import { checkPlayButton, offScreen, playButton, share } from './layout.mjs';
import { nodeOnScreen, orbitRate, runFrames } from './probes.mjs';

const [buildDir, shotFile] = process.argv.slice(2);
if (shotFile) mkdirSync(dirname(shotFile), { recursive: true });
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const START = 300;

// A finger put down at `from` and moved to `to` in steps, a few frames
// apart; resolves with the finger, still down.
async function fingerDrag(page, from, to, steps = 6) {
  const finger = await page.touch(...from);
  await page.animationFrames(3);
  for (let k = 1; k <= steps; ++k) {
    await finger.move(from[0] + ((to[0] - from[0]) * k) / steps, from[1] + ((to[1] - from[1]) * k) / steps);
    await page.animationFrames(2);
  }
  return finger;
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

// Run in the page before its scripts: counts the WebGL contexts made, and
// notes each new size given to a canvas that has one, which costs WebGL a
// new drawing buffer (a phone's first seconds wait for it).
function watchContexts() {
  window.contextWatch = { made: 0, resized: [] };
  const made = new WeakSet();
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    const context = getContext.call(this, kind, ...rest);
    if (/webgl/.test(kind) && context && !made.has(context)) {
      made.add(context);
      contextWatch.made += 1;
      this.madeWebgl = true;
    }
    return context;
  };
  for (const side of ['width', 'height']) {
    const { get, set } = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
    Object.defineProperty(HTMLCanvasElement.prototype, side, {
      configurable: true,
      get,
      set(value) {
        if (this.madeWebgl && value !== get.call(this)) contextWatch.resized.push(`${side} ${get.call(this)} -> ${value}`);
        set.call(this, value);
      },
    });
  }
}

test('phone', async (t) => {
  const page = await openPage(buildDir, `?from=${START}&frames=${START}`, { viewport: PHONE, beforeLoad: watchContexts });
  t.after(() => page.close());
  // A check that fails with a finger down leaves none for the next.
  t.afterEach(() => page.release());
  await page.waitForFrame(START);

  await t.test('fits the screen: canvas as wide as the page allows, 4:3, readable hint, crisp', async () => {
    const m = await page.eval(`({
      scroll: document.documentElement.scrollWidth, inner: innerWidth, scale: visualViewport.scale,
      font: parseFloat(getComputedStyle(document.querySelector('p')).fontSize),
      backing: [canvas.width, canvas.height] })`);
    const rect = page.canvasRect;
    assert.equal(m.inner, 390, 'laid out at the phone width');
    assert.equal(m.scale, 1);
    assert.ok(m.scroll <= 390, `page ${m.scroll} px wide`);
    assert.ok(rect.x >= 0 && rect.x + rect.width <= 390 && rect.width >= 340, `canvas ${JSON.stringify(rect)}`);
    assert.ok(Math.abs(rect.height - (rect.width * 3) / 4) <= 1, `canvas ${rect.width} x ${rect.height}`);
    assert.ok(m.font >= 14, `hint at ${m.font} px`);
    assert.deepEqual(m.backing, [Math.round(rect.width * 3), Math.round(rect.height * 3)]);
    if (shotFile) writeFileSync(shotFile, await page.tab.screenshot({ type: 'png' }));
  });

  await t.test('one WebGL context, made at the size the screen gives the canvas', async () => {
    const watch = await page.eval('contextWatch');
    assert.equal(watch.made, 1, 'WebGL contexts made');
    assert.deepEqual(watch.resized, [], 'sizes given to the canvas after its context was made');
  });

  await t.test('every control and, paused and shared, both links on the first screen; Run and Pause alike', async () => {
    checkPlayButton(assert, await playButton(page));
    await page.eval('Module._webSetPaused(1)');
    await share(page);
    assert.deepEqual(await offScreen(page), []);
    await page.eval('Module._webSetPaused(0)');
  });

  await page.holdAtFrame(-1);
  // Taller than the screen, so that a drag that scrolled would show. A
  // desktop Firefox then shows a scrollbar beside the page, and the canvas
  // narrows by its width.
  await page.eval(`document.body.style.minHeight = '300vh'`);
  await page.animationFrames(2);
  await page.measureCanvas();

  await t.test('one finger on an interior node drags it, lifting lets go', async () => {
    const from = await nodeOnScreen(page, 64);
    const to = [from[0] + 40, from[1] - 90];
    const finger = await fingerDrag(page, from, to);
    await runFrames(page, 60);
    const held = await nodeOnScreen(page, 64);
    assert.ok(distance(held, to) <= 12, `node 64 at ${held}, the finger at ${to}`);
    // Held, it stays; let go, it starts to fall back (the rope settles slowly).
    await runFrames(page, 60);
    const still = await nodeOnScreen(page, 64);
    assert.ok(distance(still, held) <= 1, `node 64 moved from ${held} to ${still} while held`);
    await finger.end();
    await runFrames(page, 60);
    const fallen = await nodeOnScreen(page, 64);
    assert.ok(fallen[1] - still[1] >= 3, `node 64 stayed at the finger after it lifted (${still} -> ${fallen})`);
  });

  await t.test('one finger on a red end moves its pin', async () => {
    const from = await nodeOnScreen(page, 0);
    const to = [from[0] + 50, from[1] - 60];
    const finger = await fingerDrag(page, from, to);
    await runFrames(page, 20);
    await finger.end();
    await runFrames(page, 20);
    const pin = await nodeOnScreen(page, 0);
    assert.ok(distance(pin, to) <= 6, `end node at ${pin}, the finger let go at ${to}`);
  });

  await t.test('two fingers orbit by their midpoint, as a right drag; one lifted ends it', async () => {
    const angles = () => page.eval('[Module._webCameraAngle(0), Module._webCameraAngle(1)]');
    const [theta0, phi0] = await angles();
    const still = await page.touch(300, 450);
    const moving = await page.touch(500, 450);
    await page.animationFrames(2);
    // One finger only, up and to the right: the midpoint goes from (400, 450)
    // to (460, 290), half the way the finger goes.
    for (let k = 1; k <= 4; ++k) {
      await moving.move(500 + 30 * k, 450 - 80 * k);
      await page.animationFrames(1);
    }
    await moving.end();
    const [theta1, phi1] = await angles();
    // The desktop's right drag, per window pixel; a pixel either way for
    // rounding.
    const rate = orbitRate();
    const slack = 2.2 * rate;
    assert.ok(Math.abs(theta1 - (theta0 - rate * 60)) <= slack, `theta ${theta0} -> ${theta1}`);
    assert.ok(Math.abs(phi1 - (phi0 + rate * 160)) <= slack, `phi ${phi0} -> ${phi1}`);
    // The other finger alone turns nothing.
    await still.move(200, 200);
    await page.animationFrames(2);
    await still.end();
    assert.deepEqual(await angles(), [theta1, phi1]);
  });

  await t.test('touch on the picture scrolls and zooms nothing; elsewhere the page scrolls', async () => {
    const view = () => page.eval('[scrollX, scrollY, visualViewport.scale]');
    assert.deepEqual(await view(), [0, 0, 1]);
    // Whether the page cancels the touches on the hint, seen after its own listeners.
    await page.eval(`window.hintTouches = [];
      addEventListener('touchmove', (e) => { if (e.target.closest('p')) hintTouches.push(e.defaultPrevented); });`);
    // A drag well off the rope, on the picture: only the cursor dot moves.
    const finger = await fingerDrag(page, [400, 560], [400, 100]);
    await finger.end();
    assert.deepEqual(await view(), [0, 0, 1]);
    assert.equal(await page.eval('getComputedStyle(canvas).touchAction'), 'none');
    // The same drag on the hint below the picture is the browser's.
    const hint = await page.eval(`(() => { const r = document.querySelector('p').getBoundingClientRect();
      return [r.x + 40, r.y + 5]; })()`);
    const h = await page.tab.touchscreen.touchStart(...hint);
    try {
      for (let k = 1; k <= 6; ++k) await h.move(hint[0], hint[1] - 40 * k);
    } finally {
      await h.end();
    }
    const seen = await page.eval('hintTouches');
    assert.ok(seen.length > 0 && !seen.includes(true), `touches on the hint cancelled: ${seen}`);
    // Headless Firefox pans nothing on touch, wherever it is: the scroll
    // itself shows in Chromium only.
    if (ENGINE === 'chromium') await page.waitFor('scrollY > 0');
  });

  await t.test('no console error or warning from touch', () => {
    assert.deepEqual(page.errors(), []);
    assert.deepEqual(page.console.filter((m) => /passive|preventDefault|intervention/i.test(m.text)), []);
  });
});
