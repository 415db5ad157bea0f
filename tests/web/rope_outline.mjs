// Where the rope's tube and its shadow lie on the canvas, worked out from the
// node positions the program reports, the light's path and the view (probes.mjs),
// not from the drawing code: cross-sections of both, to look at in a picture.
import { project } from './probes.mjs';

export const NODE_COUNT = 128;
const NODE_RADIUS = 0.58;
// The shadows' plane, a little below the drawn floor (probes.mjs).
const SHADOW_Y = -20.68;

const sub = (a, b) => a.map((v, i) => v - b[i]);
const add = (a, b) => a.map((v, i) => v + b[i]);
const scale = (a, s) => a.map((v) => v * s);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const unit = (a) => scale(a, 1 / Math.sqrt(dot(a, a)));

// The light at a display pass of frame `frame`: it circles one step a frame.
export function lightAt(frame) {
  return [100 * Math.cos(0.01 * frame) + 20, 30, 100 * Math.sin(0.01 * frame) + 50];
}

export function nodePositions(page) {
  return page.eval(
    `Array.from({ length: ${NODE_COUNT} }, (_, i) => [0, 1, 2].map((a) => Module._webNodePosition(i, a)))`,
  );
}

// A cross-section of a round band on the canvas between world points a and b,
// `radius` wide on each side in the world, seen from `eye`: its middle on the
// canvas, the unit direction across, and its half width in pixels.
function section(a, b, radius, eye) {
  const mid = scale(add(a, b), 0.5);
  const side = scale(unit(cross(sub(b, a), sub(mid, eye))), radius);
  const [x, y] = project(0, 0.01, mid);
  const [sx, sy] = project(0, 0.01, add(mid, side));
  const half = Math.hypot(sx - x, sy - y);
  return { x, y, across: [(sx - x) / half, (sy - y) / half], half };
}

// The first view's eye, as probes.mjs places it.
const EYE = [0, 80 * Math.cos(0.01), 80 * Math.sin(0.01)];

// Cross-sections of the tube between nodes k and k + 1 for the inner
// segments the tube is drawn for, leaving out those the eye looks along: a
// tube seen end-on shows only its walls, edge-on.
export function tubeSections(positions) {
  const out = [];
  for (let k = 1; k < NODE_COUNT - 2; ++k) {
    const [a, b] = [positions[k], positions[k + 1]];
    const along = Math.abs(dot(unit(sub(b, a)), unit(sub(a, EYE))));
    if (along < 0.7) out.push(section(a, b, NODE_RADIUS, EYE));
  }
  return out;
}

// The shadows of the same segments, cast from `light` onto the shadow plane.
export function shadowSections(positions, light) {
  const cast = (p) => {
    const v = sub(p, light);
    return add(light, scale(v, (SHADOW_Y - light[1]) / v[1]));
  };
  const out = [];
  for (let k = 1; k < NODE_COUNT - 2; ++k) {
    const a = cast(positions[k]);
    const b = cast(positions[k + 1]);
    // The ring casts a band as wide as the ring, times how far the plane lies
    // beyond the node from the light.
    const mid = scale(add(positions[k], positions[k + 1]), 0.5);
    const stretch = (light[1] - SHADOW_Y) / (light[1] - mid[1]);
    // Seen from the light, the band's width lies along the floor, so measure
    // it across the shadow's own direction.
    const s = section(a, b, NODE_RADIUS * stretch, add(scale(add(a, b), 0.5), [0, 1, 0]));
    out.push(s);
  }
  return out;
}

// The pixels across a section, from `inset` pixels inside one edge to as far
// inside the other.
export function acrossSection({ x, y, across, half }, inset) {
  const points = [];
  for (let o = -(half - inset); o <= half - inset; o += 1)
    points.push([Math.round(x + o * across[0]), Math.round(y + o * across[1])]);
  return points;
}
