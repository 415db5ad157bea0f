// Emscripten's getenv sees a fixed set of names; the tests read theirs from
// node's environment. (A program that never calls getenv has no ENV.)
Module['preRun'] = (Module['preRun'] || []).concat(() => {
  if (typeof ENV != 'undefined') Object.assign(ENV, process.env);
});
