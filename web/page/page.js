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

// The session's figures, numbered as webSessionFigure numbers them
// (web/glue/session_exports.cpp).
const FIGURE = { frame: 0, frames: 1, differsAt: 2, tookOverAt: 3, checkedTo: 4, seeking: 5, following: 6, inputEvents: 7 };

// While the rope moves on its own (running, or a seek, which a replay at full
// speed is), the frame it has reached is shown this often rather than at
// every animation frame: each change of the page's words or bars costs the
// browser a layout, a paint and a composite (about 0.1 ms a write, measured
// in both engines), time the frame or the seek's slices then wait for.
const MOVING_SHOWN_EVERY_MS = 100;
