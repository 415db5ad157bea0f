'use strict';
// The page's controls over the running program: run/pause, one frame forward
// while paused, restart, share, and the overlay; buttons below the picture
// and keys on the page (the desktop program keeps no keyboard input). The
// program's session (session.cpp) does the work: this file draws the buttons
// and asks it.

(() => {
  const KEYS_HELP = 'Keys: Space run/pause, → or . one frame, R restart, S share, O overlay.';

  function button(label, title, keys, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.title = `${title} (${keys})`;
    b.setAttribute('aria-keyshortcuts', keys);
    b.addEventListener('click', () => action());
    return b;
  }

  function whenProgramRuns(start) {
    if (typeof Module === 'undefined') return;
    if (Module.calledRun) {
      start();
      return;
    }
    // After main has run, as the page's own postRun sees it.
    const before = Module.postRun;
    Module.postRun = () => {
      if (typeof before === 'function') before();
      start();
    };
  }

  function setUp() {
    const view = document.getElementById('view');
    const canvas = document.getElementById('canvas');
    const bar = document.createElement('div');
    bar.id = 'session-controls';
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', 'Session');
    const note = document.createElement('p');
    note.id = 'session-note';
    note.setAttribute('role', 'status');
    const help = document.createElement('p');
    help.id = 'session-keys';
    help.textContent = KEYS_HELP;
    view.after(bar, note, help);

    const overlay = sessionOverlay.start(view);
    const pauseButton = button('Pause', 'Pause or run the rope', 'Space', () => setPaused(!Module._webPaused()));
    const stepButton = button('Step', 'One frame forward, while paused', 'ArrowRight', () => Module._webStep());
    const restartButton = button('Restart', 'Back to the start, as at load', 'R', restart);
    const shareButton = button('Share', 'A link that replays this session', 'S', () => sessionSharing.share(note));
    const overlayButton = button('Overlay', 'Show or hide the figures', 'O', () => overlay.toggle());
    bar.append(pauseButton, stepButton, restartButton, shareButton, overlayButton);

    function setPaused(on) {
      Module._webSetPaused(on ? 1 : 0);
      showState();
    }
    function showState() {
      const paused = Module._webPaused() === 1;
      pauseButton.textContent = paused ? 'Run' : 'Pause';
      pauseButton.setAttribute('aria-pressed', String(paused));
      stepButton.disabled = !paused;
      overlayButton.setAttribute('aria-pressed', String(overlay.shown()));
    }
    function restart() {
      Module._webRestart();
      note.textContent = 'Back at the start; recording from here.';
    }

    // A new backing store clears the picture: a paused page draws it again.
    new ResizeObserver(() => Module._webRedraw()).observe(canvas);

    const keys = {
      ' ': () => setPaused(!Module._webPaused()),
      k: () => setPaused(!Module._webPaused()),
      arrowright: () => Module._webStep(),
      '.': () => Module._webStep(),
      r: restart,
      s: () => sessionSharing.share(note),
      o: () => overlay.toggle(),
    };
    document.addEventListener('keydown', (e) => {
      if (e.ctrlKey || e.metaKey || e.altKey || e.repeat && e.key !== 'ArrowRight' && e.key !== '.') return;
      if (e.target.closest?.('input, textarea, select, [contenteditable]')) return;
      // A focused button takes Space and Enter itself.
      if ((e.key === ' ' || e.key === 'Enter') && e.target.closest?.('button')) return;
      const action = keys[e.key.toLowerCase()];
      if (!action) return;
      e.preventDefault();
      action();
      showState();
    });
    bar.addEventListener('click', showState);
    showState();
    sessionSharing.openLinkIfAny(view, note, setPaused);
  }

  whenProgramRuns(setUp);
})();
