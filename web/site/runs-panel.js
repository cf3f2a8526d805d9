// The runs table's panel: every kept run a row with its link, Run Again and
// Delete; rows chosen for the comparison, drawn on one chart (a colour and a
// legend line each) with their maps stacked below. The cells, links, legends
// and colours are the module's; this file wires and paints.
import { Painters } from './painters.js';
import { RunsStore } from './runs.js';

const runsPanel = {
  columns: null,    // the module's columns: { key, heading }
  chosen: new Set(),  // row numbers (1-based) ticked for the comparison
  comparison: null, // the module's comparison of the chosen rows, as last drawn
};
let runWaiters = [];  // resolved when the running run has ended and been kept
// Called by the run's end, once its row is kept.
export function runKept() {
  const waiters = runWaiters;
  runWaiters = [];
  for (const resolve of waiters) resolve();
}
const runEnded = () => new Promise((resolve) => runWaiters.push(resolve));

export function openRunsPanel() {
  const panel = $('runsPanel');
  if (!panel.open) panel.show();
  refreshRunsPanel();
  $('runsClose').focus();
}

export async function refreshRunsPanel() {
  const panel = $('runsPanel');
  if (!panel.open) return;
  const text = RunsStore.text();
  if (!runsPanel.columns) runsPanel.columns = await ask('runsColumns');
  const cells = await ask('runsCells', { rows: text });
  const links = await ask('runLinks', { rows: text });
  for (const n of [...runsPanel.chosen]) if (n > cells.rows.length) runsPanel.chosen.delete(n);
  const head = document.createElement('tr');
  for (const heading of ['#', 'Compare', ...runsPanel.columns.map((c) => c.heading), 'Link', '', '']) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = heading;
    head.appendChild(th);
  }
  $('runsHead').replaceChildren(head);
  $('runsRows').replaceChildren(...cells.rows.map((row, i) => runsRow(i + 1, row, links[i])));
  $('runsNotes').textContent = cells.notes.join('\n');
  $('runsEmpty').hidden = cells.rows.length > 0;
  $('runsClear').disabled = cells.rows.length === 0;
  $('runsCompare').disabled = runsPanel.chosen.size < 2;
}

function runsRow(number, row, query) {
  const tr = document.createElement('tr');
  const cell = (child) => { const td = document.createElement('td'); td.append(child); tr.appendChild(td); return td; };
  const th = document.createElement('th');
  th.scope = 'row';
  th.textContent = String(number);
  tr.appendChild(th);
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = runsPanel.chosen.has(number);
  box.setAttribute('aria-label', `Compare run ${number}`);
  box.addEventListener('change', () => {
    if (box.checked) runsPanel.chosen.add(number); else runsPanel.chosen.delete(number);
    $('runsCompare').disabled = runsPanel.chosen.size < 2;
  });
  cell(box);
  for (const text of row) cell(text);
  const link = document.createElement('a');
  link.href = `${location.origin}${location.pathname}?${query}`;
  link.textContent = 'Link';
  link.setAttribute('aria-label', `Link to run ${number}`);
  cell(link);
  const again = document.createElement('button');
  again.type = 'button';
  again.textContent = 'Run Again';
  again.setAttribute('aria-label', `Run again run ${number}`);
  again.addEventListener('click', () => runAgain(query));
  cell(again);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = 'Delete';
  remove.setAttribute('aria-label', `Delete run ${number}`);
  remove.addEventListener('click', () => deleteRuns([number]));
  cell(remove);
  return tr;
}

async function deleteRuns(numbers) {
  const text = await ask('runsWithout', { rows: RunsStore.text(), numbers });
  RunsStore.replace(text);
  runsPanel.chosen.clear();
  refreshRunsPanel();
}
function clearRuns() {
  RunsStore.clear();
  runsPanel.chosen.clear();
  runsPanel.comparison = null;
  $('runsComparison').hidden = true;
  refreshRunsPanel();
}

// Sets the page to no genome: a finished run is reset; a running one or a
// load in hand is left alone (false).
function readyForAnotherRun() {
  if (view.busy || view.loadingPercent !== null || view.state === STATE_RUNNING) return false;
  if (view.state !== STATE_NO_GENOME) resetRun();
  return true;
}
// One run of a link's parts: its boxes, its genome (fetched from the page's
// address) and seed, to its end. False when the genome was not loaded.
async function runLinkParts(link) {
  if (!readyForAnotherRun()) return false;
  showBoxTexts(link);
  view.readLimit = link.maxReads || 0;
  if (!link.genome) return false;
  await loadGenome({ url: new URL(link.genome, location.href).href, path: link.genome, seed: link.seed });
  if (view.state !== STATE_LOADED) return false;
  const ended = runEnded();
  startRun();
  await ended;
  return true;
}
async function runAgain(query) {
  const link = await ask('parseLink', { query });
  if (link.error) { await messageBox(`The genome was not loaded: ${link.error}`); return; }
  await runLinkParts(link);
  refreshRunsPanel();
}

// A lesson: the link's runs one after another into the table, then compared.
export async function runLesson(runs) {
  const lessonAddress = location.href;  // each run names itself in the address; the lesson's is kept
  const before = (await ask('runsCells', { rows: RunsStore.text() })).rows.length;
  let done = 0;
  for (const link of runs) {
    if (!(await runLinkParts(link))) break;
    ++done;
  }
  history.replaceState(history.state, '', lessonAddress);
  runsPanel.chosen = new Set(Array.from({ length: done }, (_, i) => before + i + 1));
  openRunsPanel();
  if (done >= 2) await compareChosen();
}

// ---- The comparison. ----
async function compareChosen() {
  const numbers = [...runsPanel.chosen].sort((a, b) => a - b);
  if (numbers.length < 2) return;
  runsPanel.comparison = await ask('compareRuns', { rows: RunsStore.text(), numbers });
  $('runsComparison').hidden = false;
  paintComparison();
}
const cssColour = (bgr) => `rgb(${bgr & 255}, ${(bgr >> 8) & 255}, ${(bgr >> 16) & 255})`;
export function paintComparison() {
  const c = runsPanel.comparison;
  if (!c) return;
  const t0 = performance.now();
  const chart = $('runsChart');
  // The window's comparison chart: its frame, each run's line and legend,
  // and with "Show Expected Depths" each run's expected curve.
  Painters.drawComparisonChart(chart.getContext('2d'), chart.width, chart.height, c, view.showExpected);
  paintComparedMaps(c);
  $('runsLegend').replaceChildren(...c.runs.map((run) => {
    const li = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = cssColour(run.color);
    li.append(swatch, run.legend);
    return li;
  }));
  $('runsChartText').textContent = 'Coverage distributions compared: ' + c.runs.map((r) => r.legend).join('; ') + '.';
  // The redraw's time, for the benchmark: the page's user timing.
  performance.measure('sequencer-compare-paint', { start: t0 });
}
// Each compared run's map, one strip under another, labelled with its number.
function paintComparedMaps(c) {
  const canvas = $('runsMaps');
  const strip = 30;
  canvas.height = Math.max(1, c.runs.length * strip);
  const g = canvas.getContext('2d');
  g.fillStyle = '#000';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.font = '11px Arial, "Liberation Sans", sans-serif';
  g.textBaseline = 'middle';
  const label = 36;
  c.runs.forEach((run, i) => {
    const y = i * strip;
    g.save();
    g.translate(label, y + 1);
    Painters.drawGenomeMap(g, canvas.width - label, strip - 2, { depths: Int32Array.from(run.mapDepths), target: run.targetCoverage });
    g.restore();
    g.fillStyle = cssColour(run.color);
    g.fillText(run.legend.split(' ')[0], 2, y + strip / 2);
  });
}

// What the panel uses of the page (its states, view, engine and actions),
// handed in by the page when it starts: the panel does not import the page.
let STATE_NO_GENOME, STATE_LOADED, STATE_RUNNING, view, $, ask, showBoxTexts, loadGenome, startRun, resetRun, messageBox;

export function installRunsPanel(page) {
  ({ STATE_NO_GENOME, STATE_LOADED, STATE_RUNNING, view, $, ask, showBoxTexts, loadGenome, startRun, resetRun,
     messageBox } = page);
  $('runsClose').addEventListener('click', () => $('runsPanel').close());
  $('runsPanel').addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); $('runsPanel').close(); } });
  $('runsClear').addEventListener('click', clearRuns);
  $('runsCompare').addEventListener('click', compareChosen);
}
