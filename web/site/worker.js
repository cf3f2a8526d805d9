// The engine's Worker: holds the WebAssembly module and the one sequencer,
// runs it in slices of about 45 ms, and posts the window's figures after each
// (about 20 times a second). Messages between two slices are read before the
// next one, so ABORT stops the run within a slice.
'use strict';
importScripts('sequencer.js', 'engine-host.js', 'genome-reader.js');

const kSliceMs = 45;
let module = null;
let running = false;
let abortAsked = false;
let mapColumns = 0;
let genomePath = null;  // the loaded genome's text in the module's file system
let loadCancelled = false;
const ready = createSequencerModule().then((m) => { module = m; });

function post(type, data, transfer) {
  self.postMessage(Object.assign({ type }, data), transfer || []);
}

function snapshot() {
  const s = module.snapshot(mapColumns);
  return [s, [s.histogram.buffer, s.mapDepths.buffer]];
}

// Lets the messages that came during a slice (an abort) be read: a message
// to ourselves queues behind them (a timer would be held back 4 ms or more
// once nested).
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()();
const yieldToMessages = () => new Promise((resolve) => { waiting.push(resolve); channel.port2.postMessage(0); });

async function run() {
  running = true;
  abortAsked = false;
  await SequencerHost.runInSlices(module, kSliceMs, async (ended) => {
    if (!ended) {
      const [s, transfer] = snapshot();
      post('progress', { snapshot: s }, transfer);
      await yieldToMessages();
      if (abortAsked) module.abort();
    }
  });
  running = false;
  const [s, transfer] = snapshot();
  post('ended', { snapshot: s, aborted: !s.solved }, transfer);
}

// The sequencer and its genome's text go; the heap keeps its size for the next.
function dropGenome() {
  module.reset();
  if (genomePath) module.FS.unlink(genomePath);
  genomePath = null;
}

const handlers = {
  // The rules are the module's: the boxes' checks, the link's keys, the memory bound.
  check(m) {
    post('checked', { id: m.id, error: module.checkBoxes(m.boxes) });
  },
  parseLink(m) {
    post('link', { id: m.id, link: module.parseLink(m.query) });
  },
  linkQuery(m) {
    post('linkQuery', { id: m.id, query: module.linkQuery(m.boxes, m.genome, m.seed >>> 0, m.maxReads) });
  },
  textLimit(m) {
    post('textLimit', { id: m.id, limit: module.genomeTextLimit(m.boxes),
                        refusal: module.genomeTooLarge(m.path, m.boxes, m.textBytes || 0) });
  },
  // Reads the genome's text here, off the page's thread, then loads it;
  // 'loadProgress' on the way, 'loaded' at the end.
  async load(m) {
    dropGenome();
    loadCancelled = false;
    let error = '';
    try {
      const limit = module.genomeTextLimit(m.params);
      const tooLarge = (bytes) => module.genomeTooLarge(m.path, m.params, bytes);
      let percent = -1;
      const bytes = await GenomeReader.readGenomeText(m, limit, tooLarge, (share) => {
        const now = Math.min(50, Math.trunc(share * 50));
        if (now !== percent) { percent = now; post('loadProgress', { percent }); }
      }, () => loadCancelled);
      post('loadProgress', { percent: 50 });
      try {
        error = SequencerHost.loadGenome(module, m.path, bytes, m.params);
      } catch (e) {
        error = 'not enough memory in the browser for this genome';
      }
    } catch (e) {
      error = e.message;
    }
    if (!error) { genomePath = m.path; module.setReadLimit(m.maxReads || 0); }
    post('loaded', { error, snapshot: error ? null : module.snapshot(mapColumns) });
  },
  cancelLoad() {
    loadCancelled = true;
  },
  run(m) {
    mapColumns = m.columns;
    if (!running) run();
  },
  columns(m) {
    mapColumns = m.columns;
  },
  abort() {
    abortAsked = true;
  },
  reset() {
    dropGenome();
  },
  file(m) {
    post('file', { id: m.id, kind: m.kind, text: module.resultText(m.kind) });
  },
  // The reads as FASTQ or the placements as SAM, written here in pieces
  // with their share done; the page gets one Blob.
  reads(m) {
    const parts = [];
    let shown = -1;
    module[m.kind === 'placements' ? 'writePlacements' : 'writeReads']((piece, share) => {
      parts.push(piece.slice());
      const percent = Math.trunc(share * 100);
      if (percent !== shown) { shown = percent; post('writeProgress', { percent }); }
    });
    post('reads', { id: m.id, blob: new Blob(parts, { type: 'text/plain' }) });
  },
  runRow(m) {
    post('runRow', { id: m.id, text: module.runRow() });
  },
  runsColumns(m) {
    post('runsColumns', { id: m.id, columns: module.runsColumns() });
  },
  runsCells(m) {
    post('runsCells', { id: m.id, cells: module.runsCells(m.rows) });
  },
  runLinks(m) {
    post('runLinks', { id: m.id, links: module.runLinks(m.rows) });
  },
  runsWithout(m) {
    post('runsWithout', { id: m.id, text: module.runsWithout(m.rows, m.numbers) });
  },
  compareRuns(m) {
    post('compareRuns', { id: m.id, comparison: module.compareRuns(m.rows, m.numbers) });
  },
  parseLessonLink(m) {
    post('lesson', { id: m.id, lesson: module.parseLessonLink(m.query) });
  },
  runsTsv(m) {
    post('runsTsv', { id: m.id, text: module.runsTsv(m.rows) });
  },
  model(m) {
    post('model', { id: m.id, model: module.model() });
  },
};

self.onmessage = async (e) => {
  await ready;
  handlers[e.data.type](e.data);
};
ready.then(() => post('ready', { version: module.engineVersion(), defaults: module.defaultBoxes() }));
