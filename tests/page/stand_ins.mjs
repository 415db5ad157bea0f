// A stand-in for the little of the browser the page's session scripts use,
// and a stand-in Module that answers from a figures table and records what
// the page asks of it. Hand-written and minimal: elements with attributes,
// children, listeners (bubbling to the document) and focus.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

class Node {
  constructor(document, tagName) {
    this.ownerDocument = document;
    this.tagName = tagName.toUpperCase();
    this.children = [];
    this.parent = null;
    this.attributes = new Map();
    this.listeners = new Map();
    this.style = {};
    this.hidden = false;
    this.value = '';
    this.text = '';
    this.options = [];
    this.classList = { add() {}, remove() {} };
  }
  get id() { return this.attributes.get('id') ?? ''; }
  set id(v) { this.attributes.set('id', v); }
  get textContent() { return this.text + this.children.map((c) => c.textContent ?? c.data ?? '').join(''); }
  set textContent(v) { this.text = String(v); this.children = []; }
  get isConnected() {
    let n = this;
    while (n.parent) n = n.parent;
    return n === this.ownerDocument.body;
  }
  setAttribute(k, v) { this.attributes.set(k, String(v)); }
  getAttribute(k) { return this.attributes.has(k) ? this.attributes.get(k) : null; }
  removeAttribute(k) { this.attributes.delete(k); }
  addEventListener(type, f) { (this.listeners.get(type) ?? this.listeners.set(type, []).get(type)).push(f); }
  append(...nodes) {
    for (const n of nodes) {
      const node = typeof n === 'string' ? { data: n } : n;
      if (node.parent) node.parent.children.splice(node.parent.children.indexOf(node), 1);
      node.parent = this;
      this.children.push(node);
    }
  }
  replaceChildren(...nodes) { this.children = []; this.text = ''; this.append(...nodes); }
  after(...nodes) {
    const at = this.parent.children.indexOf(this) + 1;
    for (const n of nodes) n.parent = this.parent;
    this.parent.children.splice(at, 0, ...nodes);
  }
  remove() {
    if (!this.parent) return;
    this.parent.children.splice(this.parent.children.indexOf(this), 1);
    this.parent = null;
  }
  add(option) { this.options.push(option); if (this.options.length === 1) this.value = option.value; }
  focus() { this.ownerDocument.activeElement = this; }
  select() {}
  closest() { return null; }
  getContext() { return { clearRect() {}, fillRect() {} }; }
  all() { return [this, ...this.children.flatMap((c) => (c instanceof Node ? c.all() : []))]; }
  querySelector(selector) { return this.all().slice(1).find((n) => n.tagName === selector.toUpperCase()) ?? null; }
  dispatch(type, fields = {}) {
    const event = { type, target: this, key: '', repeat: false, defaultPrevented: false, stopped: false, ...fields };
    event.preventDefault = () => (event.defaultPrevented = true);
    event.stopPropagation = () => (event.stopped = true);
    for (let n = this; n && !event.stopped; n = n.parent) for (const f of n.listeners?.get(type) ?? []) f(event);
    if (!event.stopped) for (const f of this.ownerDocument.listeners.get(type) ?? []) f(event);
    return event;
  }
  click() { this.focus(); this.dispatch('click'); }
}

function makeDocument() {
  const document = { listeners: new Map() };
  document.body = new Node(document, 'body');
  document.activeElement = document.body;
  document.createElement = (tag) => new Node(document, tag);
  document.createTextNode = (data) => ({ data });
  document.getElementById = (id) => document.body.all().find((n) => n.id === id) ?? null;
  document.addEventListener = Node.prototype.addEventListener.bind(document);
  for (const id of ['view', 'canvas', 'status', 'status-text', 'progress', 'notice']) {
    const n = new Node(document, id === 'canvas' ? 'canvas' : 'div');
    n.id = id;
    (id === 'canvas' ? document.getElementById('view') : document.body).append(n);
  }
  return document;
}

// The figures the stand-in session answers with, by SESSION_FIGURE's names;
// `calls` holds each _web function the page called, with its arguments.
export function loadPage({ interfaceScript, pageDir, figures = {} }) {
  const document = makeDocument();
  const calls = [];
  const heap = new ArrayBuffer(1 << 16);
  const context = {
    document, console, performance, setTimeout, clearTimeout, TextDecoder, URL, URLSearchParams, Blob,
    location: { hash: '', origin: 'http://page', pathname: '/', search: '' },
    history: { state: null, replaceState(state, title, url) { context.location.hash = ''; calls.push(['replaceState', url]); } },
    navigator: {},
    window: { addEventListener() {} },
    frames: [],
    requestAnimationFrame(f) { context.frames.push(f); },
    ResizeObserver: class { observe() {} },
    Option: class { constructor(text, value) { this.text = text; this.value = value; } },
    setInterval() {},
    matchMedia: () => ({ matches: false }),
  };
  const answers = { ...figures };
  context.Module = new Proxy({
    calledRun: true,
    HEAPU8: new Uint8Array(heap),
    HEAPF64: new Float64Array(heap),
  }, {
    get(target, name) {
      if (name in target) return target[name];
      if (typeof name !== 'string' || !name.startsWith('_web')) return undefined;
      return (...args) => {
        calls.push([name, ...args]);
        if (name === '_webSessionRead') {
          for (const [figure, code] of Object.entries(vm.runInContext('SESSION_FIGURE', context))) {
            target.HEAPF64[code] = answers[figure] ?? 0;
          }
          return 0;
        }
        if (name === '_webSessionFigure') {
          const entry = Object.entries(vm.runInContext('SESSION_FIGURE', context)).find(([, c]) => c === args[0]);
          return entry ? answers[entry[0]] ?? 0 : NaN;
        }
        if (name === '_webInputMarks') return 1024;
        if (name === '_webStateHash') return 0n;
        return 0;
      };
    },
  });
  vm.createContext(context);
  vm.runInContext(readFileSync(interfaceScript, 'utf8'), context, { filename: 'session_interface.js' });
  for (const name of ['page.js', 'picture_keys.js', 'session_overlay.js', 'session_timeline.js', 'session_sharing.js',
    'session_controls.js']) {
    vm.runInContext(readFileSync(`${pageDir}/${name}`, 'utf8'), context, { filename: name });
  }
  return {
    document, calls, answers, context,
    // One animation frame of the page: its callbacks so far, with `now`.
    frame(now) {
      const due = context.frames.splice(0);
      for (const f of due) f(now);
    },
    key(key, target = document.body) { return target.dispatch('keydown', { key }); },
    asked(name) { return calls.filter((c) => c[0] === name); },
  };
}
