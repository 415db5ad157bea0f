// A shared session replayed at full speed by the page against the native
// replay tool, side by side in one run: for each golden recording, the
// tool's wall time (strandix-replay, start to exit) and the page's time from
// the click on "Replay at full speed" to the outcome, in headless Chromium
// and Firefox, for one or more builds of the page. The page's time is taken
// in the page, from the click's event to the first animation frame that
// knows the outcome (the frame that shows it): the driver's own round trips
// (the click sent, the outcome polled; tens of milliseconds in Firefox) are
// not the page's. The tool's time is its best of three runs, taken before
// any browser starts; the page's is its median over the rounds. Prints each
// recording's times and their ratio, and per engine and build the median
// ratio over the recordings. Also the share of the
// page's time spent inside its animation-frame callbacks (where the replay
// runs): the rest is the page waiting for the browser's next frame.
//
// node web_replay.mjs [--rounds N] TOOL RECORDINGS_DIR NAME=BUILD_WEB_DIR ...
// Exits non-zero when a replay does not give the same rope.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';

import { ENGINES, WAIT_FRAMES, startBrowser } from '../tests/web/browser.mjs';
import { goldenLinks, note } from '../tests/web/session_links.mjs';

const args = process.argv.slice(2);
let rounds = 3;
const r = args.indexOf('--rounds');
if (r >= 0) rounds = Number(args.splice(r, 2)[1]);
const [tool, recordings, ...pages] = args;
const builds = pages.map((a) => a.split('='));
const engines = process.env.STRANDIX_BROWSER ? [process.env.STRANDIX_BROWSER] : ENGINES;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');

// The tool's wall time for a recording file, in seconds.
function nativeSeconds(file) {
  const began = process.hrtime.bigint();
  const run = spawnSync(tool, [file], { encoding: 'utf8', timeout: 120000 });
  const seconds = Number(process.hrtime.bigint() - began) / 1e9;
  if (run.status !== 0) throw new Error(`${tool} ${file}: ${run.stdout}${run.stderr}`);
  return seconds;
}

// The outcome, as this page or an older one (BEFORE) tells it.
// A replay run to its end, by the page's own names (session_interface.js);
// pages before them (BEFORE=COMMIT) are asked as they were.
const OUTCOME = `(typeof SESSION_OUTCOME === 'object'
  ? [SESSION_OUTCOME.same, SESSION_OUTCOME.differs].includes(sessionFigure('outcome')) && !sessionFigure('seeking')
  : typeof Module._webSessionOutcome === 'function'
    ? Module._webSessionOutcome() >= 2 && !Module._webSessionFigure(5) : Module._webReplayState() >= 2)`;

// Time inside animation-frame callbacks, from the page's first script on;
// and the replay's time in the page, from the click to the first animation
// frame that knows the outcome.
const TIME_CALLBACKS = `(${(reached) => {
  const timing = (window.strandixCallbackTime = { ms: 0 });
  window.addEventListener(
    'click',
    () => {
      const replay = (window.strandixReplayTime = { clicked: performance.now(), known: null });
      const watch = () => {
        if (reached()) replay.known = performance.now();
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    },
    { capture: true, once: true },
  );
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) =>
    raf((t) => {
      const t0 = performance.now();
      try {
        f(t);
      } finally {
        timing.ms += performance.now() - t0;
      }
    });
}})(() => ${OUTCOME})`;

// Each recording's link in format version 1 (no rope named), which pages
// older than the rope's digest read too: the tool writes that form for a
// recording whose text names no rope.
const scratch = mkdtempSync(path.join(tmpdir(), 'strandix-replay-bench-'));
const golden = goldenLinks(tool, recordings).map((g) => {
  const text = execFileSync(tool, ['--text', `${recordings}/${g.name}.strx`], { encoding: 'utf8' })
    .replace(/^strandix recording \d+$/m, 'strandix recording 1')
    .replace(/^rope .*\n/m, '');
  const file = path.join(scratch, `${g.name}.txt`);
  writeFileSync(file, text);
  return { ...g, fragment: execFileSync(tool, ['--link', file], { encoding: 'utf8' }).trim() };
});
console.log(`load average at the start: ${load()}; ${rounds} rounds`);
const native = new Map(
  golden.map((g) => [g.name, Math.min(...[0, 1, 2].map(() => nativeSeconds(`${recordings}/${g.name}.strx`)))]),
);
console.log(`load average after the tool's runs: ${load()}`);
let failed = false;
for (const engine of engines) {
  for (const [name, dir] of builds) {
    const session = await startBrowser(dir, engine);
    const times = new Map(golden.map((g) => [g.name, { page: [], busy: [] }]));
    try {
      for (let round = 0; round < rounds; ++round) {
        for (const g of golden) {
          const t = times.get(g.name);
          const before = await replayLinkTimed(session, g);
          t.page.push(before.seconds);
          t.busy.push(before.busy);
          if (!/the same rope/.test(before.note)) {
            console.log(`${engine} ${name} ${g.name}: ${before.note}`);
            failed = true;
          }
        }
      }
    } finally {
      await session.close();
    }
    const ratios = [];
    for (const g of golden) {
      const t = times.get(g.name);
      const ratio = median(t.page) / native.get(g.name);
      ratios.push(ratio);
      console.log(
        `${engine} ${name} ${g.name}: native ${native.get(g.name).toFixed(3)} s, page ${median(t.page).toFixed(3)} s ` +
          `(${(100 * median(t.busy)).toFixed(0)} % in frame callbacks), ${ratio.toFixed(2)}x`,
      );
    }
    console.log(
      `${engine} ${name}: median ${median(ratios).toFixed(2)}x native over ${golden.length} recordings, ` +
        `at most ${Math.max(...ratios).toFixed(2)}x; load average ${load()}`,
    );
  }
}
console.log(`load average at the end: ${load()}`);
process.exit(failed ? 1 : 0);

// The page's replay of a link, timed as the session tests time it (from the
// click to the outcome): {seconds, busy (the share of them inside frame
// callbacks), note}.
async function replayLinkTimed(session, g) {
  const page = await session.open(`#${g.fragment}`, { beforeLoad: TIME_CALLBACKS });
  try {
    await page.waitFor(`document.querySelector('#session-choice button')`);
    // Half a second at 60 frames a second, as a visitor reads the choice:
    // the page's first picture (its shaders built, then checked) comes
    // before the click, not inside the replay timed.
    await page.animationFrames(30);
    await page.eval('window.strandixCallbackTime.ms = 0');
    await page.tab.click('#session-choice button');
    await page.waitFor('window.strandixReplayTime?.known != null', { frames: g.frames + WAIT_FRAMES });
    const seconds = await page.eval('(strandixReplayTime.known - strandixReplayTime.clicked) / 1000');
    // The page writes the outcome in its next animation frame: seen once
    // read empty right after the state changed.
    await page.waitFor(`${note()} !== ''`);
    const ms = await page.eval('window.strandixCallbackTime.ms');
    return { seconds, busy: ms / 1000 / seconds, note: await page.eval(note()) };
  } finally {
    await page.close();
  }
}
