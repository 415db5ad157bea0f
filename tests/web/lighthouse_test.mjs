// Lighthouse (the version package-lock.json pins) on the page served here,
// with the project's Chromium: accessibility, best practices and SEO 100 in
// its desktop and its mobile preset, one run each. Its performance score
// depends on the machine's load: bench/web_first_frame.mjs and
// docs/performance.md measure that.
// node lighthouse_test.mjs BUILD_WEB OUT_DIR
import { strict as assert } from 'node:assert';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { serve } from '../../web/tools/serve.mjs';

const [buildDir, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const CLI = createRequire(import.meta.url).resolve('lighthouse/cli/index.js');
const SCALE = Number(process.env.STRANDIX_TIMEOUT_SCALE ?? 1);
const CATEGORIES = ['accessibility', 'best-practices', 'seo'];

test('Lighthouse: accessibility, best practices and SEO 100', async (t) => {
  const { server, url } = await serve(buildDir);
  t.after(() => new Promise((done) => server.close(done)));
  for (const preset of ['desktop', 'mobile']) {
    await t.test(preset, async () => {
      const report = path.join(outDir, `lighthouse-${preset}.json`);
      await promisify(execFile)(process.execPath, [CLI, url,
        ...(preset === 'desktop' ? ['--preset=desktop'] : []),
        `--only-categories=${CATEGORIES.join(',')}`,
        '--chrome-path=' + (process.env.CHROMIUM ?? '/usr/bin/chromium'),
        '--chrome-flags=--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader',
        '--output=json', `--output-path=${report}`, '--quiet',
      ], { timeout: 120000 * SCALE });
      const { categories, audits } = JSON.parse(readFileSync(report, 'utf8'));
      for (const name of CATEGORIES) {
        const failing = Object.values(audits)
          .filter((a) => categories[name].auditRefs.some((r) => r.id === a.id && r.weight > 0) && a.score !== null && a.score < 1)
          .map((a) => `${a.id}: ${a.title}`);
        assert.equal(categories[name].score, 1, `${preset} ${name}: ${failing.join('; ')}`);
      }
    });
  }
});
