// Frames per second of the browser build in a headless browser (software
// WebGL; STRANDIX_BROWSER picks the engine), from frame 1 to frame N without
// input, timed inside the page; and the time from the start of a fresh load
// (a new profile, nothing cached) to the first frame on the canvas.
// node web_fps.mjs BUILD_WEB_DIR N
import { openPage } from '../tests/web/browser.mjs';

const [buildDir, frames] = process.argv.slice(2);
// Watches from the page's first animation frame: the first frame has been
// drawn once the first simulation frame is done.
const watchFirstFrame = () => {
  const step = () => {
    if (window.Module?.calledRun && Module._webFrameCount() >= 1) window.firstFrameAt = performance.now();
    else requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
};
const page = await openPage(buildDir, `?frames=${frames}`, { beforeLoad: watchFirstFrame });
try {
  await page.waitFor('window.firstFrameAt !== undefined');
  const first = await page.eval('firstFrameAt');
  console.log(`first frame ${first.toFixed(0)} ms after the load began`);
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
