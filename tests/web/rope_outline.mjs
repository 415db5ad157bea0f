// Where the rope's tube and its shadow lie on the canvas, worked out from the
// node positions the program reports, the light's path, the shadows' plane
// and the view (the native probe's, through probes.mjs), not from the drawing
// code: cross-sections of both, to look at in a picture.
import { eyeAt, projectAll, shadowPlaneY } from './probes.mjs';

export const NODE_COUNT = 128;
const NODE_RADIUS = 0.58;

const sub = (a, b) => a.map((v, i) => v - b[i]);
const add = (a, b) => a.map((v, i) => v + b[i]);
const scale = (a, s) => a.map((v) => v * s);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const unit = (a) => scale(a, 1 / Math.sqrt(dot(a, a)));

export function nodePositions(page) {
  return page.eval(
    `Array.from({ length: ${NODE_COUNT} }, (_, i) => [0, 1, 2].map((a) => Module._webNodePosition(i, a)))`,
  );
}

// Cross-sections of round bands on the canvas in the first view, each
// [a, b, radius, eye]: between world points a and b, `radius` wide on each
// side in the world, seen from `eye`. Each: its middle on the canvas, the unit
// direction across, and its half width in pixels.
function sections(bands) {
  const points = bands.flatMap(([a, b, radius, eye]) => {
    const mid = scale(add(a, b), 0.5);
    return [mid, add(mid, scale(unit(cross(sub(b, a), sub(mid, eye))), radius))];
  });
  const shown = projectAll(0, 0.01, points);
  return bands.map((_, i) => {
    const [[x, y], [sx, sy]] = [shown[2 * i], shown[2 * i + 1]];
    const half = Math.hypot(sx - x, sy - y);
    return { x, y, across: [(sx - x) / half, (sy - y) / half], half };
  });
}

// Cross-sections of the tube between nodes k and k + 1 for the inner
// segments the tube is drawn for, leaving out those the eye looks along: a
// tube seen end-on shows only its walls, edge-on.
export function tubeSections(positions) {
  const eye = eyeAt(0, 0.01);
  const bands = [];
  for (let k = 1; k < NODE_COUNT - 2; ++k) {
    const [a, b] = [positions[k], positions[k + 1]];
    const along = Math.abs(dot(unit(sub(b, a)), unit(sub(a, eye))));
    if (along < 0.7) bands.push([a, b, NODE_RADIUS, eye]);
  }
  return sections(bands);
}

// The shadows of the same segments, cast from `light` onto the shadow plane.
export function shadowSections(positions, light) {
  const shadowY = shadowPlaneY();
  const cast = (p) => {
    const v = sub(p, light);
    return add(light, scale(v, (shadowY - light[1]) / v[1]));
  };
  const bands = [];
  for (let k = 1; k < NODE_COUNT - 2; ++k) {
    const a = cast(positions[k]);
    const b = cast(positions[k + 1]);
    // The ring casts a band as wide as the ring, times how far the plane lies
    // beyond the node from the light.
    const mid = scale(add(positions[k], positions[k + 1]), 0.5);
    const stretch = (light[1] - shadowY) / (light[1] - mid[1]);
    // Seen from the light, the band's width lies along the floor, so measure
    // it across the shadow's own direction.
    bands.push([a, b, NODE_RADIUS * stretch, add(scale(add(a, b), 0.5), [0, 1, 0])]);
  }
  return sections(bands);
}

// The pixels across a section, from `inset` pixels inside one edge to as far
// inside the other.
export function acrossSection({ x, y, across, half }, inset) {
  const points = [];
  for (let o = -(half - inset); o <= half - inset; o += 1)
    points.push([Math.round(x + o * across[0]), Math.round(y + o * across[1])]);
  return points;
}
