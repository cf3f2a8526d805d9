// The window: its controls at the desktop dialog's places and sizes (design
// pixels of a 1044 x 822 window, scaled to the browser's), the Main Button's
// four states, the parameter checks, loading, the live pictures and the
// results menu. The engine runs in worker.js, asked through one client.
import { EngineClient } from './engine-client.js';
import { kWindow, kFramePlaces } from './dialog-layout.js';
import { Painters } from './painters.js';
import { ColumnLayout } from './column-layout.js';
import { RunsStore } from './runs.js';
import { installRunsPanel, openRunsPanel, refreshRunsPanel, runKept, runLesson, paintComparison } from './runs-panel.js';
import { installRegionView, openRegionView } from './region-view.js';

const STATE_NO_GENOME = 0, STATE_LOADED = 1, STATE_RUNNING = 2, STATE_FINISHED = 3;
const kTitle = 'Genome';
const kButtonWords = ['LOAD GENOME', 'SEQ. GENOME', 'ABORT', 'RESET'];
const kButtonFaces = ['IDB_LOAD_GENOME', 'IDB_SEQ_GENOME', 'IDB_ABORT', 'IDB_RESET'];
// The faces loaded once, so that a picture of the window always has its button.
const buttonFaces = kButtonFaces.map((name) => Object.assign(new Image(), { src: `faces/${name}.png` }));
const kNotYet = '\u2013';
// The page's user timing, which the benchmarks read: each repaint during a
// run, and the run's end with the module's heap then.
const kPaintMeasure = 'sequencer-paint';
const kRunEndedMark = 'sequencer-run-ended';
// The frame controls in reading order (the order of the page's text for
// screen readers), each [name, x, y, w, h] at the dialog template's place.
const kFrames = [
  'IDC_STATUS_LABEL', 'IDC_STATUS', 'IDC_FILE_NAME_LABEL', 'IDC_FILE_NAME', 'IDC_GENOME_SIZE_LABEL', 'IDC_GENOME_SIZE',
  'IDC_CHART_TITLE', 'IDC_STATS_TITLE', 'IDC_CHART',
  'IDC_ELAPSED_LABEL', 'IDC_ELAPSED', 'IDC_READS_READ_LABEL', 'IDC_READS_READ',
  'IDC_READS_MAPPED_LABEL', 'IDC_READS_MAPPED', 'IDC_COVERAGE_LABEL', 'IDC_COVERAGE',
  'IDC_CACHE_HITS_LABEL', 'IDC_CACHE_HITS', 'IDC_MATCHES_LABEL', 'IDC_MATCHES', 'IDC_GENOME_MAP',
].map((name) => [name, ...kFramePlaces[name]]);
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
  writingPercent: null,   // a number while the reads are written for a download
  busy: false,            // a load or an abort in hand: the Main Button waits
  fileName: '',           // the genome's path as the run's files name it
  linkable: false,        // the genome came from an address (a link can name it)
  seed: 0,
  pendingSeed: undefined, // a link's seed without its genome: for the next genome loaded
  readLimit: 0,           // a link's read limit (an aborted run repeated): for the next run
  params: null,           // the parameters the loaded sequencer took
  snapshot: null,         // the engine's last figures
  runStart: 0,
  elapsed: 0,
  showExpected: false,
};

const $ = (id) => document.getElementById(id);
const engine = new EngineClient('worker.js');
// The module's first answer: its version and the boxes' defaults.
const engineReady = engine.request('hello');
// One question to the engine; its answer, or an Error with the engine's message.
const ask = (type, data) => engine.request(type, data);

// ---- The boxes: their texts go to the module, which holds every rule. ----
const boxes = {
  errorRate: () => $('IDC_ERROR_RATE'), keySize: () => $('IDC_KEY_SIZE'),
  coverage: () => $('IDC_TARGET_COVERAGE'), readSize: () => $('IDC_READ_SIZE'),
  errors: () => $('IDC_READ_HAS_ERRORS'),
};
function boxTexts() {
  return {
    errorRate: boxes.errorRate().value, keySize: boxes.keySize().value,
    coverage: boxes.coverage().value, readSize: boxes.readSize().value,
    errors: boxes.errors().value !== 'No',
  };
}
function showBoxTexts(texts) {
  for (const key of ['errorRate', 'keySize', 'coverage', 'readSize'])
    if (texts[key] !== undefined) boxes[key]().value = texts[key];
  if (texts.errors !== undefined) boxes.errors().value = texts.errors ? 'Yes' : 'No';
}
// What can be told without a genome; "" when nothing is wrong.
async function checkParameterTexts() {
  await engineReady;  // the boxes hold the module's defaults by then
  return ask('check', { boxes: boxTexts() });
}

// ---- Texts. ----
function statusText() {
  if (view.loadingPercent !== null) return Painters.loadingStatusText(view.loadingPercent);
  if (view.writingPercent !== null) return `Writing Files\u2026 ${view.writingPercent}%`;
  const s = view.snapshot;
  return Painters.statusText(view.state, s && s.solved, s && s.accuracy, s && s.readsRead, s && s.readsMapped);
}
const baseName = (path) => Painters.fileName(path);
function statisticsTexts() {
  const s = (view.state === STATE_RUNNING || view.state === STATE_FINISHED) && view.snapshot ? view.snapshot
    : { coverage: 0, cacheHits: 0, matches: 0, readsRead: 0, readsMapped: 0 };
  const t = Painters.statisticsTexts(s);
  return {
    IDC_COVERAGE: t.coverage, IDC_CACHE_HITS: t.cacheHits, IDC_MATCHES: t.matches, IDC_READS_READ: t.readsRead,
    IDC_READS_MAPPED: t.readsMapped,
  };
}
function panelTexts() {
  const genome = view.state !== STATE_NO_GENOME && view.snapshot;
  const fileName = genome ? baseName(view.fileName) : Painters.notAvailable();
  return Object.assign({
    IDC_STATUS: statusText(), IDC_FILE_NAME: fileName,
    IDC_GENOME_SIZE: genome ? Painters.formatNumber(view.snapshot.genomeLength, 0) : Painters.notAvailable(),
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
      return (g, w, h) => P.drawPanelText(g, w, h, texts[name], name === 'IDC_STATUS' ? (narrow ? 12 : 16) : 14, state.fill, state.text, state.frame, true);
    case 'IDC_FILE_NAME': return value(P.fileNamePoints(texts[name].length));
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
    expected: view.showExpected ? { genomeLength: s.genomeLength, meanDepth: s.coverage } : null,
  };
}
function mapData() {
  if (view.state === STATE_NO_GENOME || !view.snapshot) return null;
  const running = view.state === STATE_RUNNING || view.state === STATE_FINISHED;
  return { depths: running ? view.snapshot.mapDepths : new Int32Array(mapColumns()), target: view.snapshot.targetCoverage };
}
function mapColumns() {
  if (!picturesReady) return 0;
  const { cw, ch } = frames.IDC_GENOME_MAP || frameSizes('IDC_GENOME_MAP');
  const b = Painters.mapBounds(cw, ch);
  return b.right - b.left + 1;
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
// The pictures are laid out by the page's own instance of the module: until
// it has started (or if it cannot), nothing is drawn.
let picturesReady = false;
function paint() {
  if (!picturesReady) return;
  const t0 = performance.now();
  const texts = panelTexts();
  for (const [name] of kFrames) {
    const key = pictureKey(name, texts);
    if (sameKey(key, shown[name])) continue;
    shown[name] = key;
    paintFrame(name, painterOf(name, texts));
    if (name === 'IDC_CHART' || name === 'IDC_GENOME_MAP') {
      const text = name === 'IDC_CHART' ? describeChart() : describeMap();
      if (frames[name].canvas.getAttribute('aria-label') !== text) frames[name].canvas.setAttribute('aria-label', text);
      continue;
    }
    const sr = $(name + '_TEXT');
    const text = kLabels[name] ? kLabels[name][0] : texts[name];
    if (sr.textContent !== text) sr.textContent = text;
  }
  updateControls();
  // A repaint's time during a run, for the benchmark: the page's user timing.
  if (view.state === STATE_RUNNING) performance.measure(kPaintMeasure, { start: t0 });
}

// The Main Button's face, drawn for the screen's density (1, 2 or 3 device pixels a pixel).
function showFace(name) {
  const face = $('mainButtonFace');
  face.srcset = `faces/${name}.png 1x, faces/${name}@2x.png 2x, faces/${name}@3x.png 3x`;
  face.src = `faces/${name}.png`;
}
function updateControls() {
  const button = $('IDC_MAIN_BUTTON');
  const word = kButtonWords[view.state];
  if (button.getAttribute('aria-label') !== word) {
    button.setAttribute('aria-label', word);
    showFace(kButtonFaces[view.state]);
  }
  // While a genome is read the Main Button stops the load.
  const loading = view.loadingPercent !== null;
  // A load, an abort or a save in hand: the window is busy (the Main Button waits).
  const busy = view.busy || loading || view.writingPercent !== null;
  if ($('IDD_MAIN_DIALOG').getAttribute('aria-busy') !== String(busy)) $('IDD_MAIN_DIALOG').setAttribute('aria-busy', String(busy));
  if (!button.dataset.title) button.dataset.title = button.title;
  button.title = loading ? 'Stop loading the genome (Escape)' : button.dataset.title;
  button.classList.toggle('loading', loading);
  const editable = view.state === STATE_NO_GENOME && view.loadingPercent === null;
  for (const get of Object.values(boxes)) get().disabled = !editable;
  for (const b of document.querySelectorAll('.sample')) b.disabled = !editable;
  // A control disabled under the focus (a sample pressed from the keyboard)
  // hands it to the Main Button rather than to nothing.
  const focused = document.activeElement;
  if (focused && focused !== button && focused.disabled && $('IDD_MAIN_DIALOG').contains(focused)) button.focus();
}

// ---- Scaling to the browser's window. ----
// The desktop layout scaled as a whole to the window; where that would be
// too small (a phone, a browser zoomed far in), one column at full size.
let narrow = false;
function placeElement(el, place) {
  const [x, y, w, h] = place || [];
  Object.assign(el.style, place ? { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: h ? `${h}px` : '' }
                                : { left: '', top: '', width: '', height: '' });
}
function sizeFrame(name, w, h) {
  const f = frames[name];
  Object.assign(f, { w, h, cw: w - 2, ch: h - 2 });
  Object.assign(f.canvas.style, { width: `${w}px`, height: `${h}px` });
}
// The width and height the page may fill, in CSS pixels. A phone's browser
// widens its window to the content (innerWidth 1044 on a 390 px screen
// while the desktop layout shows), so the layout viewport's own size and
// the screen's decide, whichever is smallest.
function viewportSize() {
  const root = document.documentElement;
  const width = Math.min(window.innerWidth, root.clientWidth || Infinity, window.screen.width || Infinity);
  const height = Math.min(window.innerHeight, root.clientHeight || Infinity, window.screen.height || Infinity);
  return { width, height };
}
function layout() {
  const viewport = viewportSize();
  const fit = Math.min(viewport.width / kWindow.w, viewport.height / kWindow.h);
  narrow = ColumnLayout.isNarrow(fit);
  document.documentElement.classList.toggle('narrow', narrow);
  const dialog = $('IDD_MAIN_DIALOG');
  const columnsBefore = mapColumns();
  if (narrow) {
    scale = 1;
    const tools = $('webTools');
    tools.style.width = `${Math.min(640, viewport.width - 16)}px`;
    const column = ColumnLayout.places(viewport.width, tools.offsetHeight);
    for (const [name, place] of Object.entries(column.frames)) {
      placeElement($(name + '_PANEL'), place);
      sizeFrame(name, place[2], place[3]);
    }
    for (const [id, place] of Object.entries(column.controls)) placeElement($(id), place);
    dialog.style.transform = `translate(${Math.max(0, (viewport.width - column.width) / 2)}px, 0)`;
    Object.assign(dialog.style, { width: `${column.width}px`, height: `${column.height}px` });
  } else {
    scale = fit;
    for (const [name, x, y, w, h] of kFrames) {
      placeElement($(name + '_PANEL'), [x, y, w, h]);
      sizeFrame(name, w, h);
    }
    for (const id of ['IDC_MAIN_BUTTON', 'webTools', 'textErrorRate', 'IDC_ERROR_RATE', 'textKeySize', 'IDC_KEY_SIZE',
                      'textTargetCoverage', 'IDC_TARGET_COVERAGE', 'textReadSize', 'IDC_READ_SIZE',
                      'textReadHasErrors', 'IDC_READ_HAS_ERRORS', 'linkNote']) placeElement($(id), null);
    Object.assign(dialog.style, { width: `${kWindow.w}px`, height: `${kWindow.h}px` });
    // Centred across; the window keeps its proportions.
    const left = Math.max(0, (viewport.width - kWindow.w * scale) / 2);
    dialog.style.transform = `translate(${left}px, 0) scale(${scale})`;
  }
  const dpr = window.devicePixelRatio || 1;
  for (const [name, f] of Object.entries(frames)) {
    f.canvas.width = Math.round(f.w * scale * dpr);
    f.canvas.height = Math.round(f.h * scale * dpr);
    delete shown[name];
  }
  if (mapColumns() !== columnsBefore) ask('columns', { columns: mapColumns() });
  if ($('runDetails').open) placeDetails();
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
    Object.assign(canvas.style, { width: `${w}px`, height: `${h}px` });
    panel.append(canvas);
    if (name === 'IDC_CHART' || name === 'IDC_GENOME_MAP') {
      // The pictures are images named by what they show.
      canvas.setAttribute('role', 'img');
    } else {
      // A panel's text for screen readers; a value is named by its label
      // (the status is read as it changes, the figures when asked for).
      canvas.setAttribute('aria-hidden', 'true');
      const labelled = kLabels[name + '_LABEL'];
      const sr = document.createElement(labelled && name !== 'IDC_STATUS' ? 'output' : 'span');
      sr.className = 'sr-only';
      sr.id = name + '_TEXT';
      if (name === 'IDC_STATUS') sr.setAttribute('role', 'status');
      else if (labelled) sr.setAttribute('aria-live', 'off');
      if (labelled) sr.setAttribute('aria-labelledby', name + '_LABEL_TEXT');
      panel.append(sr);
    }
    dialog.appendChild(panel);
    frames[name] = Object.assign({ canvas }, frameSizes(name));
  }
}

// F1: how to use the page, and every key, the results' shortcuts taken
// from the menu itself; the columns line up at one tab stop.
function showHelp() {
  const results = menuEntries.filter((m) => m && m.keys && m.key)
    .map((m) => `${m.keys}\t${m.text.replace(/\.\.\.$|\u2026$/, '')}`);
  messageBox([$('helpText').textContent, ...results].join('\n'), 'How to use').then(() => $('messageText').classList.remove('help'));
  $('messageText').classList.add('help');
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

// A question with two answers; true for the first.
function questionBox(text, yes, no, title = kTitle) {
  return new Promise((resolve) => {
    const box = $('questionBox');
    $('questionTitle').textContent = title;
    $('questionText').textContent = text;
    $('questionYes').textContent = yes;
    $('questionNo').textContent = no;
    box.returnValue = '';
    box.addEventListener('close', () => resolve(box.returnValue === 'yes'), { once: true });
    box.showModal();
    $('questionYes').focus();
  });
}

// ---- Loading. ----
// The genome is read, decompressed and loaded in the Worker; the page only
// shows the share done. The Main Button or Escape stops a load at any stage.
async function loadGenome(source) {
  if (view.busy || view.state !== STATE_NO_GENOME) return;
  view.busy = true;  // a second press (another sample) waits for this one
  let error;
  try {
    error = await checkParameterTexts();
  } catch (e) {
    error = e.message;
  }
  if (error || !source) {
    view.busy = false;
    if (error) await messageBox(`The genome was not loaded: ${error}`);
    else { $('filePicker').value = ''; $('filePicker').click(); }
    return;
  }
  view.loadingPercent = 0;
  schedulePaint();
  const params = boxTexts();
  const seed = source.seed !== undefined ? source.seed
    : view.pendingSeed !== undefined ? view.pendingSeed : crypto.getRandomValues(new Uint32Array(1))[0];
  const showProgress = engine.subscribe('loadProgress', (percent) => {
    if (percent !== view.loadingPercent) { view.loadingPercent = percent; schedulePaint(); }
  });
  let snapshot = null;
  try {
    snapshot = await ask('load', { file: source.file, url: source.url, path: source.path, silentMs: silentMs(),
                                   params: Object.assign({ seed }, params), maxReads: view.readLimit });
  } catch (e) {
    error = e.message;
  }
  showProgress();
  view.loadingPercent = null;
  view.busy = false;
  // A sample pressed from the keyboard was disabled while it loaded: if the
  // focus fell to nothing, it goes on to the Main Button.
  if (!document.activeElement || document.activeElement === document.body) $('IDC_MAIN_BUTTON').focus();
  if (error) {
    schedulePaint();
    await messageBox(`The genome was not loaded: ${error}`);
    return;
  }
  view.pendingSeed = undefined;
  view.readLimit = 0;
  showLinkNote('');
  Object.assign(view, { state: STATE_LOADED, fileName: source.path, linkable: !!source.url, seed, params,
                        snapshot, elapsed: 0 });
  // When the genome became ready, for the benchmark: the page's user timing.
  performance.mark('sequencer-genome-loaded');
  schedulePaint();
}

// Stops a load wherever it is (an address fetched or silent, a file read,
// the index built) by ending the Worker: the load is refused at once, and a
// fresh Worker, holding no genome, answers the next request.
function cancelLoad() {
  if (view.loadingPercent !== null) engine.restart(new Error('the load was cancelled'));
}
// How long a genome's server may send nothing before the load is given up:
// 30 s, or the seconds stored under this key (the tests shorten it).
function silentMs() {
  let seconds = NaN;
  try { seconds = Number(localStorage.getItem('sequencer-silent-seconds')); } catch (e) { /* the default */ }
  return seconds > 0 ? seconds * 1000 : undefined;
}

// ---- The run. ----
let elapsedTimer = 0;
function startRun() {
  view.state = STATE_RUNNING;
  view.runStart = performance.now();
  view.elapsed = 0;
  performance.clearMeasures(kPaintMeasure);
  ask('run', { columns: mapColumns() }).then(onRunEnded, onRunFailed);
  describeRunInAddress();
  elapsedTimer = setInterval(() => { view.elapsed = (performance.now() - view.runStart) / 1000; schedulePaint(); }, 50);
  schedulePaint();
}
async function abortRun() {
  view.busy = true;
  await ask('abort');
}
// The run's figures as it goes.
engine.subscribe('progress', (snapshot) => {
  view.snapshot = snapshot;
  schedulePaint();
});
async function onRunEnded({ snapshot, aborted }) {
  clearInterval(elapsedTimer);
  view.snapshot = snapshot;
  view.elapsed = snapshot.seconds;
  // The module's heap at the run's end, for the benchmark: the page's user timing.
  performance.clearMarks(kRunEndedMark);
  performance.mark(kRunEndedMark, { detail: { memoryBytes: snapshot.memoryBytes } });
  // Every ended run, completed or aborted, is a row of the runs table.
  let unkept = '';
  const id = newRunId();
  try {
    RunsStore.add(await ask('runRow', { runId: id }));
  } catch (e) {
    unkept = e.message;
  }
  refreshRunsPanel();
  view.state = STATE_FINISHED;
  // An aborted run is repeated by its read count.
  if (aborted) describeRunInAddress();
  if (aborted) await messageBox('Sequence Thread Aborted.');
  if (unkept) await messageBox(`The run was not kept in the runs table: ${unkept}`);
  view.busy = false;
  schedulePaint();
  refreshDetails();
  runKept({ id: unkept ? null : id, aborted });
}
// A stored run's identity: 128 random bits in hexadecimal, unique across tabs.
const newRunId = () => Array.from(crypto.getRandomValues(new Uint8Array(16)), (b) => b.toString(16).padStart(2, '0')).join('');
// The engine failed during the run: the run ends where it was, and says why.
async function onRunFailed(error) {
  clearInterval(elapsedTimer);
  view.state = STATE_FINISHED;
  schedulePaint();
  await messageBox(`The run stopped: ${error.message}`);
  view.busy = false;
  schedulePaint();
  runKept({ id: null, aborted: true, failed: true });
}
function resetRun() {
  ask('reset');
  Object.assign(view, { state: STATE_NO_GENOME, snapshot: null, fileName: '', elapsed: 0, linkable: false });
  schedulePaint();
  refreshDetails();
}
function onMainButton() {
  if (view.loadingPercent !== null) { cancelLoad(); return; }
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
// The reads or placements are written in the Worker; the status shows the share done.
async function saveReads(kind, suffix) {
  if (view.writingPercent !== null) return;
  view.writingPercent = 0;
  const showProgress = engine.subscribe('writeProgress', (percent) => { view.writingPercent = percent; schedulePaint(); });
  const blob = await written('reads', { kind });
  showProgress();
  view.writingPercent = null;
  schedulePaint();
  if (blob) download(blob, genomeBaseName() + suffix);
}
// A file's contents from the engine, or null once the window has said why not.
async function written(type, data) {
  try {
    return await ask(type, data);
  } catch (e) {
    await messageBox(`The file was not saved: ${e.message}`);
    return null;
  }
}
const toPng = (canvas) => new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
async function saveResult(kind, suffix, type) {
  const text = await written('file', { kind });
  if (text !== null) download(new Blob([text], { type }), genomeBaseName() + suffix);
}
// The address of a link that repeats the run on the page: an aborted run
// with its read count, a genome from the user's disk without its name (the
// seed and parameters then apply to the genome loaded after opening it).
async function runLink() {
  const aborted = view.state === STATE_FINISHED && view.snapshot && !view.snapshot.solved;
  const query = await ask('linkQuery', { boxes: view.params || boxTexts(), genome: view.linkable ? view.fileName : '',
                                             seed: view.seed, maxReads: aborted ? view.snapshot.readsRead : 0 });
  return `${location.origin}${location.pathname}?${query}`;
}
// The address names the run on the page, so that reloading or sharing it repeats the run.
async function describeRunInAddress() {
  const link = await runLink();
  history.replaceState(history.state, '', link);
}
function showLinkNote(text) {
  const note = $('linkNote');
  note.textContent = text;
  note.hidden = !text;
}
async function copyText(text) {
  try { await navigator.clipboard.writeText(text); } catch (e) { await messageBox(text); }
}

const ended = () => view.state === STATE_FINISHED && view.snapshot;
const menuEntries = [
  { text: 'Save Window Picture...', keys: 'Alt+Shift+W', key: 'W', applies: () => true,
    run: async () => download(await toPng(windowPicture()), genomeBaseName() + '-window.png') },
  { text: 'Save Chart Picture...', keys: 'Alt+Shift+H', key: 'H', applies: () => true,
    run: async () => download(await toPng(panelPicture('IDC_CHART')), genomeBaseName() + '-chart.png') },
  { text: 'Save Map Picture...', keys: 'Alt+Shift+M', key: 'M', applies: () => true,
    run: async () => download(await toPng(panelPicture('IDC_GENOME_MAP')), genomeBaseName() + '-map.png') },
  { text: 'Copy Window Picture', keys: 'Alt+Shift+C', key: 'C', applies: () => true,
    run: async () => {
      try { await navigator.clipboard.write([new ClipboardItem({ 'image/png': await toPng(windowPicture()) })]); }
      catch (e) { await messageBox(`The picture was not copied: ${e.message}`); }
    } },
  { text: 'Save Consensus (FASTA)...', keys: 'Alt+Shift+F', key: 'F', applies: () => ended() && view.snapshot.solved,
    run: () => saveResult('consensus', '-consensus.fa', 'text/plain') },
  { text: 'Save Depths (bedGraph)...', keys: 'Alt+Shift+D', key: 'D', applies: ended,
    run: () => saveResult('depths', '-depth.bedgraph', 'text/plain') },
  { text: 'Save Histogram (TSV)...', keys: 'Alt+Shift+T', key: 'T', applies: ended,
    run: () => saveResult('histogram', '-histogram.tsv', 'text/tab-separated-values') },
  { text: 'Save Summary (JSON)...', keys: 'Alt+Shift+J', key: 'J', applies: ended,
    run: () => saveResult('summary', '-summary.json', 'application/json') },
  { text: 'Save Reads (FASTQ)...', keys: 'Alt+Shift+R', key: 'R', applies: ended,
    run: () => saveReads('reads', '-reads.fq') },
  { text: 'Save Placements (SAM)...', keys: 'Alt+Shift+B', key: 'B', applies: ended,
    run: () => saveReads('placements', '-placements.sam') },
  null,
  { text: 'Run Details\u2026', keys: 'F2', applies: () => true, run: () => openDetails() },
  { text: 'Look Inside a Region\u2026', keys: 'F4', applies: () => true, run: () => openRegionView() },
  { text: 'Show Expected Depths', applies: () => true, checked: () => view.showExpected,
    run: () => { view.showExpected = !view.showExpected; schedulePaint(); paintComparison(); } },
  { text: 'Copy Link to This Run', applies: () => view.state !== STATE_NO_GENOME, run: async () => copyText(await runLink()) },
  { text: 'Runs\u2026', keys: 'Alt+Shift+U', key: 'U', applies: () => true, run: () => openRunsPanel() },
  { text: 'Save Runs Table (TSV)...', applies: () => RunsStore.text() !== '',
    run: async () => download(new Blob([await ask('runsTsv', { rows: RunsStore.text() })],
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
// Run Details lies over the chart, below the samples and left of the Main
// Button, so that it covers no control; it scrolls when the window is small.
function placeDetails() {
  const d = $('runDetails');
  const chart = $('IDC_CHART_TITLE_PANEL').getBoundingClientRect();
  const button = $('IDC_MAIN_BUTTON').getBoundingClientRect();
  const tools = $('webTools').getBoundingClientRect();
  if (narrow) {
    // In the column: over the chart, scrolled with the page.
    Object.assign(d.style, { position: 'absolute', left: `${chart.left + window.scrollX}px`, right: 'auto',
                             top: `${chart.top + window.scrollY}px`, maxWidth: `${chart.width}px`, maxHeight: '' });
    return;
  }
  const top = Math.max(chart.top, tools.bottom + 4);
  Object.assign(d.style, {
    position: '',
    left: `${Math.max(0, chart.left)}px`, top: `${top}px`, right: 'auto',
    maxWidth: `${Math.max(200, button.left - 8 - chart.left)}px`,
    maxHeight: `${Math.max(120, window.innerHeight - top - 8)}px`,
  });
}
function openDetails() {
  const d = $('runDetails');
  placeDetails();
  if (!d.open) d.show();
  if (narrow) d.scrollIntoView({ block: 'start' });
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
  add('Majority-vote accuracy', m && accuracy(m.majorityAccuracy), undefined);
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
  let m = null;
  try {
    if (started) m = await ask('model');
  } finally {
    detailsBusy = false;
  }
  const body = $('runDetailsRows');
  body.replaceChildren(...detailsRows(m, started).map((cells) => {
    const tr = document.createElement('tr');
    cells.forEach((text, i) => { const td = document.createElement(i ? 'td' : 'th'); if (!i) td.scope = 'row'; td.textContent = text; tr.appendChild(td); });
    return tr;
  }));
}

// ---- The address: a link is a run. ----
async function startFromAddress() {
  const lesson = await ask('parseLessonLink', { query: location.search });
  if (lesson.error) { await messageBox(`The runs were not started: ${lesson.error}`); return; }
  if (lesson.runs.length) { await runLesson(lesson.runs); return; }
  const link = await ask('parseLink', { query: location.search });
  if (link.error) { await messageBox(`The genome was not loaded: ${link.error}`); return; }
  if (!link.any) return;
  showBoxTexts(link);
  const seed = link.seed;
  view.readLimit = link.maxReads || 0;
  if (link.genome) await loadGenome({ url: new URL(link.genome, location.href).href, path: link.genome, seed });
  else {
    const problem = await checkParameterTexts();
    if (problem) { await messageBox(`The genome was not loaded: ${problem}`); return; }
    // Without a genome the link's seed and limit wait for the next one loaded.
    view.pendingSeed = seed;
    showLinkNote(`The link's parameters${seed !== undefined ? ` and seed ${seed}` : ''}` +
                 `${view.readLimit ? ` and read limit ${view.readLimit}` : ''} apply to the next genome loaded.`);
  }
}

// ---- Wiring. ----
function install() {
  installRunsPanel({ STATE_NO_GENOME, STATE_LOADED, STATE_RUNNING, view, $, ask, showBoxTexts, loadGenome, startRun,
                     resetRun, messageBox, questionBox });
  buildFrames();
  buildMenu();
  installRegionView({ $, ask });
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
    // The results' shortcuts: Alt+Shift and a letter, which every major
    // browser passes to the page (its Ctrl+Shift letters close, reload or
    // open tools). By the key's place, as Option changes the letter on a Mac.
    if (e.altKey && e.shiftKey && !e.ctrlKey && !e.metaKey) {
      const entry = menuEntries.find((m) => m && m.key && e.code === `Key${m.key}`);
      if (entry) { e.preventDefault(); if (entry.applies()) entry.run(); }
    } else if (e.ctrlKey && e.key.toLowerCase() === 'o') {
      e.preventDefault();
      if (view.state === STATE_NO_GENOME && !view.busy) loadGenome(null);
    } else if (e.key === 'F2') { e.preventDefault(); openDetails(); }
    else if (e.key === 'F4') { e.preventDefault(); openRegionView(); }
    else if (e.key === 'Escape' && view.loadingPercent !== null) { e.preventDefault(); cancelLoad(); }
    else if (e.key === 'Escape' && $('runDetails').open && $('resultsMenu').hidden && !$('messageBox').open) {
      // Wherever the focus is, as the window's Run Details closes.
      e.preventDefault();
      closeDetails();
    }
    else if (e.key === 'F1') { e.preventDefault(); showHelp(); }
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
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();
  // The boxes start with the module's defaults; an address may change them.
  engineReady.then(({ defaults }) => { showBoxTexts(defaults); return startFromAddress(); },
                   (e) => messageBox(`The engine did not start: ${e.message}`));
}

// What the engine could not do is said as the window says an error, in a
// message box; the page goes on.
window.addEventListener('unhandledrejection', (e) => {
  e.preventDefault();
  messageBox(e.reason instanceof Error ? e.reason.message : String(e.reason));
});

// The controls answer even when the module cannot start, saying why; the
// Worker's own start says so, or, if only the pictures failed, this does.
Painters.ready.then(() => { picturesReady = true; },
                    (e) => engineReady.then(() => messageBox(`The engine did not start: ${e.message}`), () => {}))
  .finally(install);
