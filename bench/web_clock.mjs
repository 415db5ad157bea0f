// The page's clock in each engine: the steps performance.now() (and so
// emscripten_get_now, which times the page's frames) moves in, on the page
// as served and on a blank page served cross-origin isolated (engines give
// finer steps then).
// node bench/web_clock.mjs BUILD_WEB_DIR
import { createServer } from 'node:http';

import { ENGINES, startBrowser } from '../tests/web/browser.mjs';

const [buildDir = 'build-web'] = process.argv.slice(2);
// Calls to performance.now() in a row, and the distinct steps seen.
const MEASURE = `(() => {
  const steps = new Map();
  let last = performance.now();
  for (let i = 0; i < 2000000; ++i) {
    const now = performance.now();
    if (now !== last) {
      const step = Math.round((now - last) * 1e6) / 1e3;
      steps.set(step, (steps.get(step) ?? 0) + 1);
      last = now;
    }
  }
  const sorted = [...steps.entries()].sort((a, b) => b[1] - a[1]);
  return { isolated: self.crossOriginIsolated, smallest: Math.min(...steps.keys()), common: sorted.slice(0, 4) };
})()`;

const isolated = createServer((request, response) => {
  response.writeHead(200, {
    'Content-Type': 'text/html',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  response.end('<!doctype html><canvas id="canvas"></canvas>');
});
await new Promise((ok) => isolated.listen(0, '127.0.0.1', ok));
const isolatedUrl = `http://127.0.0.1:${isolated.address().port}/`;

try {
  for (const engine of ENGINES) {
    const browser = await startBrowser(buildDir, engine);
    try {
      for (const [what, path, ready] of [
        ['the page', '', true],
        ['a blank page, isolated', isolatedUrl, false],
      ]) {
        const page = await browser.open(path, { ready });
        const r = await page.eval(MEASURE);
        const common = r.common.map(([step, n]) => `${step} us x ${n}`).join(', ');
        console.log(
          `${engine}, ${what}: cross-origin isolated ${r.isolated}; smallest step ${r.smallest} us; ` +
            `most common: ${common}`,
        );
        await page.close();
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  isolated.close();
}
