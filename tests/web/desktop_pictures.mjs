// The page's picture against the desktop's at the same frames of golden
// recordings: the first view, and the tube seen from the side after an orbit
// and while a drag holds it. The desktop's picture is drawn by its own display
// pass and GL (strandix-replay --picture, Mesa offscreen); the page's is its
// canvas, opened paused at the frame by the recording's link. Both pictures
// stay in OUT_DIR.
//
// Edges aside: a pixel is an edge when a pixel next to it (of the 3 x 3
// around it) differs from it by more than EDGE_STEP levels in a channel of
// the desktop's picture: the outlines of the tube, the shadows, the floor and
// its tiles' lines, the end points and lines and the cursor, where the two
// rasterisers may put the boundary half a pixel apart. Every other pixel is
// inside (the rope, the floor, the shadows, the sky).
//
// The aim is no pixel inside more than INSIDE_LEVELS from the desktop's and
// at most 0.1 % of all pixels further than that; Firefox meets it. What is
// left in Chromium, and allowed here so that it cannot grow: inside, one
// pixel of the tube where its segments overlap near the rope's end (17
// levels); and the tiles' lines along the floor's far and near borders and
// two lines across it, sampled a fraction of a texel apart (3 to 4 levels,
// 0.12 to 0.14 % of all pixels).
// node desktop_pictures.mjs BUILD_WEB STRANDIX_REPLAY GOLDEN_RECORDINGS OUT_DIR
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ENGINE, WAIT_FRAMES, WEBGL, decodePng, startBrowser, webglVersion } from './browser.mjs';

const [buildDir, tool, goldenDir, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });

export const EDGE_STEP = 24;
export const INSIDE_LEVELS = 2;
// Per engine: pixels inside more than INSIDE_LEVELS apart, the largest
// difference inside, and the share of all pixels more than INSIDE_LEVELS apart.
export const MAX_INSIDE_FAR = { chromium: 1, firefox: 0 }[ENGINE];
export const MAX_INSIDE_LEVELS = { chromium: 17, firefox: INSIDE_LEVELS }[ENGINE];
export const MAX_FAR_SHARE = { chromium: 0.0015, firefox: 0.001 }[ENGINE];

const CASES = [
  { recording: 'still', frame: 300, what: 'the first view' },
  { recording: 'orbit-drag', frame: 420, what: 'the tube from the side, orbited, held by a drag' },
];

// How far the page's picture is from the desktop's: the share of all pixels
// more than INSIDE_LEVELS apart, and inside (edges aside) the largest
// difference and how many pixels are further apart than INSIDE_LEVELS.
export function pictureDistance(desktop, page) {
  const { width, height } = desktop;
  const at = (img, x, y, c) => img.rgb[(y * width + x) * 3 + c];
  let far = 0;
  let insideFar = 0;
  let insideMax = 0;
  let inside = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(at(desktop, x, y, c) - at(page, x, y, c)));
      if (d > INSIDE_LEVELS) ++far;
      let edge = false;
      for (let dy = -1; dy <= 1 && !edge; ++dy)
        for (let dx = -1; dx <= 1 && !edge; ++dx) {
          const qx = x + dx;
          const qy = y + dy;
          if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
          for (let c = 0; c < 3; ++c)
            if (Math.abs(at(desktop, qx, qy, c) - at(desktop, x, y, c)) > EDGE_STEP) edge = true;
        }
      if (edge) continue;
      ++inside;
      insideMax = Math.max(insideMax, d);
      if (d > INSIDE_LEVELS) ++insideFar;
    }
  return { farShare: far / (width * height), far, inside, insideMax, insideFar };
}

const recordingLink = (name) => 'r=' + readFileSync(path.join(goldenDir, `${name}.strx`)).toString('base64url');

test(`the page's picture against the desktop's (${ENGINE}, WebGL ${WEBGL})`, async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());
  for (const c of CASES) {
    await t.test(`${c.recording} at frame ${c.frame}: ${c.what}`, async (t) => {
      const desktopFile = path.join(out, `${c.recording}-${c.frame}-desktop.png`);
      execFileSync(tool, ['--picture', String(c.frame), desktopFile, path.join(goldenDir, `${c.recording}.strx`)]);
      const desktop = decodePng(readFileSync(desktopFile));

      const page = await browser.open(`#${recordingLink(c.recording)}&t=${c.frame}`);
      let shot;
      try {
        await page.waitFor(`!sessionFigure('seeking') && Module._webFrameCount() === ${c.frame}`, {
          frames: c.frame + WAIT_FRAMES,
        });
        await page.animationFrames(5);
        shot = await page.screenshot();
        assert.deepEqual(page.errors(), []);
        assert.equal(await webglVersion(page), WEBGL, 'the WebGL version the page draws with');
      } finally {
        await page.close();
      }
      writeFileSync(path.join(out, `${c.recording}-${c.frame}-${ENGINE}-webgl${WEBGL}.png`), shot.png);
      assert.equal(`${shot.width}x${shot.height}`, `${desktop.width}x${desktop.height}`);

      const d = pictureDistance(desktop, shot);
      t.diagnostic(
        `${ENGINE}, WebGL ${WEBGL}, ${c.recording} at ${c.frame}: ${d.far} pixels (${(100 * d.farShare).toFixed(3)} %) more than ` +
          `${INSIDE_LEVELS} levels apart; inside (${d.inside} pixels, edges aside) at most ${d.insideMax} levels, ` +
          `${d.insideFar} pixels more than ${INSIDE_LEVELS}`,
      );
      assert.ok(d.insideFar <= MAX_INSIDE_FAR, `inside, ${d.insideFar} pixels more than ${INSIDE_LEVELS} levels from the desktop's`);
      assert.ok(d.insideMax <= MAX_INSIDE_LEVELS, `inside, a pixel ${d.insideMax} levels from the desktop's`);
      assert.ok(d.farShare <= MAX_FAR_SHARE, `${(100 * d.farShare).toFixed(3)} % of the pixels more than ${INSIDE_LEVELS} levels apart`);
    });
  }
});
