// Questions about screenshots of the page's canvas ({width, height, rgb}),
// and where a world point shows on it. The projection is written out from
// the view's definition (camera on a sphere of radius 80 looking at the
// origin, +Y up, 45-degree 4/3 perspective, 800 x 600), not taken from the
// program, so that the tests check the program against it.

const near = (v, want, tol) => Math.abs(v - want) <= tol;

// Colour classes, as the desktop picture tests define them. Blended dots keep
// their hue whatever lies under them; the lit tube keeps fixed channel
// differences (its emission and ambient terms differ per channel).
const CLASSES = {
  clear: (r, g, b) => near(r, 242, 3) && near(g, 254, 3) && near(b, 255, 3),
  red: (r, g, b) => r >= g + 60 && r >= b + 60,
  green: (r, g, b) => g >= r + 60 && g >= b + 60,
  blue: (r, g, b) => b >= r + 40 && b >= g + 40,
  tube: (r, g, b) => r - g >= 20 && r - g <= 42 && g - b >= 26 && g - b <= 48 && r >= 150,
};

export function pixel(img, x, y) {
  const i = (y * img.width + x) * 3;
  return [img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]];
}

// Pixels of a class in [x0, x1) x [y0, y1): count, centre, darkest and
// brightest (sum of channels).
export function count(img, cls, x0, y0, x1, y1) {
  const test = CLASSES[cls];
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

export function project(theta, phi, [x, y, z]) {
  const eye = [80 * Math.sin(phi) * Math.sin(theta), 80 * Math.cos(phi), 80 * Math.sin(phi) * Math.cos(theta)];
  const sub = (a, b) => a.map((v, i) => v - b[i]);
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const unit = (a) => a.map((v) => v / Math.sqrt(dot(a, a)));
  const f = unit(sub([0, 0, 0], eye));
  const s = unit(cross(f, [0, 1, 0]));
  const u = cross(s, f);
  const d = sub([x, y, z], eye);
  const depth = dot(f, d);
  const focal = 1 / Math.tan((22.5 * Math.PI) / 180);
  return [400 + (((400 * dot(s, d)) / depth) * focal) / (4 / 3), 300 - ((300 * dot(u, d)) / depth) * focal];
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
