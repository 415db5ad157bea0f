'use strict';
// The rope pulled and the view turned from the keyboard, while the picture
// has focus: Page Up and Page Down choose a node, the arrows pull it, Enter
// or Escape lets go; Shift and an arrow turn the view. The keys become the
// program's own mouse input (a press where the node shows, moves, a release)
// through the pointer's calls (web/glue/input.cpp), so they are recorded,
// shared and replayed as the mouse is. Where a node shows is the program's
// to say (webNodeOnScreen). The other keys stay the page's
// (session_controls.js).
const pictureKeys = (() => {
  // Window pixels a node moves for one arrow, and a turn of the view for
  // one Shift and arrow (a right drag that long: 0.1 radian).
  const PULL_PIXELS = 12;
  const TURN_PIXELS = 20;

  // node: the node chosen (-1: none yet); held: the left button is down;
  // at: where the program last saw the keyboard's pointer, in window
  // pixels, with the window's size: [x, y, width, height].
  const state = { node: -1, held: false, at: null, pressing: 0 };
  let said = null;

  function nodeName(node) {
    const count = Module._webNodeCount();
    const end = node === 0 || node === count - 1 ? ', a red end' : '';
    return `Node ${node + 1} of ${count}${end}`;
  }

  function say(text) {
    said.textContent = text;
    said.hidden = false;
  }

  // Where the node shows now: [x, y, width, height] in window pixels and
  // the window's size, as the pointer's calls take them; with `shown` false
  // when it lies behind the eye.
  function nodePlace(node) {
    const at = Module._webNodeOnScreen(node) / Float64Array.BYTES_PER_ELEMENT;
    const [x, y, width, height, shown] = Module.HEAPF64.subarray(at, at + 5);
    return { place: [x, y, width, height], shown: shown === 1 };
  }

  // The keyboard's pointer over the node: the program picks what is there
  // at its next display pass, and highlights it.
  function hover(node) {
    const { place, shown } = nodePlace(node);
    if (!shown) return false;
    state.at = place;
    Module._webPassiveMotion(...place);
    return true;
  }

  function choose(step) {
    if (state.held) letGo();
    const count = Module._webNodeCount();
    const node = state.node < 0 ? count >> 1 : (state.node + step + count) % count;
    state.node = node;
    say(hover(node)
      ? `${nodeName(node)}. The arrows pull it.`
      : `${nodeName(node)}, out of sight: turn the view with Shift and the arrows.`);
  }

  // The left button pressed where the node shows, once the program has had
  // a display pass to pick it (as a finger's press waits, pointer.js), then
  // the first pull.
  function take(dx, dy) {
    if (state.node < 0) choose(0);
    if (!hover(state.node)) return;
    state.held = true;
    say(`${nodeName(state.node)} held: the arrows pull it, Enter or Escape lets go.`);
    state.pressing = requestAnimationFrame(() => (state.pressing = requestAnimationFrame(() => {
      state.pressing = 0;
      Module._webPress(0, ...state.at);
      pull(dx, dy);
    })));
  }

  function pull(dx, dy) {
    if (dx === 0 && dy === 0) return;
    const [x, y, width, height] = state.at;
    state.at = [Math.min(width - 1, Math.max(0, x + dx)), Math.min(height - 1, Math.max(0, y + dy)), width, height];
    Module._webMotion(...state.at);
  }

  function letGo() {
    if (!state.held) return;
    if (state.pressing) {
      cancelAnimationFrame(state.pressing);
      state.pressing = 0;
    } else {
      Module._webRelease(0, ...state.at);
    }
    state.held = false;
    say(`${nodeName(state.node)} let go.`);
  }

  // A right drag from the picture's centre, pressed and let go at once.
  function turn(dx, dy) {
    letGo();
    const [, , width, height] = nodePlace(0).place;
    const from = [width / 2, height / 2, width, height];
    const to = [from[0] + dx, from[1] + dy, width, height];
    Module._webPress(2, ...from);
    Module._webMotion(...to);
    Module._webRelease(2, ...to);
    state.at = to;
  }

  const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

  function start(view) {
    said = document.createElement('div');
    said.id = 'picture-keys';
    said.setAttribute('role', 'status');
    said.hidden = true;
    view.append(said);
    canvas.tabIndex = 0;
    canvas.addEventListener('focus', () => {
      if (state.node < 0) say('Page Up and Page Down choose a node of the rope; Shift and the arrows turn the view.');
    });
    canvas.addEventListener('blur', () => {
      letGo();
      said.hidden = true;
    });
    canvas.addEventListener('keydown', (e) => {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      if (!pageState.running || sessionSharing.holding() || mouseState.held !== 0) return;
      const arrow = ARROWS[e.key];
      if (arrow && e.shiftKey) {
        turn(arrow[0] * TURN_PIXELS, arrow[1] * TURN_PIXELS);
      } else if (arrow) {
        const [dx, dy] = [arrow[0] * PULL_PIXELS, arrow[1] * PULL_PIXELS];
        if (!state.held) take(dx, dy);
        else if (!state.pressing) pull(dx, dy);
      } else if (e.key === 'PageUp' || e.key === 'PageDown') {
        choose(e.key === 'PageUp' ? -1 : 1);
      } else if (e.key === 'Enter' && !state.held) {
        take(0, 0);
      } else if ((e.key === 'Enter' || e.key === 'Escape') && state.held) {
        letGo();
      } else {
        return;
      }
      // The page's own keys (the timeline's arrows) do not see it.
      e.preventDefault();
      e.stopPropagation();
    });
  }

  return { start };
})();
