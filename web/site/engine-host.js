// The engine module's host, shared by the page's Worker and the node runner:
// places a genome's text in the module's file system under the path the
// run's files name it by, loads it, and runs it in slices.
(function (root) {
  'use strict';

  // The path's folders are made as needed; the text replaces any earlier one.
  function placeGenome(module, path, bytes) {
    const parts = path.split('/').filter((p) => p && p !== '.');
    let folder = '';
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      try { module.FS.mkdir(folder); } catch (e) { /* already there */ }
    }
    module.FS.writeFile(path, bytes);
  }

  // Loads the genome the module was given with the boxes' texts
  // { errorRate, keySize, coverage, readSize, errors } and p.seed; "" once
  // loaded, else the refusal.
  function loadGenome(module, path, bytes, p) {
    placeGenome(module, path, bytes);
    const error = module.load(path, p, p.seed >>> 0, bytes.length);
    // The report reads the file's first header for the run's files, so the
    // text stays while the genome is loaded.
    if (error) module.FS.unlink(path);
    return error;
  }

  // Runs slices of sliceMs until the run ends, calling onSlice between them;
  // onSlice returning a promise is waited for (the Worker reads its messages then).
  async function runInSlices(module, sliceMs, onSlice) {
    for (;;) {
      const ended = module.runFor(sliceMs);
      if (onSlice) await onSlice(ended);
      if (ended) return;
    }
  }

  const host = { placeGenome, loadGenome, runInSlices };
  // A Worker's global, or node's exports.
  if (root) root.SequencerHost = host;
  else exports.SequencerHost = host;
})(typeof self !== 'undefined' ? self : null);
