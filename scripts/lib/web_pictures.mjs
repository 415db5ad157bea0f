// The README's pictures of the page, taken from the browser build as a
// visitor sees it: docs/web.png, a desktop window (1280 x 800) with the
// overlay on and a paused session just shared; docs/web-phone.png, a
// landscape phone (844 x 390 CSS pixels, three device pixels to one).
// node scripts/lib/web_pictures.mjs BUILD_WEB_DIR OUT_DIR (scripts/web-pictures)
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { DESKTOP, openPage } from '../../tests/web/browser.mjs';

const [buildDir, outDir] = process.argv.slice(2);
const FRAME = 300;
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The page after FRAME frames, then as `prepare` sets it up. Headless, the
// browser reports no hovering pointer; a desktop has one (the keys' hint
// shows only then).
async function take(viewport, file, prepare) {
  const page = await openPage(buildDir, '', { viewport });
  try {
    if (!viewport.hasTouch)
      await (await page.tab.createCDPSession()).send('Emulation.setEmulatedMedia', {
        features: [{ name: 'hover', value: 'hover' }, { name: 'pointer', value: 'fine' },
          { name: 'any-hover', value: 'hover' }, { name: 'any-pointer', value: 'fine' }],
      });
    await page.waitFor(`Module._webFrameCount() >= ${FRAME}`);
    await prepare(page);
    await page.animationFrames(30);
    writeFileSync(join(outDir, file), Buffer.from(await page.tab.screenshot({ type: 'png' })));
  } finally {
    await page.close();
  }
}

// Shared while paused (both links), then running again: the overlay's
// figures are those of running frames.
await take(DESKTOP, 'web.png', async (page) => {
  await page.eval('Module._webSetPaused(1)');
  await page.eval(`document.getElementById('session-overlay-button').click()`);
  await page.eval(`document.getElementById('session-share').click()`);
  await page.waitFor(`document.getElementById('session-moment-link') !== null`);
  await page.eval('Module._webSetPaused(0)');
  await page.animationFrames(60);
});
await take(PHONE, 'web-phone.png', async () => {});
