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

// While a seek runs (a replay at full speed is one), the frame it has reached
// is shown this often rather than at every animation frame: each change of
// the page's words or bars costs the browser a layout, a paint and a
// composite, time that the seek's slices then wait for.
const SEEK_SHOWN_EVERY_MS = 100;
// Whether a script that shows a seek's progress should show it now: at the
// start of each seek, then every SEEK_SHOWN_EVERY_MS. `shown` is the
// script's own {seeking, at}.
function seekProgressDue(shown, seeking) {
  const now = performance.now();
  const due = !seeking || !shown.seeking || now - shown.at >= SEEK_SHOWN_EVERY_MS;
  shown.seeking = seeking;
  if (due) shown.at = now;
  return due;
}
