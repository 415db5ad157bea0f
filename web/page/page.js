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
