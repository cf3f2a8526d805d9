// The runs table's panel: every kept run a row with its link, Run Again and
// Delete; rows chosen for the comparison, drawn on one chart (a colour and a
// legend line each) with their maps stacked below. The cells, links, legends
// and colours are the module's; this file wires and paints.
import { Painters } from './painters.js';
import { RunsStore } from './runs.js';

const runsPanel = {
  columns: null,    // the module's columns: { key, heading }
  chosen: new Set(),  // the identities of the runs ticked for the comparison
  compared: null,   // the identities of the runs the comparison shows
  comparison: null, // the module's comparison of those runs, as last drawn
  shown: 0,         // the latest refresh: an older one that ends later is dropped
};
let runWaiters = [];  // resolved when the running run has ended and been kept
// Called by the run's end, once its row is kept: \p ended { id, aborted,
// failed } (id null when the row was not kept).
export function runKept(ended) {
  const waiters = runWaiters;
  runWaiters = [];
  for (const resolve of waiters) resolve(ended);
}
const runEnded = () => new Promise((resolve) => runWaiters.push(resolve));

export function openRunsPanel() {
  const panel = $('runsPanel');
  if (!panel.open) panel.show();
  refreshRunsPanel();
  $('runsClose').focus();
}

// Draws the table as stored now (this tab or another changed it); the
// comparison follows: redrawn without a deleted run, closed below two.
export async function refreshRunsPanel() {
  const panel = $('runsPanel');
  if (!panel.open) return;
  const shown = ++runsPanel.shown;
  const text = RunsStore.text();
  if (!runsPanel.columns) runsPanel.columns = await ask('runsColumns');
  const cells = await ask('runsCells', { rows: text });
  const links = await ask('runLinks', { rows: text });
  if (shown !== runsPanel.shown) return;
  const present = new Set(cells.ids);
  for (const id of [...runsPanel.chosen]) if (!present.has(id)) runsPanel.chosen.delete(id);
  const head = document.createElement('tr');
  for (const heading of ['#', 'Compare', ...runsPanel.columns.map((c) => c.heading), 'Link', 'Run Again', 'Delete']) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = heading;
    head.appendChild(th);
  }
  $('runsHead').replaceChildren(head);
  $('runsRows').replaceChildren(...cells.rows.map((row, i) => runsRow(i + 1, cells.ids[i], row, links[i], cells.paths[i])));
  $('runsNotes').textContent = cells.notes.join('\n');
  $('runsEmpty').hidden = cells.rows.length > 0;
  $('runsClear').disabled = cells.rows.length === 0;
  $('runsCompare').disabled = runsPanel.chosen.size < 2;
  if (runsPanel.compared) {
    const still = runsPanel.compared.filter((id) => present.has(id));
    if (still.length < 2) closeComparison();
    else await compareRuns(still, text);
  }
}

// Row \p number of the table, the run \p id: its buttons act on that run.
function runsRow(number, id, row, query, path) {
  const tr = document.createElement('tr');
  const cell = (child) => { const td = document.createElement('td'); td.append(child); tr.appendChild(td); return td; };
  const th = document.createElement('th');
  th.scope = 'row';
  th.textContent = String(number);
  tr.appendChild(th);
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = runsPanel.chosen.has(id);
  box.setAttribute('aria-label', `Compare run ${number}`);
  box.addEventListener('change', () => {
    if (box.checked) runsPanel.chosen.add(id); else runsPanel.chosen.delete(id);
    $('runsCompare').disabled = runsPanel.chosen.size < 2;
  });
  cell(box);
  row.forEach((text, i) => {
    const td = cell(text);
    // The genome by its file's name, its whole path the hover hint, as in the window.
    if (runsPanel.columns[i].key === 'genome_file') td.title = path;
  });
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
  remove.addEventListener('click', () => deleteRuns([id]));
  cell(remove);
  return tr;
}

// The runs \p ids go from the table as stored now, whatever this tab showed.
async function deleteRuns(ids) {
  const text = await ask('runsWithout', { rows: RunsStore.text(), ids });
  RunsStore.replace(text);
  await refreshRunsPanel();
  // The table's scroll starts again at its left, where the numbers are.
  $('runsPanel').querySelector('.runs-scroll').scrollLeft = 0;
}
function clearRuns() {
  RunsStore.clear();
  runsPanel.chosen.clear();
  closeComparison();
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
// address) and seed, to its end: { id, aborted } of the kept row, or null
// when the run did not start.
async function runLinkParts(link) {
  if (!readyForAnotherRun()) return null;
  showBoxTexts(link);
  view.readLimit = link.maxReads || 0;
  if (!link.genome) return null;
  await loadGenome({ url: new URL(link.genome, location.href).href, path: link.genome, seed: link.seed });
  if (view.state !== STATE_LOADED) return null;
  const ended = runEnded();
  startRun();
  return ended;
}
const kBusy = 'The run was not started: a run or a load is in hand; press ABORT or wait for its end first.';
async function runAgain(query) {
  if (!readyForAnotherRun()) { await messageBox(kBusy); return; }
  const link = await ask('parseLink', { query });
  if (link.error) { await messageBox(`The genome was not loaded: ${link.error}`); return; }
  await runLinkParts(link);
  refreshRunsPanel();
}

// The lessons run from this browser: each address with its runs'
// identities, so that opening it again (a reload, another tab) asks first
// while any of them is still in the table.
const kLessonsKey = 'sequencer-lessons';
const kLessonsKept = 20;
function lessonsRun() {
  try { return JSON.parse(localStorage.getItem(kLessonsKey) || '{}') || {}; } catch (e) { return {}; }
}
function keepLesson(address, ids) {
  const lessons = lessonsRun();
  delete lessons[address];
  lessons[address] = ids;
  const addresses = Object.keys(lessons);
  for (const old of addresses.slice(0, Math.max(0, addresses.length - kLessonsKept))) delete lessons[old];
  try { localStorage.setItem(kLessonsKey, JSON.stringify(lessons)); } catch (e) { /* not kept */ }
}

// A lesson: the link's runs one after another into the table, then
// compared. ABORT stops the lesson where it is.
export async function runLesson(runs) {
  const lessonAddress = location.href;  // each run names itself in the address; the lesson's is kept
  const before = lessonsRun()[lessonAddress];
  if (before) {
    const present = new Set((await ask('runsCells', { rows: RunsStore.text() })).ids);
    const kept = before.filter((id) => present.has(id));
    if (kept.length) {
      const again = await questionBox(`This lesson's ${runs.length} runs were run before and ${kept.length === 1 ? 'one is' : `${kept.length} are`} ` +
                                      'still in the runs table. Run them again, adding them to the table?',
                                      'Run Lesson Again', 'Show the Table');
      if (!again) {
        runsPanel.chosen = new Set(kept);
        openRunsPanel();
        if (kept.length >= 2) await compareRuns(kept);
        return;
      }
    }
  }
  const ids = [];
  let stopped = '', stoppedAt = 0;
  for (const [i, link] of runs.entries()) {
    const ended = await runLinkParts(link);
    const which = `run ${i + 1} of ${runs.length}`;
    if (ended && ended.id) { ids.push(ended.id); keepLesson(lessonAddress, ids); }
    stopped = !ended ? `${which} was not run` : ended.failed ? `${which} failed`
      : ended.aborted ? `ABORT ended ${which}` : '';
    if (stopped) { stoppedAt = i + 1; break; }
  }
  history.replaceState(history.state, '', lessonAddress);
  runsPanel.chosen = new Set(ids);
  openRunsPanel();
  if (stopped) {
    await messageBox(`The lesson was stopped: ${stopped}` +
                     `${stoppedAt < runs.length ? '; the runs after it were not started' : ''}.`);
  }
  if (ids.length >= 2) await compareRuns(ids);
}

// ---- The comparison. ----
async function compareChosen() {
  if (runsPanel.chosen.size >= 2) await compareRuns([...runsPanel.chosen]);
}
// Compares the runs \p ids of the table \p text (as stored now when not given).
async function compareRuns(ids, text = RunsStore.text()) {
  const comparison = await ask('compareRuns', { rows: text, ids });
  if (comparison.runs.length < 2) { closeComparison(); return; }
  runsPanel.compared = ids;
  runsPanel.comparison = comparison;
  $('runsComparison').hidden = false;
  paintComparison();
}
function closeComparison() {
  runsPanel.compared = null;
  runsPanel.comparison = null;
  $('runsComparison').hidden = true;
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
let STATE_NO_GENOME, STATE_LOADED, STATE_RUNNING, view, $, ask, showBoxTexts, loadGenome, startRun, resetRun, messageBox,
  questionBox;

export function installRunsPanel(page) {
  ({ STATE_NO_GENOME, STATE_LOADED, STATE_RUNNING, view, $, ask, showBoxTexts, loadGenome, startRun, resetRun,
     messageBox, questionBox } = page);
  $('runsClose').addEventListener('click', () => $('runsPanel').close());
  $('runsPanel').addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); $('runsPanel').close(); } });
  $('runsClear').addEventListener('click', clearRuns);
  $('runsCompare').addEventListener('click', compareChosen);
  // Another tab changed the stored table: this one shows it as it is now.
  window.addEventListener('storage', (e) => { if (e.key === RunsStore.key || e.key === null) refreshRunsPanel(); });
}
