'use strict';
// Sharing a session as a link (to its start, or to the frame shown), and
// opening a session from a link or a file. The link's fragment, "#r=" and
// the recording in base64url, with "&t=" and a frame for a moment, is
// written and read by the program's one recording reader (replay/),
// compiled in; so are files, in either form.

const sessionSharing = (() => {
  // Longer links are offered as a file instead: some places a link is pasted
  // into cut it short past a few thousand characters, and none takes megabytes.
  const LONGEST_LINK = 16384;
  const FRAMES_PER_SECOND = 60;
  // SessionOutcome (session.h).
  const OUTCOME = { own: 0, replaying: 1, same: 2, differs: 3, tookOver: 4 };

  // Whether the replay's progress should be shown now: at the start of each
  // seek, then every MOVING_SHOWN_EVERY_MS. `shown` is {seeking, at}.
  function seekProgressDue(shown, seeking) {
    const now = performance.now();
    const due = !seeking || !shown.seeking || now - shown.at >= MOVING_SHOWN_EVERY_MS;
    shown.seeking = seeking;
    if (due) shown.at = now;
    return due;
  }

  let dialog = null;
  // The frames of the recording opened last, for the outcome's sentence.
  let openedFrames = 0;
  // A recording was opened: its outcome is said even if the last one was
  // the same.
  let sayOpened = false;
  let view = null;
  let note = null;

  function cString(pointer) {
    const heap = Module.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) end += 1;
    return new TextDecoder().decode(heap.subarray(pointer, end));
  }

  function seconds(frames) {
    return (frames / FRAMES_PER_SECOND).toFixed(1);
  }

  function linkField(id, label, address) {
    const field = document.createElement('input');
    field.id = id;
    field.readOnly = true;
    field.value = address;
    field.setAttribute('aria-label', label);
    return field;
  }

  async function share() {
    const fragment = cString(Module._webShare());
    const moment = cString(Module._webShareMoment());
    const frames = Module._webSessionFigure(FIGURE.frames);
    const frame = Module._webSessionFigure(FIGURE.frame);
    const here = `${location.origin}${location.pathname}${location.search}#`;
    const address = here + fragment;
    const full = Module._webRecordingFull() ? ' (the recording stopped there: it was full)' : '';
    note.replaceChildren();
    if (address.length > LONGEST_LINK) {
      const bytes = Module.HEAPU8.slice(Module._webSharedBytes(), Module._webSharedBytes() + Module._webSharedSize());
      const file = document.createElement('a');
      file.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      file.download = 'strandix-session.strx';
      file.textContent = 'Save it as a file';
      note.append(`This session of ${frames} frames${full} makes a link of ${address.length} characters, ` +
        `longer than the ${LONGEST_LINK} a link is kept to. `, file,
        ', open it here with Open (or drop it on the page), and replay it with strandix-replay.');
      return;
    }
    const field = linkField('session-link', 'Link to this session', address);
    const said = document.createElement('span');
    const about = `${frames} frames (${seconds(frames)} s)${full}, ${address.length} characters. `;
    said.textContent = `Copy this link: ${about}`;
    note.append(said, field);
    // Paused on a frame: a link that opens there, too.
    if (Module._webPaused() === 1 && frame > 0) {
      const momentSaid = document.createElement('span');
      momentSaid.textContent = `Or the link to frame ${frame}, which opens paused there:`;
      note.append(momentSaid, linkField('session-moment-link', `Link to frame ${frame}`, here + moment));
    }
    // Selected to copy by hand; the page's keys still work there (read only).
    field.focus();
    field.select();
    try {
      await navigator.clipboard.writeText(address);
      said.textContent = `Link copied: ${about}`;
    } catch {
      // No permission (or no clipboard): the link is there to copy by hand.
    }
  }

  // The fragment (ASCII) into the program's link buffer, read there: the
  // recording's frames, or -1.
  function readLink(fragment) {
    const length = fragment.length;
    const pointer = Module._webLinkBuffer(length);
    const heap = Module.HEAPU8;
    for (let i = 0; i < length; ++i) heap[pointer + i] = fragment.charCodeAt(i) & 0xff;
    return Module._webReadLink();
  }

  // True while a dialog holds the page: no keys, no frames, no input.
  function holding() {
    return dialog !== null;
  }

  function closeDialog() {
    dialog?.remove();
    dialog = null;
    for (const id of ['session-controls', 'session-timeline']) {
      document.getElementById(id)?.removeAttribute('inert');
    }
  }

  // What was read (a link's or a file's recording) is offered: at full
  // speed or at the recorded pace, or, for a link to a moment, opened
  // there. The visitor's own input is never replaced without asking.
  function offer(frames, source) {
    openedFrames = frames;
    const moment = Module._webReadMoment();
    const own = Module._webSessionFigure(FIGURE.inputEvents) > 0 &&
      Module._webSessionOutcome() !== OUTCOME.replaying;
    if (moment >= 0 && !own) {
      Module._webOpenRead(0);
      sayOpened = true;
      const at = Math.min(moment, frames);
      note.textContent = moment > frames
        ? `Frame ${moment} is past the recording's end: its last frame, ${frames}, is shown.`
        : `Paused at frame ${at} of ${frames}. Run it, or take the rope at any frame.`;
      return;
    }
    closeDialog();
    const wasPaused = Module._webPaused() === 1;
    Module._webSetPaused(1);
    dialog = document.createElement('div');
    dialog.id = 'session-choice';
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-label', 'Replay the linked session');
    const text = document.createElement('p');
    text.textContent = moment >= 0
      ? `This ${source} opens a session of ${frames} frames at frame ${Math.min(moment, frames)}.`
      : `This ${source} replays a session of ${frames} frames (${seconds(frames)} s at ` +
        `${FRAMES_PER_SECOND} a second) from the start.`;
    dialog.append(text);
    if (own) {
      const warn = document.createElement('p');
      warn.textContent = `It replaces your session of ${Module._webSessionFigure(FIGURE.frames)} frames: ` +
        'share it first to keep it.';
      dialog.append(warn);
    }
    const choices = moment >= 0
      ? [['Open it there', () => Module._webOpenRead(0)]]
      : [['Replay at full speed', () => Module._webOpenRead(1)],
        ['Replay at the recorded pace', () => Module._webOpenRead(0)]];
    for (const [label, act] of choices) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', () => {
        closeDialog();
        act();
        sayOpened = true;
        note.textContent = moment >= 0 ? `Paused at frame ${Module._webSessionFigure(FIGURE.frame)}.` : '';
      });
      dialog.append(b);
    }
    if (own) {
      const keep = document.createElement('button');
      keep.type = 'button';
      keep.textContent = 'Keep my session';
      keep.addEventListener('click', () => {
        closeDialog();
        Module._webSetPaused(wasPaused ? 1 : 0);
      });
      dialog.append(keep);
    }
    for (const id of ['session-controls', 'session-timeline']) {
      document.getElementById(id)?.setAttribute('inert', '');
    }
    view.append(dialog);
    dialog.querySelector('button').focus();
    // Once the choice is on the screen, the simulation's code is warmed for
    // the replay.
    requestAnimationFrame(() => setTimeout(() => Module._webWarmUp()));
  }

  function openLink(hash) {
    if (!hash.startsWith('#r=')) return;
    // Past the longest the reader takes, one character more says "too long".
    let text = hash.slice(1);
    try {
      // A pasted link's spaces arrive escaped.
      text = decodeURIComponent(text);
    } catch {
      // Not an escaped text: the reader says what is wrong with it.
    }
    const fragment = text.slice(0, 1 + Module._webLinkLongest());
    const frames = readLink(fragment);
    if (frames < 0) {
      note.textContent = `This link does not replay: ${cString(Module._webReadProblem())}. ` +
        (Module._webSessionFigure(FIGURE.frames) > 0 ? 'Your session goes on.' : 'The rope starts as at load.');
      return;
    }
    offer(frames, 'link');
  }

  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      note.textContent = `The file ${file.name} could not be read.`;
      return;
    }
    // Past the largest recording, one byte more says "too large".
    const pointer = Module._webFileBuffer(bytes.length);
    Module.HEAPU8.set(bytes.subarray(0, Math.min(bytes.length, Module._webRecordingLargest() + 1)), pointer);
    const frames = Module._webReadFile();
    if (frames < 0) {
      note.textContent = `This file does not replay: ${cString(Module._webReadProblem())}. ` +
        'Your session goes on.';
      return;
    }
    offer(frames, 'file');
  }

  // What the session shows, said when it changes: a replay's progress over
  // the picture, then its outcome.
  function watch() {
    const box = document.createElement('div');
    box.id = 'session-replay';
    box.hidden = true;
    const said = document.createElement('span');
    const bar = document.createElement('progress');
    const faster = document.createElement('button');
    faster.type = 'button';
    faster.textContent = 'Finish at full speed';
    faster.addEventListener('click', () => Module._webFinishAtFullSpeed());
    box.append(said, bar, faster);
    view.append(box);
    let last = -1;
    const shown = { seeking: false, at: 0 };
    const tick = () => {
      const seeking = Module._webSessionFigure(FIGURE.seeking) === 1;
      if (!seekProgressDue(shown, seeking)) {
        requestAnimationFrame(tick);
        return;
      }
      const outcome = Module._webSessionOutcome();
      const following = Module._webSessionFigure(FIGURE.following) === 1;
      const frames = Module._webSessionFigure(FIGURE.frames);
      const frame = Module._webSessionFigure(FIGURE.frame);
      const replaying = outcome === OUTCOME.replaying || outcome === OUTCOME.differs;
      // A replay running on to its end (at full speed, or at its pace).
      box.hidden = !(replaying && following && (seeking || Module._webPaused() !== 1));
      if (!box.hidden) {
        bar.max = Math.max(1, frames);
        bar.value = frame;
        said.textContent = `Replaying… frame ${frame} of ${frames}`;
        faster.hidden = seeking;
      }
      // Said when it changes, and once for each recording opened.
      if (!seeking) {
        if (last >= 0 && (outcome !== last || sayOpened) && sayOutcome(outcome, following)) sayOpened = false;
        last = outcome;
      }
      requestAnimationFrame(tick);
    };
    tick();
  }

  // Says what the session came to; false when there is nothing to say yet.
  function sayOutcome(outcome, following) {
    const checked = Module._webSessionFigure(FIGURE.checkedTo);
    if (outcome === OUTCOME.same) {
      note.textContent = `Replayed ${openedFrames} frames: the same rope. It is yours now.`;
    } else if (outcome === OUTCOME.differs) {
      note.textContent = `${cString(Module._webDiffersSentence())} ` +
        (following ? 'Replaying on.' : 'The rope is yours now.');
    } else if (outcome === OUTCOME.tookOver) {
      note.textContent = `You took the rope at frame ${Module._webSessionFigure(FIGURE.tookOverAt)}` +
        (checked > 0 ? `, the same rope as recorded up to frame ${checked}.` : '.') +
        ' Share gives the recording up to there and what you do now.';
    } else {
      return false;
    }
    return true;
  }

  function start(viewElement, noteElement, timeline) {
    view = viewElement;
    note = noteElement;
    watch();
    openLink(location.hash);
    // A link put into the address bar of the open page.
    window.addEventListener('hashchange', () => {
      openLink(location.hash);
      timeline.redrawMarks();
    });
    // A recording dropped anywhere on the page.
    document.addEventListener('dragover', (e) => {
      if ([...(e.dataTransfer?.types ?? [])].includes('Files')) e.preventDefault();
    });
    document.addEventListener('drop', (e) => {
      const file = e.dataTransfer?.files?.[0];
      if (!file) return;
      e.preventDefault();
      openFile(file);
    });
  }

  return { share: () => share(), openFile: (file) => openFile(file), holding, start };
})();
