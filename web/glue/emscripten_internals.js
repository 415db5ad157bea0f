// What the browser layer reads of Emscripten's own objects, which are no API
// and may change with its version (input.cpp: the pointer's position for the
// mouse callbacks). Checked once the GL context exists: a missing one stops
// the page with its name instead of failing later in some other way.
mergeInto(LibraryManager.library, {
  webCheckInternals__deps: ['$Browser'],
  webCheckInternals: function () {
    const wanted = [
      ['Browser.mouseX', 'the pointer position its GLUT keeps', () => typeof Browser.mouseX == 'number'],
      ['Browser.mouseY', 'the pointer position its GLUT keeps', () => typeof Browser.mouseY == 'number'],
    ];
    const missing = wanted.filter(([, , present]) => {
      try {
        return !present();
      } catch (e) {
        return true;
      }
    });
    if (missing.length == 0) return;
    const message =
      'The page cannot run: this Emscripten build lacks ' +
      missing.map(([name, what]) => name + ' (' + what + ')').join(', ') +
      ', which the page reads.';
    if (typeof strandixFail == 'function') strandixFail(message);
    else throw new Error(message);
  },
});
