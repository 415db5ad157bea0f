// axe-core's rules on the page in the states a visitor meets, in one
// browser: the page as it starts (no link), with the overlay on and the
// picture's keys speaking, a link's dialog, a failure (no WebGL), and the
// embed form where the build has one. No violation in any of them.
// node axe_test.mjs BUILD_WEB
import { strict as assert } from 'node:assert';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';

import { startBrowser } from './browser.mjs';

const [buildDir] = process.argv.slice(2);
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Every violation as "rule: the elements", for a message that says what to mend.
async function violations(page) {
  await page.tab.addScriptTag({ path: AXE });
  const found = await page.eval('axe.run().then((r) => r.violations.map((v) => ' +
    '`${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`))');
  return found;
}

test('axe finds no violation', async (t) => {
  const browser = await startBrowser(buildDir);
  t.after(() => browser.close());
  const page = await browser.open('');
  await page.waitForFrame(30);
  let link = null;

  await t.test('the page as it starts, no link', async () => {
    assert.deepEqual(await violations(page), []);
  });

  await t.test('the overlay on, the picture\'s keys speaking', async () => {
    await page.tab.click('#session-overlay-button');
    await page.eval(`document.getElementById('canvas').focus()`);
    await page.tab.keyboard.press('PageDown');
    await page.waitFor(`!document.getElementById('session-overlay').hidden &&
      !document.getElementById('picture-keys').hidden`);
    assert.deepEqual(await violations(page), []);
    await page.tab.click('#session-share');
    await page.waitFor(`document.getElementById('session-link') !== null`);
    link = await page.eval(`document.getElementById('session-link').value`);
  });

  await t.test('a link\'s dialog', async () => {
    const linked = await browser.open(link);
    await linked.waitFor(`document.getElementById('session-choice') !== null`);
    assert.deepEqual(await violations(linked), []);
  });

  await t.test('a failure: no WebGL', async () => {
    const failed = await browser.open('', {
      ready: false,
      beforeLoad: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
      },
    });
    await failed.waitFor(`document.getElementById('status').classList.contains('failed')`);
    assert.deepEqual(await violations(failed), []);
  });

  // The embed form, once the build makes one.
  const embed = existsSync(path.join(buildDir, 'embed.html'));
  await t.test('the embed form', { skip: !embed && 'this build has no embed.html' }, async () => {
    const embedded = await browser.open('embed.html');
    assert.deepEqual(await violations(embedded), []);
  });
});
