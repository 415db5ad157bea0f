'use strict';
// Sharing a session as a link, and replaying a link's session. The page
// records from load or the last restart (session_recorder.cpp); the link's
// fragment, "#r=" and the recording in base64url, is written and read by
// the program's one recording reader (replay/), compiled in.

const sessionSharing = (() => {
  // Longer links are offered as a file instead: some places a link is pasted
  // into cut it short past a few thousand characters, and none takes megabytes.
  const LONGEST_LINK = 16384;
  const FRAMES_PER_SECOND = 60;

  function cString(pointer) {
    const heap = Module.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) end += 1;
    return new TextDecoder().decode(heap.subarray(pointer, end));
  }

  // The fragment (ASCII) into the program's link buffer.
  function putLink(fragment) {
    const length = fragment.length;
    const pointer = Module._webLinkBuffer(length);
    const heap = Module.HEAPU8;
    for (let i = 0; i < length; ++i) heap[pointer + i] = fragment.charCodeAt(i) & 0xff;
  }

  function seconds(frames) {
    return (frames / FRAMES_PER_SECOND).toFixed(1);
  }

  async function share(note) {
    const fragment = cString(Module._webShare());
    const frames = Module._webSharedFrames();
    const address = `${location.origin}${location.pathname}${location.search}#${fragment}`;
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
        ' and replay it with strandix-replay.');
      return;
    }
    const field = document.createElement('input');
    field.id = 'session-link';
    field.readOnly = true;
    field.value = address;
    field.setAttribute('aria-label', 'Link to this session');
    const said = document.createElement('span');
    const about = `${frames} frames (${seconds(frames)} s)${full}, ${address.length} characters. `;
    said.textContent = `Copy this link: ${about}`;
    note.append(said, field);
    field.focus();
    field.select();
    try {
      await navigator.clipboard.writeText(address);
      said.textContent = `Link copied: ${about}`;
    } catch {
      // No permission (or no clipboard): the link is there to copy by hand.
    }
  }

  // A link's session: the visitor picks full speed or the recorded pace, the
  // replay runs from the start state, then the rope is theirs. A link that
  // does not read gets one sentence, and the page runs as at load.
  function openLinkIfAny(view, note, setPaused) {
    if (!location.hash.startsWith('#r=')) return;
    // Past the longest the reader takes, one character more says "too long".
    const fragment = location.hash.slice(1, 2 + Module._webLinkLongest());
    putLink(fragment);
    const frames = Module._webLinkFrames();
    if (frames < 0) {
      note.textContent = `This link does not replay: ${cString(Module._webLinkProblem())}. ` +
        'The rope starts as at load.';
      return;
    }
    setPaused(true);
    const choice = document.createElement('div');
    choice.id = 'session-choice';
    choice.setAttribute('role', 'dialog');
    choice.setAttribute('aria-label', 'Replay the linked session');
    const text = document.createElement('p');
    text.textContent = `This link replays a session of ${frames} frames (${seconds(frames)} s at ` +
      `${FRAMES_PER_SECOND} a second) from the start.`;
    const fast = document.createElement('button');
    fast.type = 'button';
    fast.textContent = 'Replay at full speed';
    const paced = document.createElement('button');
    paced.type = 'button';
    paced.textContent = 'Replay at the recorded pace';
    choice.append(text, fast, paced);
    view.append(choice);
    fast.focus();
    for (const [b, atPace] of [[fast, 0], [paced, 1]]) {
      b.addEventListener('click', () => {
        choice.remove();
        putLink(fragment);
        Module._webOpenLink(atPace);
        setPaused(false);
        follow(view, note, frames);
      });
    }
  }

  // The replay's progress over the picture, then its outcome.
  function follow(view, note, frames) {
    const box = document.createElement('div');
    box.id = 'session-replay';
    const said = document.createElement('span');
    const bar = document.createElement('progress');
    bar.max = Math.max(1, frames);
    const faster = document.createElement('button');
    faster.type = 'button';
    faster.textContent = 'Finish at full speed';
    faster.addEventListener('click', () => Module._webReplayAtFullSpeed());
    box.append(said, bar, faster);
    view.append(box);
    const tick = () => {
      const state = Module._webReplayState();
      if (state === 1) {
        const done = Module._webReplayFrames(0);
        bar.value = done;
        said.textContent = `Replaying… frame ${done} of ${frames}`;
        requestAnimationFrame(tick);
        return;
      }
      box.remove();
      if (state === 2) {
        note.textContent = `Replayed ${frames} frames: the same rope. It is yours now.`;
      } else if (state === 3) {
        note.textContent = `${cString(Module._webReplayOutcome())} The rope is yours now.`;
      }
    };
    tick();
  }

  return { share, openLinkIfAny };
})();
