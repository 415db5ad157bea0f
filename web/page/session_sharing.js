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
  let dialog = null;
  // The frames of the recording opened last, for the outcome's sentence.
  let openedFrames = 0;
  // The session's outcome count (SESSION_FIGURE.outcomeEpoch) last said.
  let saidEpoch = null;
  let view = null;
  let note = null;


  function linkField(id, label, address) {
    const field = document.createElement('input');
    field.id = id;
    field.readOnly = true;
    field.value = address;
    field.setAttribute('aria-label', label);
    return field;
  }

  // The session's link fragments: the whole of it, and at the frame shown.
  function fragments() {
    const whole = cString(Module._webShare());
    return { whole, moment: cString(Module._webShareMoment()) };
  }

  // The snippet that puts the embed form (embed.html) at `fragment` into a
  // lesson's page: the picture 640 x 480 with its bar under it.
  function embedSnippet(fragment) {
    const address = new URL(`embed.html#${fragment}`, location.href).href;
    return `<iframe src="${address}" width="640" height="532" title="Strandix: a hanging rope" ` +
      'style="border: 0"></iframe>';
  }

  async function share() {
    const { whole: fragment, moment } = fragments();
    const frames = sessionFigure('frames');
    const frame = sessionFigure('frame');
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
    const about = `${frames} frames (${secondsOf(frames)} s)${full}, ${address.length} characters. `;
    said.textContent = `Copy this link: ${about}`;
    note.append(said, field);
    // Paused on a frame: a link that opens there, too.
    const atFrame = sessionFigure('running') === 0 && frame > 0;
    if (atFrame) {
      const momentSaid = document.createElement('span');
      momentSaid.textContent = `Or the link to frame ${frame}, which opens paused there:`;
      note.append(momentSaid, linkField('session-moment-link', `Link to frame ${frame}`, here + moment));
    }
    // For a lesson's page: the embed form, paused at that frame or at the
    // start, ready to run.
    const embedSaid = document.createElement('span');
    embedSaid.textContent = 'Or put it in a web page:';
    note.append(embedSaid, linkField('session-embed', 'Code to embed this session in a web page',
      embedSnippet(atFrame ? moment : fragment)));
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

  // Where focus goes after a dialog: where it was, or the play button.
  let focusAfter = null;
  function closeDialog() {
    if (!dialog) return;
    dialog.remove();
    dialog = null;
    for (const id of ['session-controls', 'session-timeline']) {
      document.getElementById(id)?.removeAttribute('inert');
    }
    const back = focusAfter?.isConnected && focusAfter !== document.body
      ? focusAfter : document.getElementById('session-play');
    focusAfter = null;
    back?.focus();
  }

  // A question over the picture, the session paused while it is asked:
  // `choices` are [label, act] pairs; `keep`, if given, is the choice that
  // leaves the session as it is, which Escape makes (else Escape makes the
  // first choice, when nothing would be lost).
  function ask(label, sentences, choices, keep = null) {
    closeDialog();
    focusAfter = document.activeElement;
    const wasRunning = sessionFigure('running') === 1;
    Module._webSetPaused(1);
    dialog = document.createElement('div');
    dialog.id = 'session-choice';
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-label', label);
    for (const sentence of sentences) {
      const text = document.createElement('p');
      text.textContent = sentence;
      dialog.append(text);
    }
    const all = keep ? [...choices, [keep[0], () => {
      Module._webSetPaused(wasRunning ? 0 : 1);
      keep[1]();
    }]] : choices;
    const buttons = all.map(([text, act]) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.addEventListener('click', () => {
        closeDialog();
        act();
      });
      dialog.append(b);
      return b;
    });
    dialog.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      (keep ? buttons[buttons.length - 1] : buttons[0]).click();
    });
    for (const id of ['session-controls', 'session-timeline']) {
      document.getElementById(id)?.setAttribute('inert', '');
    }
    view.append(dialog);
    // The harmless choice first under the keyboard: Enter keeps the session.
    (keep ? buttons[buttons.length - 1] : buttons[0]).focus();
  }

  // A declined link leaves the address bar: a reload then keeps the
  // session, and the same link pasted again is offered again.
  function forgetLink() {
    if (location.hash) history.replaceState(history.state, '', location.pathname + location.search);
  }

  // What was read (a link's or a file's recording) is offered: at full
  // speed or at the recorded pace, or, for a link to a moment, opened
  // there. The visitor's own input is never replaced without asking.
  function offer(frames, source) {
    openedFrames = frames;
    const moment = Module._webReadMoment();
    const at = Module._webReadOpensAt();
    const own = sessionFigure('unshared') === 1;
    const opened = () => {
      note.textContent = moment > at
        ? `Frame ${moment} is past the recording's end: its last frame, ${at}, is shown.`
        : `Paused at frame ${at} of ${frames}. Run it, or take the rope at any frame.`;
    };
    if (moment >= 0 && !own) {
      Module._webOpenRead(0);
      opened();
      return;
    }
    const sentences = [moment >= 0
      ? `This ${source} opens a session of ${frames} frames at frame ${at}.`
      : `This ${source} replays a session of ${frames} frames (${secondsOf(frames)} s at ` +
        `${FRAMES_PER_SECOND} a second) from the start.`];
    if (own) {
      sentences.push(`It replaces your session of ${sessionFigure('frames')} frames: ` +
        'share it first to keep it.');
    }
    const choices = moment >= 0
      ? [['Open it there', () => {
          Module._webOpenRead(0);
          opened();
        }]]
      : [['Replay at full speed', () => {
          Module._webOpenRead(1);
          note.textContent = '';
        }],
        ['Replay at the recorded pace', () => {
          Module._webOpenRead(0);
          note.textContent = '';
        }]];
    ask('Replay the linked session', sentences, choices,
      own ? ['Keep my session', () => (source === 'link' ? forgetLink() : undefined)] : null);
    // Once the choice is on the screen, the simulation's code is warmed for
    // the replay.
    requestAnimationFrame(() => setTimeout(() => Module._webWarmUp()));
  }

  // Runs `discard` (a restart), first asking when the session holds what
  // the visitor did and has not shared.
  function discardAsking(what, discard) {
    if (sessionFigure('unshared') !== 1) {
      discard();
      return;
    }
    ask(what, [`${what} discards your session of ${sessionFigure('frames')} frames, which you have ` +
      'not shared: share it first to keep it.'], [[what, discard]], ['Keep my session', () => {}]);
  }

  // A link's fragment ("#r=...") read by the program: the recording's
  // frames, or -1 (problem() says why).
  function readHash(hash) {
    // Past the longest the reader takes, one character more says "too long".
    let text = hash.slice(1);
    try {
      // A pasted link's spaces arrive escaped.
      text = decodeURIComponent(text);
    } catch {
      // Not an escaped text: the reader says what is wrong with it.
    }
    return readLink(text.slice(0, 1 + Module._webLinkLongest()));
  }

  const problem = () => cString(Module._webReadProblem());

  function openLink(hash) {
    if (!hash.startsWith('#r=')) return;
    const frames = readHash(hash);
    if (frames < 0) {
      note.textContent = `This link does not replay: ${problem()}. ` +
        (sessionFigure('frames') > 0 ? 'Your session goes on.' : 'The rope starts as at load.');
      return;
    }
    offer(frames, 'link');
  }

  // Files asked to open (Open, a drop, the system's launch, a share), counted:
  // one still being read when another is asked for is not opened, so that
  // the file opened is the last one asked for, never an older one.
  let asked = 0;

  // `given`: a File, or a promise of one named `name`.
  async function openFile(given, name = given.name) {
    const ask = ++asked;
    let bytes;
    try {
      bytes = new Uint8Array(await (await given).arrayBuffer());
    } catch {
      if (ask === asked) note.textContent = `The file ${name} could not be read.`;
      return;
    }
    if (ask !== asked) return;
    // Past the largest recording, one byte more says "too large".
    const pointer = Module._webFileBuffer(bytes.length);
    Module.HEAPU8.set(bytes.subarray(0, Math.min(bytes.length, Module._webRecordingLargest() + 1)), pointer);
    const frames = Module._webReadFile();
    if (frames < 0) {
      note.textContent = `This file does not replay: ${problem()}. ` +
        'Your session goes on.';
      return;
    }
    offer(frames, 'file');
  }

  // The replay's progress over the picture, and what the session came to,
  // shown from the page's one read of the session (session_controls.js).
  let progressBox = null;
  function makeProgressBox() {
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
    return { box, said, bar, faster };
  }

  // `due`: the page's throttle lets a moving figure be shown now.
  function show(figures, due) {
    const { box, said, bar, faster } = progressBox;
    const running = figures.replayRunning === 1;
    if (box.hidden === running) box.hidden = !running;
    if (running && due) {
      bar.max = Math.max(1, figures.frames);
      bar.value = figures.frame;
      said.textContent = `Replaying… frame ${figures.frame} of ${figures.frames}`;
      faster.hidden = figures.seeking === 1;
    }
    // Said once for each change the session counts, once no seek runs.
    if (figures.seeking !== 1 && figures.outcomeEpoch !== saidEpoch) {
      if (saidEpoch !== null) sayOutcome(figures);
      saidEpoch = figures.outcomeEpoch;
    }
    undoButton.hidden = figures.canUndo !== 1;
  }

  // Undoes a take-over: the recording as it was, paused where it was taken.
  const undoButton = document.createElement('button');
  undoButton.type = 'button';
  undoButton.id = 'session-undo';
  undoButton.textContent = 'Undo take-over';
  undoButton.addEventListener('click', () => {
    const at = sessionFigure('tookOverAt');
    Module._webUndoTakeOver();
    note.textContent = `Back to the recording as it was, paused at frame ${at}.`;
    document.getElementById('session-play')?.focus();
  });

  // Says what the session came to, when there is something to say.
  function sayOutcome(figures) {
    const { outcome, checkedTo: checked, tookOverAt } = figures;
    if (outcome === SESSION_OUTCOME.same) {
      note.textContent = `Replayed ${openedFrames} frames: the same rope. It is yours now.`;
    } else if (outcome === SESSION_OUTCOME.differs) {
      note.textContent = `${cString(Module._webDiffersSentence())} ` +
        (figures.following === 1 ? 'Replaying on.' : 'The rope is yours now.');
    } else if (figures.canUndo === 1 && outcome === SESSION_OUTCOME.tookOver) {
      note.replaceChildren(`You took the rope at frame ${tookOverAt}` +
        (checked > 0 ? `, the same rope as recorded up to frame ${checked}.` : '.') +
        ' Share gives the recording up to there and what you do now. ', undoButton);
    } else if (figures.canUndo === 1) {
      note.replaceChildren(`You took the rope at frame ${tookOverAt}: the frames after it are ` +
        'set aside. ', undoButton);
    }
  }

  // A recording shared to the installed page (its manifest's share_target):
  // the offline worker keeps it once and sends the page here with
  // ?shared=WHERE, the address it is kept at, which answers once.
  async function openShared(where) {
    history.replaceState(history.state, '', location.pathname + location.hash);
    const address = new URL(where, location.href);
    let response = null;
    try {
      if (address.origin === location.origin) response = await fetch(address);
    } catch {
      // Said below, as a file that is gone.
    }
    if (response?.status === 200) {
      const name = decodeURIComponent(response.headers.get('X-Strandix-Name') ?? 'shared.strx');
      openFile(response.blob(), name);
    } else if (response?.headers.get('X-Strandix-Shared') === 'refused') {
      note.textContent = 'Only a recording (a .strx file) opens when shared to Strandix.';
    } else {
      note.textContent = 'The shared recording is no longer here (it opens once): share it again.';
    }
  }

  // Recordings the system opens with the installed page (its manifest's
  // file_handlers), with Open's checks and sentences: each launch's first
  // file, the newest launch's in the end.
  function takeLaunches() {
    if (!('launchQueue' in window)) return;
    window.launchQueue.setConsumer((params) => {
      const handle = params.files?.[0];
      if (handle) openFile(handle.getFile(), handle.name);
    });
  }

  function start(viewElement, noteElement, timeline) {
    view = viewElement;
    note = noteElement;
    progressBox = makeProgressBox();
    openLink(location.hash);
    const shared = new URLSearchParams(location.search).get('shared');
    if (shared) openShared(shared);
    takeLaunches();
    // A link put into the address bar of the open page.
    // Not while a clip exports: the session holds its frames for it.
    window.addEventListener('hashchange', () => {
      if (sessionFigure('exporting') === 1) return;
      openLink(location.hash);
      timeline.redrawMarks();
    });
    // A recording dropped anywhere on the page.
    document.addEventListener('dragover', (e) => {
      if ([...(e.dataTransfer?.types ?? [])].includes('Files')) e.preventDefault();
    });
    document.addEventListener('drop', (e) => {
      const file = e.dataTransfer?.files?.[0];
      if (!file || sessionFigure('exporting') === 1) return;
      e.preventDefault();
      openFile(file);
    });
  }

  return { share: () => share(), openFile: (file) => openFile(file), discardAsking, holding, show, start,
    readHash, problem, fragments };
})();
