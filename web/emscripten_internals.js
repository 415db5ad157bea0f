// What the browser layer reads of Emscripten's own objects, which are no API
// and may change with its version (input.cpp: the pointer's position for the
// mouse callbacks; gl_stand_ins.cpp: the emission colour for glMaterialfv). Checked
// once the GL context exists: a missing one stops the page with its name
// instead of failing later in some other way.
mergeInto(LibraryManager.library, {
  webCheckInternals__deps: ['$Browser', '$GLEmulation'],
  webCheckInternals: function () {
    const wanted = [
      ['Browser.mouseX', 'the pointer position its GLUT keeps', () => typeof Browser.mouseX == 'number'],
      ['Browser.mouseY', 'the pointer position its GLUT keeps', () => typeof Browser.mouseY == 'number'],
      [
        'GLEmulation.materialEmission',
        'the emission colour of its GL emulation',
        () => GLEmulation.materialEmission instanceof Float32Array && GLEmulation.materialEmission.length == 4,
      ],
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

// The GL emulation announces itself on the console at every start, three
// warnings ("WARNING: using emscripten GL emulation ..."): for whoever builds
// with it, nothing a visitor's developer tools should flag. Its two init
// functions run with those notices kept from err(); anything else they print
// or throw goes through as before.
for (const name of ['$GLEmulation', '$GLImmediate']) {
  const object = LibraryManager.library[name];
  object.init = eval(
    '(function () {' +
    '  var loud = err;' +
    '  err = function (text) { if (!/^WARNING: using emscripten GL /.test(text)) loud(text); };' +
    '  try { return (' + object.init + ').apply(this, arguments); } finally { err = loud; }' +
    '})');
}
