// The page's controls on the screen: what is not wholly on the first screen,
// and the run/pause button with either word. Shared by the screen tests.

// The controls (and the shared links, once there) not wholly inside the
// viewport, each as its id and edges.
export function offScreen(page) {
  return page.eval(`(() => {
    const off = [];
    for (const e of document.querySelectorAll('#session-timeline button, #session-timeline select, ' +
        '#session-timeline-range, #session-controls button, #session-controls .file-button, ' +
        '#session-link, #session-moment-link')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight)
        off.push(\`\${e.id || e.className} \${[r.left, r.top, r.right, r.bottom].map(Math.round)}\`);
    }
    return off; })()`);
}

// The run/pause button paused and running: its word, its box, the room
// between the word and its edges, and where the speed menu sits.
export async function playButton(page) {
  const measure = () => page.eval(`(() => {
    const play = document.getElementById('session-play');
    const words = document.createRange();
    words.selectNodeContents(play);
    const b = play.getBoundingClientRect(), w = words.getBoundingClientRect();
    const s = document.getElementById('session-speed').getBoundingClientRect();
    return { word: play.textContent, width: b.width, height: b.height, room: Math.min(w.left - b.left, b.right - w.right),
             speed: [s.left, s.top] }; })()`);
  const shown = [];
  for (const paused of [1, 0]) {
    await page.eval(`Module._webSetPaused(${paused})`);
    await page.waitFor(`document.getElementById('session-play').textContent === ${paused ? '"Run"' : '"Pause"'}`);
    shown.push(await measure());
  }
  return shown;
}

// Checks both: the same box and speed menu for either word, room around
// the word, at least 44 CSS pixels each way.
export function checkPlayButton(assert, [run, pause]) {
  const text = JSON.stringify([run, pause]);
  assert.equal(run.width, pause.width, `Run and Pause differ: ${text}`);
  assert.deepEqual(run.speed, pause.speed, `the speed menu moves: ${text}`);
  assert.ok(Math.min(run.room, pause.room) >= 4, `the word touches the button's edges: ${text}`);
  assert.ok(run.width >= 44 && run.height >= 44, `the button is smaller than a finger: ${text}`);
}

// Shares the session and waits for the link.
export async function share(page) {
  await page.eval(`document.getElementById('session-share').click()`);
  await page.waitFor(`document.getElementById('session-link') !== null`);
}
