// The first frame's time: from the moment the page's load begins (its
// navigation) to the program's first frame, in Chromium and Firefox, each
// page folder given, ROUNDS fresh visits each (a new browser context: no
// cache, no offline copy). With --slowdown N, Chromium's processor is N times
// slower (Lighthouse's mobile preset uses 4); Firefox has no such setting and
// is skipped then. Prints the median and the range, and the machine's load.
// node web_first_frame.mjs [--rounds N] [--slowdown N] NAME=DIR...
import os from 'node:os';

import { launch } from '../tests/web/browser.mjs';
import { serve } from '../web/tools/serve.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at < 0 ? fallback : Number(args.splice(at, 2)[1]);
};
const rounds = option('--rounds', 5);
const slowdown = option('--slowdown', 1);
const pages = args.map((a) => a.split('='));

// Set before the page's own scripts: the time of the first animation frame
// at which the program has run a frame, from the navigation's start.
function watchFirstFrame() {
  const check = () => {
    if (typeof Module === 'object' && Module.calledRun && Module._webFrameCount() >= 1) {
      window.firstFrameMs = performance.now();
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores; ` +
  `${rounds} visits each${slowdown > 1 ? `, Chromium's processor ${slowdown}x slower` : ''}`);
for (const engine of slowdown > 1 ? ['chromium'] : ['chromium', 'firefox']) {
  const { browser, close } = await launch(engine);
  try {
    for (const [name, dir] of pages) {
      const { server, url } = await serve(dir);
      const times = [];
      try {
        for (let k = 0; k < rounds; ++k) {
          const context = await browser.createBrowserContext();
          try {
            const tab = await context.newPage();
            await tab.setViewport({ width: 1280, height: 800 });
            if (slowdown > 1) await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
            await tab.evaluateOnNewDocument(watchFirstFrame);
            await tab.goto(url, { waitUntil: 'load', timeout: 120000 });
            await tab.waitForFunction('window.firstFrameMs !== undefined', { timeout: 120000, polling: 100 });
            times.push(await tab.evaluate('window.firstFrameMs'));
          } finally {
            await context.close();
          }
        }
      } finally {
        server.close();
      }
      console.log(`${engine.padEnd(8)} ${name.padEnd(8)} first frame ${median(times).toFixed(0)} ms ` +
        `(${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)})`);
    }
  } finally {
    await close();
  }
}
console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the end`);
