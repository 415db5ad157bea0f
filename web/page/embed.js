'use strict';
// The embed form's controls (embed.html): run/pause, a frame back and
// forward, the range over the session's frames, and "Open in Strandix", the
// full page at the same moment. A link (#r=..., with &t=N for a moment)
// opens paused at its moment, or at its start, ready to run: nothing asks,
// there is no session of the visitor's here to keep. Keys reach the form
// only while it has focus, as they reach any frame. The program's session
// (session.cpp) does the work, as on the full page.
(() => {
  const bar = document.getElementById('embed-bar');
  const openFull = document.getElementById('embed-open');

  function button(id, label, sign, keys, action) {
    const b = document.createElement('button');
    b.id = id;
    b.type = 'button';
    b.textContent = sign;
    b.setAttribute('aria-label', label);
    b.title = `${label} (${keys})`;
    b.setAttribute('aria-keyshortcuts', keys);
    b.addEventListener('click', action);
    return b;
  }

  // Opens a link's recording, or says why it does not replay.
  function open(hash) {
    if (!hash.startsWith('#r=')) return;
    const frames = sessionSharing.readHash(hash);
    if (frames < 0) {
      noticeBox.textContent = `This link does not replay: ${sessionSharing.problem()}. ` +
        (sessionFigure('frames') > 0 ? 'The session shown goes on.' : 'The rope starts as at load.');
      noticeBox.hidden = false;
      return;
    }
    noticeBox.hidden = true;
    Module._webOpenRead(0);
    if (Module._webReadMoment() < 0) Module._webSetPaused(1);
  }

  // The full page at the frame shown, with the session that led there;
  // written as the visitor reaches for the link.
  function aimOpenFull() {
    openFull.href = `${new URL('./', location.href).href}#${sessionSharing.fragments().moment}`;
  }

  function setUp() {
    const playPause = () => Module._webRunOrPause();
    const back = () => Module._webStepBack();
    const forward = () => Module._webStep();
    const backButton = button('embed-back', 'One frame back', '◀', 'ArrowLeft', back);
    const play = button('embed-play', 'Run or pause', 'Pause', 'Space', playPause);
    const forwardButton = button('embed-forward', 'One frame forward', '▶', 'ArrowRight', forward);
    const range = document.createElement('input');
    range.type = 'range';
    range.id = 'embed-range';
    range.min = '0';
    range.step = '1';
    range.setAttribute('aria-label', 'Timeline');
    let dragging = false;
    range.addEventListener('pointerdown', () => (dragging = true));
    range.addEventListener('pointerup', () => (dragging = false));
    range.addEventListener('change', () => (dragging = false));
    range.addEventListener('input', () => Module._webSeek(Number(range.value)));
    const where = document.createElement('span');
    where.id = 'embed-where';
    bar.prepend(backButton, play, forwardButton, range, where);
    for (const event of ['pointerenter', 'focus', 'click']) openFull.addEventListener(event, aimOpenFull);

    // A new backing store clears the picture: a paused form draws it again.
    new ResizeObserver(() => Module._webRedraw()).observe(canvas);

    open(location.hash);
    window.addEventListener('hashchange', () => open(location.hash));

    const keys = { ' ': playPause, k: playPause, arrowleft: back, ',': back, arrowright: forward, '.': forward };
    const repeating = new Set(['arrowleft', 'arrowright', ',', '.']);
    document.addEventListener('keydown', (e) => {
      const key = e.key.toLowerCase();
      if (e.ctrlKey || e.metaKey || e.altKey || (e.repeat && !repeating.has(key))) return;
      // A focused button or link takes Space and Enter itself.
      if ((e.key === ' ' || e.key === 'Enter') && e.target.closest?.('button, a')) return;
      const action = keys[key];
      if (!action) return;
      e.preventDefault();
      action();
    });

    // The session read once per animation frame, shown as the full page's
    // timeline shows it: the place every MOVING_SHOWN_EVERY_MS while the
    // rope moves, the button when it changes.
    let shownPlace = '';
    let shownRunning = null;
    let shownAt = -Infinity;
    let wasMoving = false;
    function show(now) {
      const { frame, frames, running, seeking } = readSession();
      const moving = running === 1 || seeking === 1;
      const due = !moving || !wasMoving || now - shownAt >= MOVING_SHOWN_EVERY_MS;
      wasMoving = moving;
      const place = `frame ${frame} of ${frames}`;
      if (place !== shownPlace && (due || dragging)) {
        shownAt = now;
        shownPlace = place;
        range.max = String(Math.max(frames, frame));
        if (!dragging) range.value = String(frame);
        range.setAttribute('aria-valuetext', place);
        where.textContent = place;
      }
      if ((running === 1) !== shownRunning) {
        shownRunning = running === 1;
        play.textContent = shownRunning ? 'Pause' : 'Run';
        play.setAttribute('aria-label', play.textContent);
        play.setAttribute('aria-pressed', String(shownRunning));
      }
      requestAnimationFrame(show);
    }
    requestAnimationFrame(show);
  }

  if (Module.calledRun) setUp();
  else {
    const before = Module.postRun;
    Module.postRun = () => {
      before();
      setUp();
    };
  }
})();
