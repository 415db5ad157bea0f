'use strict';
// Offline after one visit: registers the page's service worker
// (offline_worker.js, written by the build), which keeps this build's files
// and serves them without a network. A newer build's worker takes over when
// it has all of its files; this page goes on with its own, and the visitor
// gets the new build at their next load, or, when they have no session of
// their own to lose, at once with a sentence offering to reload.
const offline = (() => {
  // Whether the visitor has a session of their own, which a reload would
  // end: a press on the rope not yet shared (the session decides).
  function inSession() {
    return pageState.running && sessionFigure('unshared') === 1;
  }

  function offerReload() {
    if (inSession() || document.getElementById('offline-reload')) return;
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'offline-reload';
    button.textContent = 'Reload';
    button.addEventListener('click', () => location.reload());
    noticeBox.replaceChildren('A new version of Strandix is ready. ', button);
    noticeBox.hidden = false;
  }

  // Called once the page has its files (so that the worker, fetching them
  // again, finds them in the browser's cache on a first visit).
  async function keep() {
    // Service workers need a secure context (https, or this machine).
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const container = navigator.serviceWorker;
    // A page served by a worker is of the build in that worker's cache: a
    // worker taking over from it is a newer build. (The first visit's page
    // came from the network and is of the build its worker installs.)
    if (container.controller) container.addEventListener('controllerchange', offerReload);
    let registration;
    try {
      registration = await container.register('offline_worker.js');
    } catch (e) {
      console.warn('This page will not open offline: its service worker did not register.', e);
      return;
    }
    if (!container.controller) return;
    // Whatever this page replaced (a reload's page) is gone now: its cache
    // may go.
    container.controller.postMessage('prune');
    // A newer build, looked for now: a browser may look only a minute later.
    // Offline there is none to find.
    registration.update().catch(() => {});
  }

  return { keep };
})();
