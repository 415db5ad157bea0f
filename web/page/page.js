'use strict';
// What the page's scripts share, loaded first: the elements they work on and
// the page's state. Each script after it is about one thing (index.html
// lists them in order).
const canvas = document.getElementById('canvas');
const statusBox = document.getElementById('status');
const statusText = document.getElementById('status-text');
const progress = document.getElementById('progress');
// What the page says beside the picture while the program runs (a file that
// did not arrive whole, when the program can do without it).
const noticeBox = document.getElementById('notice');

// running: the program's main has returned and frames run.
// failed: strandixFail has said why the program cannot run; nothing runs.
const pageState = { running: false, failed: false };

// The session's figures by name (SESSION_FIGURE, written by the build from
// session/session_interface.h into session_interface.js). A name it does not
// hold throws there; a code the program does not know comes back NaN, said
// here in words.
function sessionFigure(name) {
  const value = Module._webSessionFigure(SESSION_FIGURE[name]);
  if (Number.isNaN(value)) throw new Error(`The program has no session figure "${name}".`);
  return value;
}

// A string the program hands the page (a pointer to UTF-8 ending in 0).
function cString(pointer) {
  const heap = Module.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) end += 1;
  return new TextDecoder().decode(heap.subarray(pointer, end));
}

// Every figure at once, as the page reads them once per animation frame:
// { frame, frames, running, seeking, ... }.
function readSession() {
  const at = Module._webSessionRead() / Float64Array.BYTES_PER_ELEMENT;
  const values = Module.HEAPF64.subarray(at, at + SESSION_FIGURE_COUNT);
  const figures = {};
  for (const [name, code] of Object.entries(SESSION_FIGURE)) figures[name] = values[code];
  return figures;
}

// While the rope moves on its own (running, or a seek, which a replay at full
// speed is), what it has reached is shown this often rather than at every
// animation frame: each change of the page's words or bars costs the browser
// a layout, a paint and a composite (about 0.1 ms a write, measured in both
// engines), time the frame or the seek's slices then wait for. The page's one
// reader (session_controls.js) decides it for every part of the page.
const MOVING_SHOWN_EVERY_MS = 100;

// A time in seconds at the session's pace (FRAMES_PER_SECOND, written by
// the build from the session's interface): a link's length, the timeline's
// place.
function secondsOf(frames) {
  return (frames / FRAMES_PER_SECOND).toFixed(1);
}
