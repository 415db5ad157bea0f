// What the session tests share: the golden recordings as links, the native
// replay tool's verdict, and driving a page through a link's replay.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { WAIT_FRAMES } from './browser.mjs';

// Each golden recording: {name, fragment, frames, rope, lastHash}, read through
// the native tool (its text form), so that the page and the tool are checked
// against each other and not against a reader written here.
export function goldenLinks(tool, dir) {
  return readdirSync(dir)
    .filter((f) => f.endsWith('.strx'))
    .sort()
    .map((f) => {
      const file = path.join(dir, f);
      const text = execFileSync(tool, ['--text', file], { encoding: 'utf8' });
      const hashes = [...text.matchAll(/^hash (\d+) 0x([0-9a-f]{16})$/gm)];
      return {
        name: f.replace(/\.strx$/, ''),
        fragment: 'r=' + readFileSync(file).toString('base64url'),
        frames: Number(text.match(/^frames (\d+)$/m)[1]),
        rope: Number.parseInt(text.match(/^rope 0x([0-9a-f]{8})$/m)[1], 16),
        hashes: hashes.map((m) => ({ frame: Number(m[1]), hash: m[2] })),
        lastHash: hashes.at(-1)[2],
      };
    });
}

// The native tool on a link: {status, last} (its last line).
export function replayNatively(tool, link) {
  const run = spawnSync(tool, [link], { encoding: 'utf8', timeout: 120000 });
  const lines = (run.stdout + run.stderr).trim().split('\n');
  return { status: run.status, last: lines.at(-1) };
}

export const note = () => `document.getElementById('session-note').textContent`;

// Opens `fragment` in `browser` (startBrowser's), picks the replay's pace,
// and waits for its outcome: {page, note, seconds}. The wait is bounded by
// the recording's frames, at least one a page frame (paced) and far more at
// full speed.
export async function replayLink(browser, fragment, frames, { paced = false } = {}) {
  const page = await browser.open(`#${fragment}`);
  await page.waitFor(`document.querySelector('#session-choice button')`);
  const began = Date.now();
  await page.tab.click(paced ? '#session-choice button + button' : '#session-choice button');
  await page.waitFor(`[SESSION_OUTCOME.same, SESSION_OUTCOME.differs, SESSION_OUTCOME.tookOver].includes(sessionFigure('outcome')) && !sessionFigure('seeking') &&
    /^(Replayed|Differs|The recording)/.test(${note()})`,
    { frames: frames + WAIT_FRAMES });
  const seconds = (Date.now() - began) / 1000;
  return { page, note: await page.eval(note()), seconds };
}
