// The engine's Worker: holds the WebAssembly module and the one sequencer,
// runs it in slices of about 45 ms, and posts the window's figures after each
// (about 20 times a second). Messages between two slices are read before the
// next one, so ABORT stops the run within a slice.
//
// Every request { type, id, ... } gets one answer { id, result } or
// { id, error } (a handler that throws answers with its message); what is
// posted on the way is { topic, data } (engine-client.js). A classic Worker:
// the module's generated loader is a script for importScripts.
'use strict';
importScripts('sequencer.js', 'engine-host.js', 'genome-reader.js');

const kSliceMs = 45;
let module = null;
let running = false;
let abortAsked = false;
let mapColumns = 0;
let genomePath = null;  // the loaded genome's text in the module's file system
const ready = createSequencerModule().then((m) => { module = m; });

function publish(topic, data, transfer) {
  self.postMessage({ topic, data }, transfer || []);
}
// An answer whose buffers move to the page instead of being copied.
class Moving {
  constructor(value, transfer) { this.value = value; this.transfer = transfer; }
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

// The run to its end; the answer is its last figures.
async function run() {
  running = true;
  abortAsked = false;
  try {
    await SequencerHost.runInSlices(module, kSliceMs, async (ended) => {
      if (!ended) {
        const [s, transfer] = snapshot();
        publish('progress', s, transfer);
        await yieldToMessages();
        if (abortAsked) module.abort();
      }
    });
  } finally {
    running = false;
  }
  const [s, transfer] = snapshot();
  return new Moving({ snapshot: s, aborted: !s.solved }, transfer);
}

// The sequencer and its genome's text go; the heap keeps its size for the next.
function dropGenome() {
  module.reset();
  if (genomePath) module.FS.unlink(genomePath);
  genomePath = null;
}

const handlers = {
  // The module's version and the boxes' defaults: the page's first question.
  hello() {
    return { version: module.engineVersion(), defaults: module.defaultBoxes() };
  },
  // The rules are the module's: the boxes' checks, the link's keys, the memory bound.
  check(m) {
    return module.checkBoxes(m.boxes);
  },
  parseLink(m) {
    return module.parseLink(m.query);
  },
  linkQuery(m) {
    return module.linkQuery(m.boxes, m.genome, m.seed >>> 0, m.maxReads);
  },
  // Reads the genome's text here, off the page's thread, then loads it;
  // 'loadProgress' on the way. A refusal is the answer's error. The page
  // stops a load by ending this Worker (reading, indexing or waiting alike).
  async load(m) {
    dropGenome();
    const limit = module.genomeTextLimit(m.params);
    const tooLarge = (bytes) => module.genomeTooLarge(m.path, m.params, bytes);
    let percent = -1;
    const bytes = await GenomeReader.readGenomeText(m, limit, tooLarge, (share) => {
      const now = Math.min(50, Math.trunc(share * 50));
      if (now !== percent) { percent = now; publish('loadProgress', percent); }
    });
    percent = 50;
    publish('loadProgress', percent);
    // The engine's own share (its reading of the text, the scaffold, the
    // index: 0 to 100) as the load's second half, as it goes.
    module.onLoadPercent = (engineShare) => {
      const now = 50 + Math.trunc(engineShare / 2);
      if (now > percent) { percent = now; publish('loadProgress', percent); }
    };
    let error;
    try {
      error = SequencerHost.loadGenome(module, m.path, bytes, m.params);
    } catch (e) {
      error = 'not enough memory in the browser for this genome';
    } finally {
      module.onLoadPercent = null;
    }
    if (error) throw new Error(error);
    genomePath = m.path;
    module.setReadLimit(m.maxReads || 0);
    return module.snapshot(mapColumns);
  },
  run(m) {
    if (running) throw new Error('a run is already in hand');
    mapColumns = m.columns;
    return run();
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
    return module.resultText(m.kind);
  },
  // The reads as FASTQ or the placements as SAM, written here in pieces
  // with their share done; the page gets one Blob.
  reads(m) {
    const parts = [];
    let shown = -1;
    module[m.kind === 'placements' ? 'writePlacements' : 'writeReads']((piece, share) => {
      parts.push(piece.slice());
      const percent = Math.trunc(share * 100);
      if (percent !== shown) { shown = percent; publish('writeProgress', percent); }
    });
    return new Blob(parts, { type: 'text/plain' });
  },
  // The ended run's line, stored under the identity m.runId.
  runRow(m) {
    return module.withIdentity(module.runRow(), m.runId);
  },
  runsColumns() {
    return module.runsColumns();
  },
  runsCells(m) {
    return module.runsCells(m.rows);
  },
  runLinks(m) {
    return module.runLinks(m.rows);
  },
  runsWithout(m) {
    return module.runsWithout(m.rows, m.ids);
  },
  compareRuns(m) {
    return module.compareRuns(m.rows, m.ids);
  },
  parseLessonLink(m) {
    return module.parseLessonLink(m.query);
  },
  runsTsv(m) {
    return module.runsTsv(m.rows);
  },
  model() {
    return module.model();
  },
  // The teaching views of the ended run (region-view.js).
  lookInside(m) {
    return module.lookInside(m.text);
  },
  lookInsideMap(m) {
    return module.lookInsideMap(m.x1, m.x2, m.width, m.height);
  },
  explainBase(m) {
    return module.explainBase(m.position);
  },
  readStory(m) {
    return module.readStory(m.read);
  },
};

const messageOf = (e) => (e instanceof Error ? e.message : String(e)) || 'the engine failed';

self.onmessage = async (e) => {
  const m = e.data;
  try {
    await ready;
    const handler = handlers[m.type];
    if (!handler) throw new Error(`the engine has no request '${m.type}'`);
    const answer = await handler(m);
    if (answer instanceof Moving) self.postMessage({ id: m.id, result: answer.value }, answer.transfer);
    else self.postMessage({ id: m.id, result: answer });
  } catch (error) {
    self.postMessage({ id: m.id, error: messageOf(error) });
  }
};
