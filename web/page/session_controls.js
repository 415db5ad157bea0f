'use strict';
// The page's controls over the running program: the timeline (run/pause,
// steps both ways, start and end, speed, the clip's marks), restart, share,
// open a recording, save a picture of the frame, export the clip as a video,
// and the overlay; buttons below the picture and keys on the page (the
// desktop program keeps no keyboard input). The program's session
// (session.cpp) does the work: this file draws the buttons and asks it.

(() => {
  const KEYS_HELP = 'Keys: Space run/pause, ← or , one frame back, → or . one frame forward, ' +
    'Home start, End end, [ clip start, ] clip end, E export clip, R restart, S share, O overlay. ' +
    'Drop a recording on the page to open it. ' +
    'On the picture (Tab to it): Page Up and Page Down choose a node, the arrows pull it, Enter or Escape lets go; ' +
    'Shift and the arrows turn the view.';

  function button(id, label, title, keys, action) {
    const b = document.createElement('button');
    b.id = id;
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
    const timeline = sessionTimeline.start(view);

    const overlay = sessionOverlay.start(view);
    const restartButton = button('session-restart', 'Restart', 'Back to the start, as at load', 'R', restart);
    const shareButton = button('session-share', 'Share', 'A link that replays this session', 'S', () => sessionSharing.share());
    // Open: a recording from a file, either form.
    const open = document.createElement('label');
    open.className = 'file-button';
    open.textContent = 'Open';
    open.title = 'Open a recording (.strx or its text form); or drop it on the page';
    const file = document.createElement('input');
    file.type = 'file';
    file.id = 'session-file';
    file.accept = '.strx,.txt,application/octet-stream,text/plain';
    open.append(file);
    // Space opens the chooser in every browser, Enter not in all.
    file.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter') return;
      e.preventDefault();
      file.click();
    });
    file.addEventListener('change', () => {
      if (file.files.length > 0) sessionSharing.openFile(file.files[0]);
      file.value = '';
    });
    const pictureButton = document.createElement('button');
    pictureButton.id = 'session-picture';
    pictureButton.type = 'button';
    pictureButton.textContent = 'Save picture';
    pictureButton.title = 'The frame shown, as a PNG';
    pictureButton.addEventListener('click', savePicture);
    const exportButton = button('session-export', 'Export clip', 'The clip\'s frames as a video, 60 a second', 'E', exportClip);
    const overlayButton = button('session-overlay-button', 'Overlay', 'Show or hide the figures', 'O', () => overlay.toggle());
    bar.append(restartButton, shareButton, open, pictureButton, exportButton, overlayButton);

    function showState() {
      overlayButton.setAttribute('aria-pressed', String(overlay.shown()));
    }
    // Asked first when the session holds what the visitor did, unshared.
    function restart() {
      sessionSharing.discardAsking('Restart', () => {
        Module._webRestart();
        note.textContent = 'Back at the start; recording from here.';
      });
    }

    // The canvas's pixels of the frame shown. The drawing buffer is not kept
    // after the browser shows it, so the frame is drawn again in this task
    // and read before it ends (toBlob copies the pixels when called).
    function savePicture() {
      const frame = sessionFigure('frame');
      Module._webDrawShown();
      canvas.toBlob((blob) => {
        if (!blob) {
          note.textContent = 'This browser could not make a picture of the frame.';
          return;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = `strandix-frame-${frame}.png`;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      }, 'image/png');
    }

    // The export and its muxer load only when asked for: the first load
    // stays as small as it was.
    function exportClip() {
      import('./clip_export.mjs').then((m) => m.openExport()).catch((e) => {
        note.textContent = `The export could not start: ${e?.message ?? e}`;
      });
    }

    // A new backing store clears the picture: a paused page draws it again.
    new ResizeObserver(() => Module._webRedraw()).observe(canvas);

    const keys = {
      ' ': timeline.actions.playPause,
      k: timeline.actions.playPause,
      arrowleft: timeline.actions.back,
      ',': timeline.actions.back,
      arrowright: timeline.actions.forward,
      '.': timeline.actions.forward,
      home: timeline.actions.toStart,
      end: timeline.actions.toEnd,
      '[': timeline.actions.markStart,
      ']': timeline.actions.markEnd,
      r: restart,
      s: () => sessionSharing.share(),
      e: exportClip,
      o: () => overlay.toggle(),
    };
    const repeating = new Set(['arrowleft', 'arrowright', ',', '.']);
    document.addEventListener('keydown', (e) => {
      const key = e.key.toLowerCase();
      if (e.ctrlKey || e.metaKey || e.altKey || (e.repeat && !repeating.has(key))) return;
      if (sessionSharing.holding() || sessionFigure('exporting') === 1) return;
      // Fields the visitor types into keep their keys; the link (read only)
      // and the timeline's range do not.
      if (e.target.closest?.('input:not([readonly]):not([type=range]), textarea, select, [contenteditable]')) return;
      // A focused button takes Space and Enter itself.
      if ((e.key === ' ' || e.key === 'Enter') && e.target.closest?.('button')) return;
      const action = keys[key];
      if (!action) return;
      e.preventDefault();
      action();
      showState();
    });
    bar.addEventListener('click', showState);
    showState();
    pictureKeys.start(view);
    // A visitor whose system asks for less motion starts paused, and is told.
    if (matchMedia('(prefers-reduced-motion: reduce)').matches) {
      Module._webSetPaused(1);
      note.textContent = 'Paused at the start: this device asks for reduced motion. Run (Space) sets the rope going.';
    }
    sessionSharing.start(view, note, timeline);

    // The page's one read of the session, once per animation frame: each
    // part shows what it reads there, so the overlay's frame and the
    // timeline's are the same figure. While the rope moves, what moves is
    // shown when `due` (every MOVING_SHOWN_EVERY_MS, and as it starts).
    let shownAt = -Infinity;
    let wasMoving = false;
    function showSession(now) {
      const figures = readSession();
      const moving = figures.running === 1 || figures.seeking === 1;
      const due = !moving || !wasMoving || now - shownAt >= MOVING_SHOWN_EVERY_MS;
      if (due) shownAt = now;
      wasMoving = moving;
      timeline.show(figures, due, now);
      sessionSharing.show(figures, due);
      overlay.show(figures, due, now);
      requestAnimationFrame(showSession);
    }
    requestAnimationFrame(showSession);
  }

  whenProgramRuns(setUp);
})();
