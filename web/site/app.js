// The window: its controls at the desktop dialog's places and sizes (design
// pixels of a 1044 x 822 window, scaled to the browser's), the Main Button's
// four states, the parameter checks, loading, the live pictures and the
// results menu. The engine runs in worker.js.
'use strict';

const STATE_NO_GENOME = 0, STATE_LOADED = 1, STATE_RUNNING = 2, STATE_FINISHED = 3;
const kWindow = { w: 1044, h: 822 };
const kTitle = 'Genome';
const kButtonWords = ['LOAD GENOME', 'SEQ. GENOME', 'ABORT', 'RESET'];
const kButtonFaces = ['IDB_LOAD_GENOME', 'IDB_SEQ_GENOME', 'IDB_ABORT', 'IDB_RESET'];
// The faces loaded once, so that a picture of the window always has its button.
const buttonFaces = kButtonFaces.map((name) => Object.assign(new Image(), { src: `faces/${name}.png` }));
const kNotAvailable = 'N / A';
const kNotYet = '\u2013';
// A browser tab's WebAssembly heap stops at 2 GiB; the engine takes about
// 10.25 bytes a base beside its key table, and the file's text one more.
const kHeapBytes = 2 * 1024 * 1024 * 1024;
const kBytesPerBase = 11.25;

// The frame controls: [name, x, y, w, h].
const kFrames = [
  ['IDC_STATUS_LABEL', 10, 11, 183, 52], ['IDC_STATUS', 211, 11, 819, 52],
  ['IDC_FILE_NAME_LABEL', 10, 87, 183, 52], ['IDC_FILE_NAME', 213, 89, 271, 52],
  ['IDC_GENOME_SIZE_LABEL', 12, 164, 183, 52], ['IDC_GENOME_SIZE', 213, 165, 271, 48],
  ['IDC_CHART_TITLE', 21, 263, 463, 52], ['IDC_STATS_TITLE', 556, 263, 463, 52],
  ['IDC_CHART', 19, 333, 465, 364],
  ['IDC_ELAPSED_LABEL', 579, 347, 205, 48], ['IDC_ELAPSED', 799, 347, 205, 48],
  ['IDC_READS_READ_LABEL', 579, 404, 205, 48], ['IDC_READS_READ', 799, 404, 205, 48],
  ['IDC_READS_MAPPED_LABEL', 579, 461, 205, 48], ['IDC_READS_MAPPED', 799, 461, 205, 48],
  ['IDC_COVERAGE_LABEL', 579, 520, 205, 48], ['IDC_COVERAGE', 799, 520, 205, 48],
  ['IDC_CACHE_HITS_LABEL', 579, 578, 205, 48], ['IDC_CACHE_HITS', 799, 578, 205, 48],
  ['IDC_MATCHES_LABEL', 579, 635, 205, 48], ['IDC_MATCHES', 799, 635, 205, 48],
  ['IDC_GENOME_MAP', 21, 711, 999, 86],
];
const kLabels = {
  IDC_STATUS_LABEL: ['Status:', true], IDC_ELAPSED_LABEL: ['Elapsed Time:', false],
  IDC_COVERAGE_LABEL: ['Coverage:', false], IDC_READS_READ_LABEL: ['Reads Read:', false],
  IDC_READS_MAPPED_LABEL: ['Reads Mapped:', false], IDC_CACHE_HITS_LABEL: ['Cache Hits:', false],
  IDC_MATCHES_LABEL: ['Matches:', false], IDC_FILE_NAME_LABEL: ['File Name:', false],
  IDC_GENOME_SIZE_LABEL: ['Genome Size:', false],
};

// ---- State: one owner, this object; the painters read it. ----
const view = {
  state: STATE_NO_GENOME,
  loadingPercent: null,   // a number while a genome is being read
  busy: false,            // a load or an abort in hand: the Main Button waits
  fileName: '',           // the genome's path as the run's files name it
  linkable: false,        // the genome came from an address (a link can name it)
  seed: 0,
  params: null,           // the parameters the loaded sequencer took
  snapshot: null,         // the engine's last figures
  runStart: 0,
  elapsed: 0,
  showExpected: false,
};
window.sequencerView = view;  // for the tests and the benchmark
window.sequencerPaintTimes = [];

const $ = (id) => document.getElementById(id);
const worker = new Worker('worker.js');
const workerReady = new Promise((resolve) => { worker.addEventListener('message', function onReady(e) {
  if (e.data.type === 'ready') { worker.removeEventListener('message', onReady); resolve(); }
}); });
let nextRequest = 1;
// One question to the Worker and its answer (messages with the same id).
function ask(type, data) {
  const id = nextRequest++;
  return new Promise((resolve) => {
    const onMessage = (e) => {
      if (e.data.id === id) { worker.removeEventListener('message', onMessage); resolve(e.data); }
    };
    worker.addEventListener('message', onMessage);
    worker.postMessage(Object.assign({ type, id }, data));
  });
}

// ---- Numbers in the boxes, read by the dialog's rules. ----
// Blanks, an optional minus and digits; anything else 0; out of the 32-bit
// range: flagged, so that the check can name the text as typed.
function parseDialogInt(text) {
  const m = /^[ \t]*(-?)([0-9]+)$/.exec(text);
  if (!m) return { value: 0, outOfRange: false };
  const magnitude = Number(m[2].replace(/^0+(?=.)/, '').slice(0, 12));
  const tooLarge = m[2].replace(/^0+/, '').length > 10 || magnitude > 2147483648;
  const value = m[1] ? -magnitude : magnitude;
  if (tooLarge || value > 2147483647) return { value: 0, outOfRange: true };
  return { value, outOfRange: false };
}
// strtod in the C locale on the text's longest number prefix; 0 for none.
function readDialogDouble(text) {
  const m = /^[ \t\n\v\f\r]*([+-]?(?:(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?|inf(?:inity)?|nan))/i.exec(text);
  if (!m) return 0;
  const s = m[1].toLowerCase();
  if (s.includes('nan')) return NaN;
  if (s.includes('inf')) return s.startsWith('-') ? -Infinity : Infinity;
  return parseFloat(m[1]);
}

const boxes = {
  errorRate: () => $('IDC_ERROR_RATE'), keySize: () => $('IDC_KEY_SIZE'),
  coverage: () => $('IDC_TARGET_COVERAGE'), readSize: () => $('IDC_READ_SIZE'),
  errors: () => $('IDC_READ_HAS_ERRORS'),
};
function readParameters() {
  return {
    errorRate: readDialogDouble(boxes.errorRate().value),
    keySize: parseDialogInt(boxes.keySize().value).value,
    coverage: parseDialogInt(boxes.coverage().value).value,
    readSize: parseDialogInt(boxes.readSize().value).value,
    errors: boxes.errors().value !== 'No',
  };
}
// What can be told without a genome; "" when nothing is wrong.
async function checkParameterTexts() {
  const params = readParameters();
  const wholeNumbers = [
    [boxes.keySize(), 'key size', 1, 15], [boxes.coverage(), 'target coverage', 0, 2147483647],
    [boxes.readSize(), 'read size', params.keySize + 1, 2147483647],
  ];
  for (const [box, name, lowest, highest] of wholeNumbers)
    if (parseDialogInt(box.value).outOfRange)
      return `${name} ${box.value.trim()} is outside the allowed range ${lowest}..${highest}`;
  await workerReady;
  return (await ask('check', { params })).error;
}

// ---- Texts. ----
function statusText() {
  if (view.loadingPercent !== null) return `Loading Genome\u2026 ${view.loadingPercent}%`;
  switch (view.state) {
    case STATE_NO_GENOME: return 'No Genome Loaded';
    case STATE_LOADED: return 'Genome Loaded & Ready For Assembly';
    case STATE_RUNNING: return 'Scaffold Consensus Algorithm Running';
    default:
      if (view.snapshot && view.snapshot.solved)
        return `The Genome Was Solved: ${Painters.formatNumber(view.snapshot.accuracy, 3)}% Accurate.`;
      return 'The Genome Was Not Solved. Sequencing Aborted.';
  }
}
const baseName = (path) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
function statisticsTexts() {
  const s = (view.state === STATE_RUNNING || view.state === STATE_FINISHED) && view.snapshot ? view.snapshot
    : { coverage: 0, cacheHits: 0, matches: 0, readsRead: 0, readsMapped: 0 };
  const f = Painters.formatNumber;
  const share = s.readsRead === 0 ? 0 : (s.readsMapped / s.readsRead) * 100;
  return {
    IDC_COVERAGE: f(s.coverage < 0.1 ? 0 : s.coverage, 2) + ' X',
    IDC_CACHE_HITS: f(s.cacheHits, 0), IDC_MATCHES: f(s.matches, 0), IDC_READS_READ: f(s.readsRead, 0),
    IDC_READS_MAPPED: `${f(s.readsMapped, 0)} (${f(share, 1)}%)`,
  };
}
function panelTexts() {
  const genome = view.state !== STATE_NO_GENOME && view.snapshot;
  const fileName = genome ? baseName(view.fileName) : kNotAvailable;
  return Object.assign({
    IDC_STATUS: statusText(), IDC_FILE_NAME: fileName,
    IDC_GENOME_SIZE: genome ? Painters.formatNumber(view.snapshot.genomeLength, 0) : kNotAvailable,
    IDC_CHART_TITLE: 'Coverage Distribution:', IDC_STATS_TITLE: 'Statistics:',
    IDC_ELAPSED: Painters.elapsedTimeText(view.elapsed),
  }, statisticsTexts());
}

// ---- Drawing. ----
let scale = 1;
const frames = {};
function frameSizes(name) {
  const [, , , w, h] = kFrames.find((f) => f[0] === name);
  return { w, h, cw: w - 2, ch: h - 2 };
}
// Draws one control: the sunken edge, the client's black line, and the
// painter's picture of the client's size, its top-left shown at (1, 1).
function paintFrame(name, painter) {
  const { canvas, w, h, cw, ch } = frames[name];
  const g = canvas.getContext('2d');
  const k = scale * (window.devicePixelRatio || 1);
  g.setTransform(k, 0, 0, k, 0, 0);
  g.imageSmoothingEnabled = false;
  g.fillStyle = '#a0a0a0'; g.fillRect(0, 0, w, h);
  g.fillStyle = '#ffffff'; g.fillRect(1, 1, w - 1, h - 1);
  g.fillStyle = '#000000'; g.fillRect(1, 1, w - 2, h - 2);
  g.save();
  g.beginPath(); g.rect(2, 2, cw - 2, ch - 2); g.clip();
  g.translate(2, 2);
  painter(g, cw, ch);
  g.restore();
}
// The painters of every control, by name.
function painterOf(name, texts) {
  const P = Painters;
  if (kLabels[name]) {
    const [text, bold] = kLabels[name];
    return (g, w, h) => P.drawPanelText(g, w, h, text, 14, P.colours.label.fill, P.colours.label.text, P.colours.label.frame, bold);
  }
  const state = P.stateColours[view.state];
  const value = (points) => (g, w, h) =>
    P.drawPanelText(g, w, h, texts[name], points, P.colours.valueBackground, P.colours.valueText, P.colours.valueFrame, true);
  switch (name) {
    case 'IDC_STATUS': case 'IDC_CHART_TITLE': case 'IDC_STATS_TITLE':
      return (g, w, h) => P.drawPanelText(g, w, h, texts[name], name === 'IDC_STATUS' ? 16 : 14, state.fill, state.text, state.frame, true);
    case 'IDC_FILE_NAME': return value(texts[name].length <= 20 ? 16 : 8);
    case 'IDC_ELAPSED': return value(14);
    case 'IDC_CHART': return (g, w, h) => P.drawCoverageChart(g, w, h, chartData());
    case 'IDC_GENOME_MAP': return (g, w, h) => P.drawGenomeMap(g, w, h, mapData());
    default: return value(16);
  }
}
function chartData() {
  const s = view.snapshot;
  if ((view.state !== STATE_RUNNING && view.state !== STATE_FINISHED) || !s) return null;
  return {
    target: s.targetCoverage, histogram: s.histogram,
    expected: view.showExpected ? { genomeLength: s.genomeLength, meanDepth: s.coverage, poisson } : null,
  };
}
function mapData() {
  if (view.state === STATE_NO_GENOME || !view.snapshot) return null;
  const running = view.state === STATE_RUNNING || view.state === STATE_FINISHED;
  return { depths: running ? view.snapshot.mapDepths : new Int32Array(mapColumns()), target: view.snapshot.targetCoverage };
}
function mapColumns() {
  const { cw, ch } = frameSizes('IDC_GENOME_MAP');
  const b = Painters.mapBounds(cw, ch);
  return b.right - b.left + 1;
}
function poisson(d, c) {
  if (d < 0 || c < 0) return 0;
  if (c === 0) return d === 0 ? 1 : 0;
  let logFactorial = 0;
  for (let i = 2; i <= d; ++i) logFactorial += Math.log(i);
  return Math.exp(d * Math.log(c) - c - logFactorial);
}

// The words of each picture for screen readers.
function describeChart() {
  const c = chartData();
  if (!c) return 'Coverage distribution: no run yet.';
  const bins = Array.from(c.histogram.slice(0, 2 * c.target + 1));
  return 'Coverage distribution, positions per depth: ' + bins.map((n, d) => `depth ${d}: ${n}`).join(', ') + '.';
}
function describeMap() {
  const m = mapData();
  if (!m) return 'Genome map: no genome loaded.';
  const covered = m.depths.filter((d) => d > 0).length;
  return `Genome map: ${covered} of ${m.depths.length} sampled positions covered, ` +
    `${m.depths.filter((d) => d >= m.target * 0.9).length} at nine tenths of the target depth or more.`;
}

let paintQueued = false;
function schedulePaint() {
  if (paintQueued) return;
  paintQueued = true;
  requestAnimationFrame(() => { paintQueued = false; paint(); });
}
// What each control last showed: a control is drawn again only when its
// picture would change (a new text, new figures, a new state or scale).
const shown = {};
function pictureKey(name, texts) {
  if (kLabels[name]) return `${scale}`;
  if (name === 'IDC_CHART' || name === 'IDC_GENOME_MAP') return [scale, view.state, view.showExpected, view.snapshot];
  return `${scale}|${view.state}|${texts[name]}`;
}
const sameKey = (a, b) => (Array.isArray(a) ? Array.isArray(b) && a.every((x, i) => x === b[i]) : a === b);
function paint() {
  const t0 = performance.now();
  const texts = panelTexts();
  for (const [name] of kFrames) {
    const key = pictureKey(name, texts);
    if (sameKey(key, shown[name])) continue;
    shown[name] = key;
    paintFrame(name, painterOf(name, texts));
    const sr = $(name + '_TEXT');
    const text = name === 'IDC_CHART' ? describeChart() : name === 'IDC_GENOME_MAP' ? describeMap()
      : kLabels[name] ? kLabels[name][0] : texts[name];
    if (sr.textContent !== text) sr.textContent = text;
  }
  updateControls();
  if (view.state === STATE_RUNNING) window.sequencerPaintTimes.push(performance.now() - t0);
}

function updateControls() {
  const button = $('IDC_MAIN_BUTTON');
  const word = kButtonWords[view.state];
  if (button.getAttribute('aria-label') !== word) {
    button.setAttribute('aria-label', word);
    $('mainButtonFace').src = `faces/${kButtonFaces[view.state]}.png`;
  }
  button.disabled = view.loadingPercent !== null;
  const editable = view.state === STATE_NO_GENOME && view.loadingPercent === null;
  for (const get of Object.values(boxes)) get().disabled = !editable;
  for (const b of document.querySelectorAll('.sample')) b.disabled = !editable;
}

// ---- Scaling to the browser's window. ----
function layout() {
  scale = Math.min(window.innerWidth / kWindow.w, window.innerHeight / kWindow.h);
  const dialog = $('IDD_MAIN_DIALOG');
  // Centred across; the window keeps its proportions.
  const left = Math.max(0, (window.innerWidth - kWindow.w * scale) / 2);
  dialog.style.transform = `translate(${left}px, 0) scale(${scale})`;
  const dpr = window.devicePixelRatio || 1;
  for (const [name, f] of Object.entries(frames)) {
    f.canvas.width = Math.round(f.w * scale * dpr);
    f.canvas.height = Math.round(f.h * scale * dpr);
    delete shown[name];
  }
  paint();
}

function buildFrames() {
  const dialog = $('IDD_MAIN_DIALOG');
  for (const [name, x, y, w, h] of kFrames) {
    const panel = document.createElement('div');
    panel.className = 'frame';
    panel.id = name + '_PANEL';
    Object.assign(panel.style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
    const canvas = document.createElement('canvas');
    canvas.id = name;
    canvas.setAttribute('aria-hidden', 'true');
    Object.assign(canvas.style, { width: `${w}px`, height: `${h}px` });
    const sr = document.createElement('span');
    sr.className = 'sr-only';
    sr.id = name + '_TEXT';
    if (name === 'IDC_STATUS') sr.setAttribute('role', 'status');
    panel.append(canvas, sr);
    dialog.appendChild(panel);
    frames[name] = Object.assign({ canvas }, frameSizes(name));
  }
}

// ---- Message boxes. ----
function messageBox(text, title = kTitle) {
  return new Promise((resolve) => {
    const box = $('messageBox');
    $('messageTitle').textContent = title;
    $('messageText').textContent = text;
    box.returnValue = '';
    box.addEventListener('close', () => resolve(), { once: true });
    box.showModal();
    $('messageOk').focus();
  });
}

// ---- Loading. ----
async function loadGenome(source) {
  if (view.busy || view.state !== STATE_NO_GENOME) return;
  const error = await checkParameterTexts();
  if (error) {
    await messageBox(`The genome was not loaded: ${error}`);
    return;
  }
  if (!source) {
    $('filePicker').value = '';
    $('filePicker').click();
    return;
  }
  view.busy = true;
  view.loadingPercent = 0;
  schedulePaint();
  try {
    const params = readParameters();
    // Reading the file is the first half of a load, the engine's load the second.
    const bytes = await readGenomeBytes(source, params.keySize, (share) => {
      const percent = Math.min(50, Math.trunc(share * 50));
      if (percent !== view.loadingPercent) { view.loadingPercent = percent; schedulePaint(); }
    });
    view.loadingPercent = 50;
    paint();
    const seed = source.seed !== undefined ? source.seed : crypto.getRandomValues(new Uint32Array(1))[0];
    const answer = await loadInWorker(source.path, bytes, Object.assign({ seed }, params));
    if (answer.error) throw new Error(answer.error);
    Object.assign(view, { state: STATE_LOADED, fileName: source.path, linkable: !!source.url, seed, params,
                          snapshot: answer.snapshot, elapsed: 0, loadedAt: performance.now() });
  } catch (e) {
    view.loadingPercent = null;
    view.busy = false;
    schedulePaint();
    await messageBox(`The genome was not loaded: ${e.message}`);
    return;
  }
  view.loadingPercent = null;
  view.busy = false;
  schedulePaint();
}

function loadInWorker(path, bytes, params) {
  return new Promise((resolve) => {
    const onMessage = (e) => {
      if (e.data.type === 'loaded') { worker.removeEventListener('message', onMessage); resolve(e.data); }
    };
    worker.addEventListener('message', onMessage);
    worker.postMessage({ type: 'load', path, bytes: bytes.buffer, params }, [bytes.buffer]);
  });
}

const quoted = (path) => `'${path}'`;
// The genome's text: a file (picked or dropped) or an address; a gzip
// stream decompressed on the way. Stops at the first piece past what the
// browser's memory can hold, so a huge file never freezes the tab.
async function readGenomeBytes(source, keySize, onShare) {
  const table = 4 * Math.pow(4, Math.max(1, Math.min(15, keySize)));
  const maxBytes = Math.floor((kHeapBytes - Math.min(table, kHeapBytes / 2) - 64 * 1024 * 1024) / kBytesPerBase);
  let stream, size = 0;
  if (source.file) { stream = source.file.stream(); size = source.file.size; }
  else {
    let response;
    try { response = await fetch(source.url); } catch (e) { throw new Error(`cannot read genome file ${quoted(source.path)}: ${e.message}`); }
    if (!response.ok) throw new Error(`cannot read genome file ${quoted(source.path)}: ${response.status} ${response.statusText}`);
    stream = response.body;
    size = Number(response.headers.get('Content-Length')) || 0;
  }
  let read = 0;
  const reader = stream.getReader();
  const first = await reader.read();
  const head = first.done ? new Uint8Array(0) : first.value;
  read = head.length;
  const gzip = head.length >= 2 && head[0] === 0x1f && head[1] === 0x8b;
  // The first piece goes back in front of the rest.
  let text = new ReadableStream({
    start(c) { if (head.length) c.enqueue(head); },
    async pull(c) {
      const { done, value } = await reader.read();
      if (done) { c.close(); return; }
      read += value.length;
      if (size) onShare(read / size);
      c.enqueue(value);
    },
  });
  if (gzip) text = text.pipeThrough(new DecompressionStream('gzip'));
  const pieces = [];
  let total = 0;
  const textReader = text.getReader();
  try {
    for (;;) {
      const { done, value } = await textReader.read();
      if (done) break;
      total += value.length;
      if (total > maxBytes) {
        textReader.cancel();
        throw new Error(`genome file ${quoted(source.path)} holds more than ${maxBytes} bytes of text, more than the ` +
          `browser's memory holds (key size ${keySize} needs about 11 bytes a base for the genome, index and counts; ` +
          `2 GiB at most in a browser tab)`);
      }
      pieces.push(value);
    }
  } catch (e) {
    if (e.message.startsWith('genome file')) throw e;
    throw new Error(`cannot read genome file ${quoted(source.path)}: ${gzip ? 'damaged gzip stream' : e.message}`);
  }
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const p of pieces) { bytes.set(p, at); at += p.length; }
  return bytes;
}

// ---- The run. ----
let elapsedTimer = 0;
function startRun() {
  view.state = STATE_RUNNING;
  view.runStart = performance.now();
  view.elapsed = 0;
  worker.postMessage({ type: 'run', columns: mapColumns() });
  elapsedTimer = setInterval(() => { view.elapsed = (performance.now() - view.runStart) / 1000; schedulePaint(); }, 50);
  schedulePaint();
}
async function abortRun() {
  view.busy = true;
  worker.postMessage({ type: 'abort' });
}
worker.addEventListener('message', async (e) => {
  const m = e.data;
  if (m.type === 'progress') {
    view.snapshot = m.snapshot;
    schedulePaint();
  } else if (m.type === 'ended') {
    clearInterval(elapsedTimer);
    view.snapshot = m.snapshot;
    view.elapsed = m.snapshot.seconds;
    if (m.aborted) await messageBox('Sequence Thread Aborted.');
    // Every ended run, completed or aborted, is a row of the runs table.
    RunsStore.add((await ask('runRow')).text);
    view.state = STATE_FINISHED;
    view.busy = false;
    schedulePaint();
    refreshDetails();
  }
});
function resetRun() {
  worker.postMessage({ type: 'reset' });
  Object.assign(view, { state: STATE_NO_GENOME, snapshot: null, fileName: '', elapsed: 0, linkable: false });
  schedulePaint();
  refreshDetails();
}
function onMainButton() {
  if (view.busy) return;
  switch (view.state) {
    case STATE_NO_GENOME: loadGenome(null); break;
    case STATE_LOADED: startRun(); break;
    case STATE_RUNNING: abortRun(); break;
    default: resetRun();
  }
}

// ---- The results menu. ----
function genomeBaseName() {
  if (!view.fileName) return 'sequencer';
  let name = baseName(view.fileName);
  for (const ending of ['.gz', '.fa', '.fasta', '.fna'])
    if (name.toLowerCase().endsWith(ending)) name = name.slice(0, -ending.length);
  return name || 'sequencer';
}
function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}
// A control's whole picture at design size (the desktop saves the painter's image).
function panelPicture(name) {
  const { cw, ch } = frames[name];
  const canvas = document.createElement('canvas');
  canvas.width = cw; canvas.height = ch;
  painterOf(name, panelTexts())(canvas.getContext('2d'), cw, ch);
  return canvas;
}
function windowPicture() {
  const canvas = document.createElement('canvas');
  canvas.width = kWindow.w; canvas.height = kWindow.h;
  const g = canvas.getContext('2d');
  g.fillStyle = getComputedStyle($('IDD_MAIN_DIALOG')).backgroundColor;
  g.fillRect(0, 0, kWindow.w, kWindow.h);
  g.strokeStyle = '#b0b0b0';
  for (const box of document.querySelectorAll('.group')) {
    g.strokeRect(box.offsetLeft + 0.5, box.offsetTop + 0.5, box.offsetWidth - 1, box.offsetHeight - 1);
  }
  g.fillStyle = '#000';
  g.font = '11px Arial, "Liberation Sans", sans-serif';
  g.textBaseline = 'top';
  for (const label of document.querySelectorAll('.text, .group-title'))
    g.fillText(label.textContent, label.offsetLeft, label.offsetTop + 3);
  for (const get of Object.values(boxes)) {
    const box = get();
    g.fillStyle = '#fff';
    g.fillRect(box.offsetLeft, box.offsetTop, box.offsetWidth, box.offsetHeight);
    g.strokeRect(box.offsetLeft + 0.5, box.offsetTop + 0.5, box.offsetWidth - 1, box.offsetHeight - 1);
    g.fillStyle = box.disabled ? '#999' : '#000';
    g.fillText(box.value, box.offsetLeft + 4, box.offsetTop + 5);
  }
  const button = $('IDC_MAIN_BUTTON');
  g.drawImage(buttonFaces[view.state], button.offsetLeft + 2, button.offsetTop);
  for (const [name, x, y] of kFrames) {
    const { cw, ch } = frames[name];
    g.fillStyle = '#a0a0a0'; g.fillRect(x, y, cw + 2, ch + 2);
    g.fillStyle = '#fff'; g.fillRect(x + 1, y + 1, cw + 1, ch + 1);
    g.fillStyle = '#000'; g.fillRect(x + 1, y + 1, cw, ch);
    g.drawImage(panelPicture(name), 0, 0, cw - 2, ch - 2, x + 2, y + 2, cw - 2, ch - 2);
  }
  return canvas;
}
const toPng = (canvas) => new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
async function saveResult(kind, suffix, type) {
  const { text } = await ask('file', { kind });
  download(new Blob([text], { type }), genomeBaseName() + suffix);
}
function runLink() {
  const p = new URLSearchParams();
  if (view.linkable) p.set('genome', view.fileName);
  p.set('error-rate', boxes.errorRate().value.trim());
  p.set('key-size', boxes.keySize().value.trim());
  p.set('coverage', boxes.coverage().value.trim());
  p.set('read-size', boxes.readSize().value.trim());
  p.set('errors', boxes.errors().value === 'No' ? 'no' : 'yes');
  p.set('seed', String(view.seed));
  return `${location.origin}${location.pathname}?${p.toString().replace(/%2F/g, '/')}`;
}
async function copyText(text) {
  try { await navigator.clipboard.writeText(text); } catch (e) { await messageBox(text); }
}

const ended = () => view.state === STATE_FINISHED && view.snapshot;
const menuEntries = [
  { text: 'Save Window Picture...', keys: 'Ctrl+Shift+W', key: 'W', applies: () => true,
    run: async () => download(await toPng(windowPicture()), genomeBaseName() + '-window.png') },
  { text: 'Save Chart Picture...', keys: 'Ctrl+Shift+H', key: 'H', applies: () => true,
    run: async () => download(await toPng(panelPicture('IDC_CHART')), genomeBaseName() + '-chart.png') },
  { text: 'Save Map Picture...', keys: 'Ctrl+Shift+M', key: 'M', applies: () => true,
    run: async () => download(await toPng(panelPicture('IDC_GENOME_MAP')), genomeBaseName() + '-map.png') },
  { text: 'Copy Window Picture', keys: 'Ctrl+Shift+C', key: 'C', applies: () => true,
    run: async () => {
      try { await navigator.clipboard.write([new ClipboardItem({ 'image/png': await toPng(windowPicture()) })]); }
      catch (e) { await messageBox(`The picture was not copied: ${e.message}`); }
    } },
  { text: 'Save Consensus (FASTA)...', keys: 'Ctrl+Shift+F', key: 'F', applies: () => ended() && view.snapshot.solved,
    run: () => saveResult('consensus', '-consensus.fa', 'text/plain') },
  { text: 'Save Depths (bedGraph)...', keys: 'Ctrl+Shift+D', key: 'D', applies: ended,
    run: () => saveResult('depths', '-depth.bedgraph', 'text/plain') },
  { text: 'Save Histogram (TSV)...', keys: 'Ctrl+Shift+T', key: 'T', applies: ended,
    run: () => saveResult('histogram', '-histogram.tsv', 'text/tab-separated-values') },
  { text: 'Save Summary (JSON)...', keys: 'Ctrl+Shift+J', key: 'J', applies: ended,
    run: () => saveResult('summary', '-summary.json', 'application/json') },
  null,
  { text: 'Run Details\u2026', keys: 'F2', applies: () => true, run: () => openDetails() },
  { text: 'Show Expected Depths', applies: () => true, checked: () => view.showExpected,
    run: () => { view.showExpected = !view.showExpected; schedulePaint(); } },
  { text: 'Copy Link to This Run', applies: () => view.state !== STATE_NO_GENOME, run: () => copyText(runLink()) },
  { text: 'Save Runs Table (TSV)...', applies: () => RunsStore.text() !== '',
    run: async () => download(new Blob([(await ask('runsTsv', { rows: RunsStore.text() })).text],
                                       { type: 'text/tab-separated-values' }), 'runs.tsv') },
];

function buildMenu() {
  const menu = $('resultsMenu');
  for (const entry of menuEntries) {
    if (!entry) { const hr = document.createElement('div'); hr.className = 'separator'; hr.setAttribute('role', 'separator'); menu.appendChild(hr); continue; }
    const item = document.createElement('button');
    item.setAttribute('role', entry.checked ? 'menuitemcheckbox' : 'menuitem');
    item.className = 'menu-item';
    item.innerHTML = '<span class="check" aria-hidden="true"></span><span class="menu-text"></span><span class="keys" aria-hidden="true"></span>';
    item.querySelector('.menu-text').textContent = entry.text;
    item.querySelector('.keys').textContent = entry.keys || '';
    if (entry.keys) item.setAttribute('aria-keyshortcuts', entry.keys.replace('Ctrl', 'Control'));
    item.addEventListener('click', () => { closeMenu(); if (entry.applies()) entry.run(); });
    entry.item = item;
    menu.appendChild(item);
  }
  menu.addEventListener('keydown', (e) => {
    const items = [...menu.querySelectorAll('.menu-item:not([disabled])')];
    const i = items.indexOf(document.activeElement);
    if (e.key === 'ArrowDown') { items[(i + 1) % items.length].focus(); e.preventDefault(); }
    else if (e.key === 'ArrowUp') { items[(i - 1 + items.length) % items.length].focus(); e.preventDefault(); }
    else if (e.key === 'Escape' || e.key === 'Tab') { closeMenu(); e.preventDefault(); }
  });
}
let menuReturnFocus = null;
function openMenu(clientX, clientY) {
  const menu = $('resultsMenu');
  for (const entry of menuEntries) {
    if (!entry) continue;
    entry.item.disabled = !entry.applies();
    if (entry.checked) {
      entry.item.setAttribute('aria-checked', String(entry.checked()));
      entry.item.querySelector('.check').textContent = entry.checked() ? '\u2713' : '';
    }
  }
  menuReturnFocus = document.activeElement;
  menu.hidden = false;
  const x = Math.min(clientX, window.innerWidth - menu.offsetWidth - 2);
  const y = Math.min(clientY, window.innerHeight - menu.offsetHeight - 2);
  menu.style.left = `${Math.max(0, x)}px`;
  menu.style.top = `${Math.max(0, y)}px`;
  $('menuButton').setAttribute('aria-expanded', 'true');
  menu.querySelector('.menu-item:not([disabled])').focus();
}
function closeMenu() {
  const menu = $('resultsMenu');
  if (menu.hidden) return;
  menu.hidden = true;
  $('menuButton').setAttribute('aria-expanded', 'false');
  if (menuReturnFocus) menuReturnFocus.focus();
}

// ---- Run Details. ----
let detailsTimer = 0;
function openDetails() {
  const d = $('runDetails');
  if (!d.open) d.show();
  refreshDetails();
  clearInterval(detailsTimer);
  detailsTimer = setInterval(refreshDetails, 440);
  $('runDetailsClose').focus();
}
function closeDetails() {
  clearInterval(detailsTimer);
  $('runDetails').close();
}
function detailsRows(m, started) {
  const f = Painters.formatNumber;
  const percent = (share) => f(100 * share, 3) + '%';
  const rows = [];
  const add = (label, observed, expected) =>
    rows.push([label, started && observed !== undefined ? observed : kNotYet, started && expected !== undefined ? expected : kNotYet]);
  add('Mean depth c', m && f(m.meanDepth, 2), m && f(m.c, 2));
  add('Depth standard deviation', m && f(m.depthSd, 2), m && f(m.expectedDepthSd, 2));
  add('Share at depth 0', m && percent(m.observedDepth0Share), m && percent(m.expectedDepth0Share));
  for (let i = 0; i < 4; ++i) {
    const share = m && m.atLeast[i];
    const label = share ? `Share at depth \u2265 ${f(share.depth, 0)}${i === 3 ? ' (the target)' : ''}`
      : i === 3 ? 'Share at depth \u2265 the target' : `Share at depth \u2265 ${i === 0 ? 1 : 5 * i}`;
    add(label, share && percent(share.observed), share && percent(share.expected));
  }
  add('Covered islands', m && m.islands !== undefined ? f(m.islands, 0) : undefined, m && f(m.expectedIslands, 1));
  add('Uncovered gaps', m && m.gaps !== undefined ? f(m.gaps, 0) : undefined, m && f(m.expectedIslands, 1));
  add('Reads placed at more than one start', m && f(m.repeatPlacements, 0), undefined);
  const accuracy = (a) => (a === undefined ? undefined : f(a, 3) + '%');
  add('Accuracy', m && accuracy(m.accuracy), m && accuracy(m.predictedAccuracy));
  for (let d = 0; d < 6; ++d)
    add(`Mismatches at depth ${d}${d === 5 ? '+' : ''}`, m && m.mismatches ? f(m.mismatches[d], 0) : undefined,
        d === 0 && m && m.mismatches ? f(m.expectedDepth0Mismatches, 1) : undefined);
  return rows;
}
let detailsBusy = false;
async function refreshDetails() {
  if (!$('runDetails').open || detailsBusy) return;
  const started = view.state === STATE_RUNNING || view.state === STATE_FINISHED;
  detailsBusy = true;
  const m = started ? (await ask('model', {})).model : null;
  detailsBusy = false;
  const body = $('runDetailsRows');
  body.replaceChildren(...detailsRows(m, started).map((cells) => {
    const tr = document.createElement('tr');
    cells.forEach((text, i) => { const td = document.createElement(i ? 'td' : 'th'); if (!i) td.scope = 'row'; td.textContent = text; tr.appendChild(td); });
    return tr;
  }));
}

// ---- The address: a link is a run. ----
const kAddressKeys = ['error-rate', 'key-size', 'coverage', 'read-size', 'errors', 'seed', 'genome'];
async function startFromAddress() {
  const q = new URLSearchParams(location.search);
  if (![...q.keys()].some((k) => kAddressKeys.includes(k))) return;
  const set = (box, key) => { if (q.has(key)) box.value = q.get(key); };
  set(boxes.errorRate(), 'error-rate');
  set(boxes.keySize(), 'key-size');
  set(boxes.coverage(), 'coverage');
  set(boxes.readSize(), 'read-size');
  let error = '';
  if (q.has('errors')) {
    const e = q.get('errors').trim().toLowerCase();
    if (e === 'yes' || e === 'no') boxes.errors().value = e === 'yes' ? 'Yes' : 'No';
    else error = `read has errors ${q.get('errors')} is not yes or no`;
  }
  let seed;
  if (q.has('seed')) {
    const s = q.get('seed').trim();
    if (/^[0-9]+$/.test(s) && Number(s) <= 4294967295) seed = Number(s);
    else error = error || `seed ${s} is outside the allowed range 0..4294967295`;
  }
  if (error) { await messageBox(`The genome was not loaded: ${error}`); return; }
  const genome = q.get('genome');
  if (genome) await loadGenome({ url: new URL(genome, location.href).href, path: genome, seed });
  else {
    const problem = await checkParameterTexts();
    if (problem) await messageBox(`The genome was not loaded: ${problem}`);
  }
}

// ---- Wiring. ----
function install() {
  buildFrames();
  buildMenu();
  $('IDC_MAIN_BUTTON').addEventListener('click', onMainButton);
  $('filePicker').addEventListener('change', (e) => {
    const file = e.target.files[0];
    if (file) loadGenome({ file, path: file.name });
  });
  for (const b of document.querySelectorAll('.sample'))
    b.addEventListener('click', () => loadGenome({ url: new URL(b.dataset.path, location.href).href, path: b.dataset.path }));
  $('messageOk').addEventListener('click', () => $('messageBox').close());
  $('runDetailsClose').addEventListener('click', closeDetails);
  $('runDetails').addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); closeDetails(); } });
  $('menuButton').addEventListener('click', (e) => {
    const r = e.currentTarget.getBoundingClientRect();
    openMenu(r.left, r.bottom);
  });
  $('IDD_MAIN_DIALOG').addEventListener('contextmenu', (e) => {
    if (e.target.closest('input, select')) return;
    e.preventDefault();
    openMenu(e.clientX, e.clientY);
  });
  document.addEventListener('pointerdown', (e) => { if (!e.target.closest('#resultsMenu')) closeMenu(); });
  $('IDC_STATS_TITLE_PANEL').addEventListener('dblclick', openDetails);
  // Enter in a parameter box moves to the next one.
  const order = Object.values(boxes).map((get) => get());
  order.forEach((box, i) => box.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') { e.preventDefault(); (order[i + 1] || $('IDC_MAIN_BUTTON')).focus(); }
  }));
  document.addEventListener('keydown', (e) => {
    if (e.ctrlKey && e.shiftKey) {
      const entry = menuEntries.find((m) => m && m.key === e.key.toUpperCase());
      if (entry) { e.preventDefault(); if (entry.applies()) entry.run(); }
    } else if (e.ctrlKey && e.key.toLowerCase() === 'o') {
      e.preventDefault();
      if (view.state === STATE_NO_GENOME && !view.busy) loadGenome(null);
    } else if (e.key === 'F2') { e.preventDefault(); openDetails(); }
    else if (e.key === 'F1') { e.preventDefault(); messageBox($('helpText').textContent, 'How to use'); }
  });
  // A file dropped anywhere loads as LOAD GENOME would (no genome loaded).
  window.addEventListener('dragover', (e) => { e.preventDefault(); });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file && view.state === STATE_NO_GENOME && !view.busy) loadGenome({ file, path: file.name });
  });
  // Leaving the page with a genome loaded discards the run: the browser asks first.
  window.addEventListener('beforeunload', (e) => {
    if (view.state !== STATE_NO_GENOME) { e.preventDefault(); e.returnValue = ''; }
  });
  window.addEventListener('resize', layout);
  layout();
  startFromAddress();
}
install();
