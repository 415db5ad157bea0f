// Frames per second of the browser build in a headless browser (software
// WebGL; STRANDIX_BROWSER picks the engine), from frame 1 to frame N without
// input, timed inside the page.
// node web_fps.mjs BUILD_WEB_DIR N
import { openPage } from '../tests/web/browser.mjs';

const [buildDir, frames] = process.argv.slice(2);
const page = await openPage(buildDir, `?frames=${frames}`);
try {
  const fps = await page.eval(`new Promise((ok) => {
    let t0 = null, f0 = 0;
    const step = () => {
      const f = Module._webFrameCount();
      if (t0 === null && f >= 1) { t0 = performance.now(); f0 = f; }
      if (f >= ${Number(frames)}) ok((f - f0) / ((performance.now() - t0) / 1000));
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  })`);
  console.log(`browser: ${fps.toFixed(1)} frames per second`);
} finally {
  await page.close();
}
