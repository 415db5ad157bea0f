'use strict';
// The session's timeline under the picture: a range over every frame the
// session knows (a link's, a file's, the visitor's own), marks where a
// button was pressed, held or let go, a red mark where a replay departs
// from its recording, the clip's stretch as a band, and the buttons to move
// along it: start, one frame back, run/pause, one frame forward, end, the
// speed, and the clip's start and end marks. The program's
// session (session.cpp) does the work; this file draws it and asks.

const sessionTimeline = (() => {
  // The marks' resolution: parts of the track, one pixel column each.
  const MARK_PARTS = 400;
  // While the rope runs, the slider's place in words is renewed this seldom:
  // a screen reader says each change of a focused slider, and one every
  // tenth of a second is noise. Paused, stepped, sought or dragged, it
  // follows at once.
  const RUNNING_SAID_EVERY_MS = 10000;

  // A button shows a sign, and says what it does to a screen reader and in
  // its tip.
  function control(tag, id, label, keys, sign = label) {
    const element = document.createElement(tag);
    element.id = id;
    if (tag === 'button') {
      element.type = 'button';
      element.textContent = sign;
      element.setAttribute('aria-label', label);
      element.title = keys ? `${label} (${keys})` : label;
      if (keys) element.setAttribute('aria-keyshortcuts', keys);
    }
    return element;
  }

  function start(view) {
    const box = document.createElement('div');
    box.id = 'session-timeline';
    const label = document.createElement('label');
    label.htmlFor = 'session-timeline-range';
    label.textContent = 'Timeline';
    const track = document.createElement('div');
    track.className = 'timeline-track';
    const range = control('input', 'session-timeline-range');
    range.type = 'range';
    range.min = '0';
    range.step = '1';
    range.setAttribute('aria-keyshortcuts', 'Home End ArrowLeft ArrowRight');
    const marks = document.createElement('canvas');
    marks.className = 'timeline-marks';
    marks.width = MARK_PARTS;
    marks.height = 1;
    marks.setAttribute('aria-hidden', 'true');
    const departs = document.createElement('span');
    departs.className = 'timeline-departs';
    departs.hidden = true;
    // The clip's frames (the marks, else the default stretch).
    const clip = document.createElement('span');
    clip.className = 'timeline-clip';
    track.append(clip, marks, departs, range);

    const toStart = control('button', 'session-start', 'To the start', 'Home', '|◀');
    const back = control('button', 'session-back', 'One frame back', 'ArrowLeft', '◀');
    const play = control('button', 'session-play', 'Run or pause', 'Space', 'Pause');
    const forward = control('button', 'session-forward', 'One frame forward', 'ArrowRight', '▶');
    const toEnd = control('button', 'session-end', 'To the end', 'End', '▶|');
    const speed = control('select', 'session-speed');
    speed.setAttribute('aria-label', 'Speed');
    const markStart = control('button', 'session-mark-start', 'Clip starts here', '[', '[');
    const markEnd = control('button', 'session-mark-end', 'Clip ends here', ']', ']');
    for (const { quarters, label: text } of SESSION_SPEEDS) speed.add(new Option(text, String(quarters)));
    const where = document.createElement('span');
    where.className = 'timeline-where';
    const buttons = document.createElement('div');
    buttons.className = 'timeline-buttons';
    buttons.setAttribute('role', 'toolbar');
    buttons.setAttribute('aria-label', 'Timeline');
    buttons.append(toStart, back, play, forward, toEnd, speed);
    const head = document.createElement('div');
    head.className = 'timeline-head';
    // The marks beside the timeline's words, where the line has room.
    const clipMarks = document.createElement('div');
    clipMarks.className = 'timeline-clip-marks';
    clipMarks.setAttribute('role', 'group');
    clipMarks.setAttribute('aria-label', 'Clip');
    clipMarks.append(markStart, markEnd);
    head.append(label, where, clipMarks);
    box.append(head, track, buttons);
    view.after(box);

    const actions = {
      toStart: () => Module._webSeek(0),
      back: () => Module._webStepBack(),
      playPause: () => Module._webRunOrPause(),
      forward: () => Module._webStep(),
      toEnd: () => Module._webSeekToEnd(),
      markStart: () => Module._webMarkStart(),
      markEnd: () => Module._webMarkEnd(),
    };
    toStart.addEventListener('click', actions.toStart);
    back.addEventListener('click', actions.back);
    play.addEventListener('click', actions.playPause);
    forward.addEventListener('click', actions.forward);
    toEnd.addEventListener('click', actions.toEnd);
    markStart.addEventListener('click', actions.markStart);
    markEnd.addEventListener('click', actions.markEnd);
    speed.addEventListener('change', () => Module._webSetSpeed(Number(speed.value)));
    // Dragged, the range seeks as it goes; the page keeps its own pace.
    let dragging = false;
    range.addEventListener('pointerdown', () => (dragging = true));
    range.addEventListener('pointerup', () => (dragging = false));
    range.addEventListener('input', () => Module._webSeek(Number(range.value)));
    range.addEventListener('change', () => (dragging = false));

    let drawnMarks = '';
    function drawMarks(frames, events, differsAt) {
      const key = `${frames} ${events} ${differsAt}`;
      if (key === drawnMarks) return;
      drawnMarks = key;
      const context = marks.getContext('2d');
      context.clearRect(0, 0, MARK_PARTS, 1);
      const pointer = Module._webInputMarks(MARK_PARTS);
      const parts = Module.HEAPU8.subarray(pointer, pointer + MARK_PARTS);
      context.fillStyle = '#8fb8ff';
      for (let k = 0; k < MARK_PARTS; ++k) if (parts[k]) context.fillRect(k, 0, 1, 1);
      departs.hidden = differsAt < 0;
      if (differsAt >= 0) {
        departs.style.left = `${(100 * differsAt) / Math.max(1, frames)}%`;
        departs.title = `The replay departs from its recording at frame ${differsAt}`;
      }
    }

    // What the session's figures (readSession) say, shown: the place when
    // `due` (the page's one throttle for a moving rope) or while the range
    // is dragged; the button and the speed when they change.
    const whereText = document.createTextNode('');
    where.append(whereText);
    let shownPlace = '';
    let shownRunning = null;
    let shownSpeed = null;
    let shownClip = '';
    // The band over the range's run (inset as the marks are), and the marks
    // the buttons show pressed.
    function showClip({ clipStart, clipEnd, markStart: start, markEnd: end }, span) {
      const key = `${clipStart} ${clipEnd} ${start} ${end} ${span}`;
      if (key === shownClip) return;
      shownClip = key;
      const at = (frame) => Math.min(frame, span) / Math.max(1, span);
      const across = (Math.min(clipEnd, span) - Math.min(clipStart, span)) / Math.max(1, span);
      clip.style.left = `calc(8px + (100% - 16px) * ${at(clipStart)})`;
      clip.style.width = `calc((100% - 16px) * ${across})`;
      clip.title = `Clip: frames ${clipStart} to ${clipEnd}`;
      markStart.setAttribute('aria-pressed', String(start >= 0));
      markEnd.setAttribute('aria-pressed', String(end >= 0));
      markStart.title = start >= 0 ? `Clip starts here ([); starts at frame ${start}` : 'Clip starts here ([)';
      markEnd.title = end >= 0 ? `Clip ends here (]); ends at frame ${end}` : 'Clip ends here (])';
    }
    let lastMarks = -Infinity;
    let saidPlace = '';
    let saidAt = -Infinity;
    function show(figures, due, now) {
      const { frame, frames } = figures;
      const place = `frame ${frame} of ${frames}`;
      if (place !== shownPlace && (due || dragging)) {
        shownPlace = place;
        range.max = String(Math.max(frames, frame));
        if (!dragging) range.value = String(frame);
        whereText.data = place;
      }
      const words = `${shownPlace}, ${secondsOf(frame)} s`;
      const runs = figures.running === 1 && !dragging;
      if (words !== saidPlace && (!runs || now - saidAt >= RUNNING_SAID_EVERY_MS) && shownPlace === place) {
        saidPlace = words;
        saidAt = now;
        range.setAttribute('aria-valuetext', words);
      }
      const running = figures.running === 1;
      if (running !== shownRunning) {
        shownRunning = running;
        // The button says what it does; pressed while the rope runs.
        play.textContent = running ? 'Pause' : 'Run';
        play.setAttribute('aria-label', running ? 'Pause' : 'Run');
        play.setAttribute('aria-pressed', String(running));
      }
      if (due || dragging) showClip(figures, Math.max(frames, frame));
      if (figures.speed !== shownSpeed) {
        shownSpeed = figures.speed;
        speed.value = String(figures.speed);
      }
      // The marks of a growing track, twice a second at most.
      if (now - lastMarks > 500) {
        lastMarks = now;
        drawMarks(frames, figures.inputEvents, figures.differsAt);
      }
    }
    return { actions, element: box, show, dragging: () => dragging, redrawMarks: () => (lastMarks = -Infinity) };
  }

  return { start };
})();
