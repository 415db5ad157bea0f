// The page's picture against the desktop's at the same frames of golden
// recordings: the first view, and the tube seen from the side after an orbit
// and while a drag holds it. The desktop's picture is drawn by its own display
// pass and GL (strandix-replay --picture, Mesa offscreen); the page's is its
// canvas, opened paused at the frame by the recording's link. Both pictures
// stay in OUT_DIR.
//
// Inside is edges aside, as picture_distance.mjs sets them apart.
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
import { INSIDE_LEVELS, pictureDistance } from './picture_distance.mjs';

const [buildDir, tool, goldenDir, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });

// Per engine: pixels inside more than INSIDE_LEVELS apart, the largest
// difference inside, and the share of all pixels more than INSIDE_LEVELS apart.
export const MAX_INSIDE_FAR = { chromium: 1, firefox: 0 }[ENGINE];
export const MAX_INSIDE_LEVELS = { chromium: 17, firefox: INSIDE_LEVELS }[ENGINE];
export const MAX_FAR_SHARE = { chromium: 0.0015, firefox: 0.001 }[ENGINE];

const CASES = [
  { recording: 'still', frame: 300, what: 'the first view' },
  { recording: 'orbit-drag', frame: 420, what: 'the tube from the side, orbited, held by a drag' },
];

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
