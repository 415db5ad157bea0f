// Screenshot of the browser build's canvas after N simulation frames without
// input (run undrawn, all but the last). node shot.mjs BUILD_WEB_DIR N OUT.png
import { writeFileSync } from 'node:fs';

import { openPage } from './browser.mjs';

const [buildDir, frames, out] = process.argv.slice(2);
const page = await openPage(buildDir, `?from=${frames}&frames=${frames}`);
try {
  await page.waitForFrame(Number(frames));
  writeFileSync(out, (await page.screenshot()).png);
} finally {
  await page.close();
}
