'use strict';
// What the page's scripts share, loaded first: the elements they work on and
// the page's state. Each script after it is about one thing (index.html
// lists them in order).
const canvas = document.getElementById('canvas');
const statusBox = document.getElementById('status');
const statusText = document.getElementById('status-text');
const progress = document.getElementById('progress');

// running: the program's main has returned and frames run.
// failed: strandixFail has said why the program cannot run; nothing runs.
const pageState = { running: false, failed: false };
