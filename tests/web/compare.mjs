// How far two 800 x 600 pictures are apart: the mean absolute difference of
// their channels (0 to 255) and the share of pixels where a channel differs
// by more than 32. node compare.mjs A.png B.png [MAX_MEAN]: with MAX_MEAN,
// fails when the mean difference is above it.
import { readFileSync } from 'node:fs';

import { decodePng } from './browser.mjs';

const [fileA, fileB, maxMean] = process.argv.slice(2);
const a = decodePng(readFileSync(fileA));
const b = decodePng(readFileSync(fileB));
if (a.width !== b.width || a.height !== b.height) {
  console.log(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  process.exit(1);
}
let sum = 0;
let far = 0;
const pixels = a.width * a.height;
for (let i = 0; i < pixels; ++i) {
  let worst = 0;
  for (let c = 0; c < 3; ++c) {
    const d = Math.abs(a.rgb[i * 3 + c] - b.rgb[i * 3 + c]);
    sum += d;
    worst = Math.max(worst, d);
  }
  if (worst > 32) ++far;
}
const mean = sum / (pixels * 3);
console.log(`mean channel difference ${mean.toFixed(2)} of 255; ${((100 * far) / pixels).toFixed(2)} % of pixels differ by more than 32`);
// Which of the two went wrong: a picture not drawn is mostly one colour.
function described(name, picture) {
  const counts = new Map();
  let level = 0;
  for (let i = 0; i < pixels; ++i) {
    const [r, g, b] = picture.rgb.subarray(i * 3, i * 3 + 3);
    level += (r + g + b) / 3;
    const key = (r << 16) | (g << 8) | b;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const [colour, most] = [...counts].reduce((x, y) => (y[1] > x[1] ? y : x));
  return `${name}: mean level ${(level / pixels).toFixed(1)}, ${((100 * most) / pixels).toFixed(1)} % of it ` +
    `#${colour.toString(16).padStart(6, '0')}`;
}
if (maxMean !== undefined && mean > Number(maxMean)) {
  console.log(described(fileA, a));
  console.log(described(fileB, b));
  console.log(`FAIL: above ${maxMean}`);
  process.exit(1);
}
