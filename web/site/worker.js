// The engine's Worker: holds the WebAssembly module and the one sequencer,
// runs it in slices of about 45 ms, and posts the window's figures after each
// (about 20 times a second). Messages between two slices are read before the
// next one, so ABORT stops the run within a slice.
'use strict';
importScripts('sequencer.js', 'engine-host.js');

const kSliceMs = 45;
let module = null;
let running = false;
let abortAsked = false;
let mapColumns = 0;
let genomePath = null;  // the loaded genome's text in the module's file system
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
  check(m) {
    const p = m.params;
    post('checked', { id: m.id, error: module.checkParameters(p.errorRate, p.keySize, p.coverage, p.readSize, p.errors) });
  },
  load(m) {
    dropGenome();
    let error;
    try {
      error = SequencerHost.loadGenome(module, m.path, new Uint8Array(m.bytes), m.params);
    } catch (e) {
      error = 'not enough memory in the browser for this genome';
    }
    if (!error) genomePath = m.path;
    post('loaded', { error, snapshot: error ? null : module.snapshot(mapColumns) });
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
  runRow(m) {
    post('runRow', { id: m.id, text: module.runRow() });
  },
  runsTsv(m) {
    post('runsTsv', { id: m.id, text: module.runsTsv(m.rows) });
  },
  model(m) {
    post('model', { id: m.id, model: module.model() });
  },
  poissonTable(m) {
    const values = [];
    for (let d = 0; d < m.count; ++d) values.push(module.poisson(d, m.c));
    post('poissonTable', { id: m.id, values });
  },
};

self.onmessage = async (e) => {
  await ready;
  handlers[e.data.type](e.data);
};
ready.then(() => post('ready', { version: module.engineVersion() }));
