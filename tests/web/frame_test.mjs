// The page's frame: the tube and its shadow drawn whole where the rope's
// nodes and the light put them, in the WebGL draw calls docs/web.md states;
// the same picture through WebGL 1 where the browser refuses WebGL 2; and the
// page stopping with a clear message when Emscripten lacks what the browser
// layer reads of it. node frame_test.mjs BUILD_WEB_DIR
import { strict as assert } from 'node:assert';
import { after, test } from 'node:test';

import { WEBGL, startBrowser, webglVersion } from './browser.mjs';
import { INSIDE_LEVELS, pictureDistance } from './picture_distance.mjs';
import { drawCalls } from './draw_calls.mjs';
import { around, lightAt, pixel } from './probes.mjs';
import { acrossSection, nodePositions, shadowSections, tubeSections } from './rope_outline.mjs';

const buildDir = process.argv[2];
const FRAMES = 150;
// WebGL draw calls a frame, as docs/web.md states them: the floor, the
// shadow strips, the tube strips, the end markers, the end lines and the
// cursor dot; and the highlight when the pointer is on a node.
const DRAW_CALLS = 6;
const DRAW_CALLS_HIGHLIGHTED = 7;

// The lit tube keeps red above green above blue, even in its shade; its
// highlight is near white. Floor, lit or shadowed, is yellow to grey.
const isTube = ([r, g, b]) => (r - g >= 15 && g - b >= 20) || (r >= 240 && g >= 230);
const isLitFloor = (p) => p[0] + p[1] + p[2] >= 400 && !isTube(p);
const onCanvas = (img, [x, y]) => x >= 0 && y >= 0 && x < img.width && y < img.height;

// One browser for the three tests.
const browser = await startBrowser(buildDir);
after(() => browser.close());

test('the frame', async (t) => {
  const page = await browser.open(`?from=${FRAMES}&frames=${FRAMES}`);
  t.after(() => page.close());
  await page.waitForFrame(FRAMES);
  const positions = await nodePositions(page);
  const img = await page.screenshot();

  // Strips drawn in another order or as fans leave triangles facing away,
  // which are culled: the floor shows through the tube and the shadow.
  await t.test('tube solid across every segment', () => {
    const sections = tubeSections(positions);
    assert.ok(sections.length >= 60, `${sections.length} segments seen from the side`);
    const gaps = [];
    for (const s of sections)
      for (const p of acrossSection(s, 1.5)) if (!isTube(pixel(img, ...p))) gaps.push(p.join(','));
    assert.deepEqual(gaps, [], 'not tube inside the tube');
    // The side of the tube turned from the light shows the material's unlit
    // colour: the emission plus the scene's ambient light (0.2) on the ambient
    // colour. Lit from the light's position, as desktop GL lights it, that is
    // about a seventh of the pixels across the tube at this frame (51 of 360;
    // the tube is within 2 levels of the desktop's, web_vs_desktop_*).
    // Strips facing the wrong way show the inside of the far wall, lit
    // otherwise.
    const unlit = [0.5 + 0.2 * 0.9, 0.4 + 0.2 * 0.8, 0.3 + 0.2 * 0.6].map((c) => Math.round(255 * c));
    let shaded = 0;
    let all = 0;
    for (const s of sections)
      for (const p of acrossSection(s, 1.5)) {
        ++all;
        if (pixel(img, ...p).every((c, i) => Math.abs(c - unlit[i]) <= 3)) ++shaded;
      }
    assert.ok(10 * shaded >= all, `${shaded} of ${all} pixels across the tube in its unlit colour ${unlit}`);
  });

  await t.test('shadow solid across every segment', () => {
    const gaps = [];
    let seen = 0;
    for (const s of shadowSections(positions, lightAt(FRAMES)))
      for (const p of acrossSection(s, 2)) {
        if (!onCanvas(img, p)) continue;
        ++seen;
        if (isLitFloor(pixel(img, ...p))) gaps.push(p.join(','));
      }
    assert.ok(seen >= 300, `${seen} shadow pixels on the canvas`);
    assert.deepEqual(gaps, [], 'lit floor inside the shadow');
  });

  await t.test(`${DRAW_CALLS} WebGL draw calls a frame, ${DRAW_CALLS_HIGHLIGHTED} with a node highlighted`, async () => {
    await page.holdAtFrame(-1);
    // The pointer on the floor's corner, far from the rope: the cursor dot
    // alone is drawn over the scene.
    await page.mouse('move', 5, 5);
    await page.animationFrames();
    const plain = await drawCalls(page, 30);
    assert.deepEqual([plain.min, plain.max], [DRAW_CALLS, DRAW_CALLS], 'the fewest and most draw calls in a frame');
    // The pointer on the middle of the rope: the highlight is drawn too.
    const middle = tubeSections(positions)[Math.floor(tubeSections(positions).length / 2)];
    await page.mouse('move', Math.round(middle.x), Math.round(middle.y));
    await page.animationFrames();
    const highlighted = await drawCalls(page, 30);
    assert.deepEqual([highlighted.min, highlighted.max], [DRAW_CALLS_HIGHLIGHTED, DRAW_CALLS_HIGHLIGHTED],
      'the fewest and most draw calls in a frame with a node highlighted');
    const shown = await page.screenshot();
    assert.ok(around(shown, 'blue', middle.x, middle.y, 10).n >= 10, 'no node highlighted under the pointer');
  });

  await t.test('no console error', () => {
    assert.deepEqual(page.errors(), []);
  });

  // WebGL 2 refused by a browser that has it: the page makes a WebGL 1
  // context instead and draws the same picture, within the limits the
  // page's picture keeps against the desktop's (the rope built by the
  // processor there, by the GPU in WebGL 2: single precision against double
  // moves a few pixels inside by a level and may turn an edge's pixel).
  await t.test(`WebGL ${WEBGL}, and the same picture through WebGL 1 where WebGL 2 is refused`, async () => {
    assert.equal(await webglVersion(page), WEBGL);
    const refused = await browser.open(`?from=${FRAMES}&frames=${FRAMES}`, {
      beforeLoad: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
        };
      },
    });
    try {
      await refused.waitForFrame(FRAMES);
      assert.equal(await refused.eval('Module.ctx instanceof WebGLRenderingContext'), true, 'a WebGL 1 context');
      const other = await refused.screenshot();
      const d = pictureDistance(img, await refused.screenshot());
      assert.equal(d.insideFar, 0, `inside, pixels more than ${INSIDE_LEVELS} levels from the picture through WebGL ${WEBGL}`);
      assert.ok(d.farShare <= 0.001, `${d.far} pixels more than ${INSIDE_LEVELS} levels apart`);
      assert.deepEqual(refused.errors(), []);
    } finally {
      await refused.close();
    }
  });
});

// Each case takes one thing away from Emscripten's objects before the page
// loads, as a version without it would.
const MISSING = [
  {
    name: 'GLUT.onMouseButtonUp',
    remove: `Object.defineProperty(window, 'GLUT', { configurable: true,
      get() { return this.strandixHeld; }, set(v) { delete v.onMouseButtonUp; this.strandixHeld = v; } });`,
  },
];

// The message shows on the page where it offers strandixFail; otherwise it
// is the error that stops the program, thrown during start-up (a rejected
// promise there).
const KEEP_ERRORS = `window.strandixErrors = [];
  window.addEventListener('error', (e) => window.strandixErrors.push(String(e.message)));
  window.addEventListener('unhandledrejection', (e) => window.strandixErrors.push(String(e.reason?.message ?? e.reason)));`;

for (const { name, remove } of MISSING)
  test(`without ${name} the page stops and names it`, async (t) => {
    const page = await browser.open('', { ready: false, beforeLoad: KEEP_ERRORS + remove });
    t.after(() => page.close());
    const named = JSON.stringify(name);
    await page.waitFor(`document.getElementById('status').textContent.includes(${named}) ||
      window.strandixErrors.some((m) => m.includes(${named}))`);
    assert.equal(await page.frameCount(), 0, 'the program ran frames');
  });
