// Questions about screenshots of the page's canvas ({width, height, rgb}),
// and where a world point shows on it. The colour classes are the desktop
// picture tests' (tests/support/colour_classes.txt); the projection, written
// from the view's definition rather than taken from the program, is theirs
// too: the native probe (e2e_probe, STRANDIX_PROBE) computes it.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { CALL_SECONDS } from './browser.mjs';

const near = (v, want, tol) => Math.abs(v - want) <= tol;

// Each class: the rows [R, G, B, LOW, HIGH] that must all hold,
// LOW <= R * r + G * g + B * b <= HIGH.
function readClasses() {
  const text = readFileSync(new URL('../support/colour_classes.txt', import.meta.url), 'utf8');
  const rows = {};
  for (const line of text.split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words[0] === '' || words[0].startsWith('#')) continue;
    const bound = (w, none) => (w === '-' ? none : Number(w));
    const row = [...words.slice(1, 4).map(Number), bound(words[4], -Infinity), bound(words[5], Infinity)];
    if (words.length !== 6 || row.some(Number.isNaN)) throw new Error(`colour_classes.txt: bad row: ${line}`);
    (rows[words[0]] ??= []).push(row);
  }
  return Object.fromEntries(
    Object.entries(rows).map(([name, bounds]) => [
      name,
      (r, g, b) =>
        bounds.every(([cr, cg, cb, low, high]) => {
          const v = cr * r + cg * g + cb * b;
          return v >= low && v <= high;
        }),
    ]),
  );
}
const CLASSES = readClasses();

// The native probe's answer, a line of numbers a line.
function probe(...args) {
  const tool = process.env.STRANDIX_PROBE;
  if (!tool) throw new Error('STRANDIX_PROBE names no probe (the e2e_probe tool, set by tests/web.cmake)');
  const out = execFileSync(tool, args.map(String), { encoding: 'utf8', timeout: CALL_SECONDS * 1000 });
  return out.trim().split('\n').map((line) => line.split(' ').map(Number));
}

export function pixel(img, x, y) {
  const i = (y * img.width + x) * 3;
  return [img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]];
}

// Pixels of a class in [x0, x1) x [y0, y1): count, centre, darkest and
// brightest (sum of channels).
export function count(img, cls, x0, y0, x1, y1) {
  const test = CLASSES[cls];
  if (!test) throw new Error(`no colour class ${cls}`);
  let n = 0;
  let sx = 0;
  let sy = 0;
  let darkest = 765;
  let brightest = 0;
  for (let y = Math.max(y0, 0); y < Math.min(y1, img.height); ++y)
    for (let x = Math.max(x0, 0); x < Math.min(x1, img.width); ++x) {
      const [r, g, b] = pixel(img, x, y);
      if (!test(r, g, b)) continue;
      ++n;
      sx += x;
      sy += y;
      darkest = Math.min(darkest, r + g + b);
      brightest = Math.max(brightest, r + g + b);
    }
  return { n, cx: n ? sx / n : -1, cy: n ? sy / n : -1, darkest, brightest };
}

export function around(img, cls, x, y, r) {
  return count(img, cls, Math.round(x - r), Math.round(y - r), Math.round(x + r + 1), Math.round(y + r + 1));
}

// Pixels where one image shows half of the other's colour: floor that a
// shadow covers in one image and not in the other.
export function halved(a, b, x0, y0, x1, y1) {
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const p = pixel(a, x, y);
      const q = pixel(b, x, y);
      for (const [lit, dark] of [
        [p, q],
        [q, p],
      ]) {
        if (lit[0] + lit[1] + lit[2] < 150) continue;
        if ([0, 1, 2].every((c) => near(2 * dark[c], lit[c], 4))) {
          ++n;
          break;
        }
      }
    }
  return n;
}

// Tube pixels ordered by distance from (x, y), each moved to the middle of the
// tube around it: places to point at to hover a node.
export function tubePoints(img, x, y, howMany = 5) {
  const found = [];
  for (let py = 0; py < img.height; ++py)
    for (let px = 0; px < img.width; ++px)
      if (CLASSES.tube(...pixel(img, px, py))) found.push([px, py, (px - x) ** 2 + (py - y) ** 2]);
  found.sort((a, b) => a[2] - b[2]);
  const points = [];
  for (const [px, py] of found) {
    if (points.some(([qx, qy]) => (qx - px) ** 2 + (qy - py) ** 2 < 100)) continue;
    const c = around(img, 'tube', px, py, 4);
    points.push([Math.round(c.cx), Math.round(c.cy)]);
    if (points.length === howMany) break;
  }
  return points;
}

// Window pixels [x, y] (from the top left) where the camera at theta, phi
// shows each world point [x, y, z]: one call of the probe for them all.
export function projectAll(theta, phi, points) {
  return probe('project', theta, phi, ...points.flat());
}

export function project(theta, phi, point) {
  return projectAll(theta, phi, [point])[0];
}

// Where the camera at theta, phi is.
export function eyeAt(theta, phi) {
  return probe('eye', theta, phi)[0];
}

// The light during frame `frame`, and the plane the shadows lie on.
export function lightAt(frame) {
  return probe('light', frame)[0];
}
export function shadowPlaneY() {
  return probe('shadowplane')[0][0];
}
// The program's window, [width, height] in pixels.
export function windowSize() {
  return probe('window')[0];
}
// The program's radians of orbit per window pixel of a right drag.
export function orbitRate() {
  return probe('orbitrate')[0][0];
}

// The anchors of the two end nodes and the corners of the drawn floor.
export const ANCHORS = [
  [-12.8, 0, -5],
  [12.6, 0, 5],
];
export const FLOOR_CORNERS = [
  [40, -20.58, -40],
  [-40, -20.58, -40],
  [-40, -20.58, 40],
  [40, -20.58, 40],
];

// Where node i shows in the program's window with the first view.
export async function nodeOnScreen(page, i) {
  const p = await page.eval(`[0, 1, 2].map((a) => Module._webNodePosition(${i}, a))`);
  return project(0, 0.01, p);
}

// Lets the program run `n` frames more.
export async function runFrames(page, n) {
  const until = (await page.frameCount()) + n;
  await page.waitFor(`Module._webFrameCount() >= ${until}`);
}
