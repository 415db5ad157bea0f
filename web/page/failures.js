'use strict';
// Every failure said in words, in place of the picture: strandixFail, and the
// program stopping while it runs (an error, a rejected promise, an abort, a
// lost WebGL context).

// Stops the program and says why on the page, in place of the picture.
function strandixFail(message) {
  // The first reason is the one said; what follows from it is not news.
  if (pageState.failed) return;
  console.error(message);
  pageState.failed = true;
  pageState.running = false;
  canvas.classList.remove('running');
  // The program hides the cursor through GLUT, on the canvas's own style.
  canvas.style.removeProperty('cursor');
  statusBox.classList.add('failed');
  statusText.textContent = message;
  progress.hidden = true;
  statusBox.hidden = false;
  // Nothing more runs: no display pass, no simulation frame.
  if (Module.calledRun) Module._webHoldAtFrame(0, 0);
}

const STOPPED = 'Strandix stopped unexpectedly. Reload the page to start it again; ' +
  "the browser's console has the details.";
window.addEventListener('error', (e) => {
  if (!pageState.failed) console.error('Strandix stopped:', e.error ?? e.message);
  strandixFail(STOPPED);
});
window.addEventListener('unhandledrejection', (e) => {
  if (!pageState.failed) console.error('Strandix stopped:', e.reason);
  strandixFail(STOPPED);
});
canvas.addEventListener('webglcontextlost', () => strandixFail(
  'The browser took the picture away (its WebGL context was lost). Reload the page to start again.'));
