// Look Inside a Region for the page: the reads the ended run placed under a
// stretch of the genome, painted on a canvas as the window paints them (the
// genome, the scaffold and the consensus with their errors, the depth, the
// reads stacked), and beside the picture, for screen readers and for the
// numbers, the table "Reads in the region", why a base is what it is and a
// read's story as text. Everything is the module's (the explain library, as
// the window and the runner have it); this file asks, paints and wires.

// The picture's geometry in CSS pixels, as the window's region picture.
const kLabelWidth = 76, kRulerHeight = 18, kLane = 12, kDepthHeight = 30;
const kGenomeTop = kRulerHeight, kScaffoldTop = kGenomeTop + kLane + 2, kConsensusTop = kScaffoldTop + kLane + 2;
const kDepthTop = kConsensusTop + kLane + 4, kReadsTop = kDepthTop + kDepthHeight + 6;
// Pixels a base needs before its letter is written; the closest zoom; one
// step of the wheel or of + and -.
const kLetterPixels = 9, kMostPixelsPerBase = 16, kZoomStep = 1.25;
const kColours = { background: '#ffffff', label: '#404040', lane: '#e8e8e8', error: '#d01010', depth: '#6060a0',
                   forward: '#7a9ee0', reverse: '#70c080', several: '#f0a030' };

let $ = null, ask = null;
let shown = null;  // the module's region as last shown
// Where the picture is looked at: the run's position at the lanes' left edge
// and the pixels a base takes (below 1 zoomed out), as the window's viewport.
const viewport = { first: 0, pixelsPerBase: 1 };

export function installRegionView(page) {
  ({ $, ask } = page);
  const dialog = document.createElement('dialog');
  dialog.id = 'regionView';
  dialog.setAttribute('aria-labelledby', 'regionTitle');
  dialog.innerHTML = `
    <p id="regionTitle" class="dialog-title">Look Inside a Region</p>
    <form id="regionForm" class="region-form">
      <label for="regionRange">Region:</label>
      <input id="regionRange" autocomplete="off" spellcheck="false" placeholder="from-to, such as 1000-3000">
      <button id="regionShow" type="submit">Show</button>
      <button id="regionClose" type="button">Close</button>
    </form>
    <canvas id="regionPicture" role="img" tabindex="0" aria-label="The region's reads"></canvas>
    <p id="regionWhy" role="status">Wheel or + and -: zoom; arrows, Home and End: move along. Click a read for its story, a base for why the consensus has its letter there.</p>
    <div class="region-text">
      <table id="regionReads">
        <caption>Reads in the region</caption>
        <thead><tr><th scope="col">Read</th><th scope="col">Start</th><th scope="col">Strand</th>
          <th scope="col">Placements</th><th scope="col">Mismatches</th></tr></thead>
        <tbody></tbody>
      </table>
      <section aria-labelledby="regionStoryTitle">
        <h2 id="regionStoryTitle" class="dialog-title">The Story of a Read</h2>
        <pre id="regionStory">Click a read, or its row, for its story.</pre>
      </section>
    </div>`;
  Object.assign(dialog.style, { width: 'min(1100px, calc(100vw - 40px))', maxHeight: 'calc(100vh - 24px)', overflow: 'auto' });
  document.body.appendChild(dialog);
  const style = document.createElement('style');
  style.textContent = `
    #regionView .region-form { display: flex; gap: 6px; align-items: center; margin-bottom: 6px; }
    #regionView #regionRange { position: static; flex: 1; min-width: 8em; }
    #regionView canvas { display: block; width: 100%; }
    #regionView .region-text { display: flex; flex-wrap: wrap; gap: 12px; align-items: flex-start; }
    #regionView table { border-collapse: collapse; }
    #regionView td, #regionView th { padding: 1px 6px; text-align: right; }
    #regionView tbody tr { cursor: pointer; }
    #regionView caption { font-weight: bold; text-align: left; }
    #regionView pre { white-space: pre-wrap; overflow-wrap: anywhere; max-width: 60em; margin: 0; }
    #regionView section { flex: 1; min-width: 16em; }`;
  document.head.appendChild(style);

  $('regionForm').addEventListener('submit', (e) => { e.preventDefault(); showRange($('regionRange').value); });
  $('regionClose').addEventListener('click', () => dialog.close());
  $('regionPicture').addEventListener('click', onPictureClick);
  $('regionPicture').addEventListener('wheel', (e) => {
    const steps = -Math.sign(e.deltaY);
    if (!shown || !steps) return;
    e.preventDefault();
    zoom(kZoomStep ** steps, e.clientX - $('regionPicture').getBoundingClientRect().left);
  }, { passive: false });
  $('regionPicture').addEventListener('keydown', onPictureKey);
  new ResizeObserver(() => { clampViewport(); paint(); }).observe($('regionPicture'));

  // A click or a drag on the genome map opens its stretch, once the run has ended.
  const map = $('IDC_GENOME_MAP');
  let pressX = null;
  const designX = (e) => {
    const r = map.getBoundingClientRect();
    return Math.round((e.clientX - r.left) * parseFloat(map.style.width) / r.width);
  };
  map.addEventListener('pointerdown', (e) => { if (e.button === 0) pressX = designX(e); });
  map.addEventListener('pointerup', async (e) => {
    if (e.button !== 0 || pressX === null) return;
    const x1 = pressX;
    pressX = null;
    const region = await ask('lookInsideMap', { x1, x2: designX(e), width: parseFloat(map.style.width),
                                                height: parseFloat(map.style.height) });
    if (region.error) return;  // no ended run: the map is only a picture then
    open();
    show(region);
  });
}

function open() {
  const dialog = $('regionView');
  if (!dialog.open) dialog.show();
  $('regionRange').focus();
}

// Opens the view: on the first region of the run the first time, else where it was.
export async function openRegionView() {
  open();
  const region = await ask(shown ? 'lookInside' : 'lookInsideMap',
                           shown ? { text: shown.range } : { x1: -1, x2: -1, width: 0, height: 0 });
  if (region.error) { say(region.error); return; }
  show(region);
}

async function showRange(text) {
  const region = await ask('lookInside', { text });
  if (region.error) { say(region.error); return false; }
  show(region);
  return true;
}

function say(text) {
  $('regionWhy').textContent = text;
}

function show(region) {
  shown = region;
  shown.view = JSON.parse(region.json);
  $('regionRange').value = region.range;
  if (region.record) $('regionRange').placeholder = `record:from-to, such as ${region.record}:1000-3000`;
  const reads = shown.view.reads;
  say(region.from === region.to
    ? `${reads.length} reads placed here: the run dropped every letter of this stretch (N runs, IUPAC codes), so it has no bases here.`
    : `${reads.length} reads placed here; the scaffold has ${shown.view.scaffold_errors.length} errors, the consensus ${shown.view.consensus_errors.length}.`);
  $('regionPicture').setAttribute('aria-label', `The region ${region.range}: ${reads.length} reads stacked in ${region.rows} rows; the table below lists them.`);
  // The table: one row a read, as the runner's --region lists them.
  const rows = reads.map((read, i) => {
    const tr = document.createElement('tr');
    for (const text of [String(read.read + 1), String(read.start + 1), read.strand === 'r' ? 'reverse' : 'forward',
                        String(read.starts), String(read.mismatches.length)]) {
      const td = document.createElement('td');
      td.textContent = text;
      tr.appendChild(td);
    }
    tr.addEventListener('click', () => tellStory(region.reads[i].read));
    return tr;
  });
  $('regionReads').tBodies[0].replaceChildren(...rows);
  viewport.first = region.from;
  viewport.pixelsPerBase = wholePixelsPerBase();
  paint();
}

async function tellStory(read) {
  const story = await ask('readStory', { read });
  if (story.error) { say(story.error); return; }
  $('regionStoryTitle').textContent = story.title;
  $('regionStory').textContent = story.text;
}

// ---- The picture. ----
const lanesWidth = () => Math.max(1, ($('regionPicture').clientWidth || 800) - kLabelWidth);
const wholePixelsPerBase = () => lanesWidth() / Math.max(1, shown.to - shown.from);
const basesAcross = () => lanesWidth() / viewport.pixelsPerBase;
// A read's row: taller once its letters are written.
const rowHeight = () => (viewport.pixelsPerBase >= kLetterPixels ? kLane : 6);
const heightOf = (region) => kReadsTop + region.rows * (rowHeight() + 2) + 4;

function clampViewport() {
  if (!shown) return;
  viewport.pixelsPerBase = Math.min(kMostPixelsPerBase, Math.max(wholePixelsPerBase(), viewport.pixelsPerBase));
  viewport.first = Math.min(Math.max(shown.from, shown.to - basesAcross()), Math.max(shown.from, viewport.first));
}

// Zooms by \p factor about the base at pixel \p px of the picture.
function zoom(factor, px) {
  const at = viewport.first + Math.max(0, px - kLabelWidth) / viewport.pixelsPerBase;
  viewport.pixelsPerBase *= factor;
  clampViewport();
  viewport.first = at - Math.max(0, px - kLabelWidth) / viewport.pixelsPerBase;
  clampViewport();
  paint();
}

// The keys: + and - zoom about the middle, the arrows move a tenth of the
// picture along (a whole picture with Page Up and Page Down), Home and End
// go to the region's ends.
function onPictureKey(e) {
  if (!shown) return;
  const across = basesAcross();
  const moves = { ArrowLeft: -across / 10, ArrowRight: across / 10, PageUp: -across, PageDown: across,
                  Home: -Infinity, End: Infinity };
  if (e.key === '+' || e.key === '=') zoom(kZoomStep, kLabelWidth + lanesWidth() / 2);
  else if (e.key === '-') zoom(1 / kZoomStep, kLabelWidth + lanesWidth() / 2);
  else if (e.key in moves) {
    viewport.first = Math.max(-1e15, Math.min(1e15, viewport.first + moves[e.key]));
    clampViewport();
    paint();
  } else return;
  e.preventDefault();
}

function paint() {
  const canvas = $('regionPicture');
  if (!shown || !canvas.isConnected) return;
  const width = canvas.clientWidth || 800, height = Math.max(200, heightOf(shown));
  const dpr = window.devicePixelRatio || 1;
  canvas.style.height = `${height}px`;
  canvas.width = Math.round(width * dpr);
  canvas.height = Math.round(height * dpr);
  const g = canvas.getContext('2d');
  g.setTransform(dpr, 0, 0, dpr, 0, 0);
  g.fillStyle = kColours.background;
  g.fillRect(0, 0, width, height);
  g.font = '11px Arial, "Liberation Sans", sans-serif';
  g.textBaseline = 'top';
  const k = viewport.pixelsPerBase;
  const x = (q) => kLabelWidth + (q - viewport.first) * k;
  const first = Math.max(shown.from, Math.floor(viewport.first));
  const last = Math.min(shown.to, Math.ceil(viewport.first + basesAcross()) + 1);

  // The ruler: the file's places, about ten ticks across.
  let step = 1;
  for (let i = 0; basesAcross() / step > 10; ++i) step *= i % 3 === 1 ? 2.5 : 2;
  step = Math.max(1, Math.floor(step));
  g.fillStyle = kColours.label;
  for (let q = shown.from + Math.ceil((first - shown.from) / step) * step; q < last; q += step) {
    g.fillRect(Math.floor(x(q)), kRulerHeight - 5, 1, 4);
    g.fillText(String(shown.places[q - shown.from]), Math.floor(x(q)) + 2, 2);
  }
  // The letters' lanes: grey, red at an error; letters when a base is wide enough.
  const lane = (letters, top, marked) => {
    for (let i = first - shown.from; i < last - shown.from; ++i) {
      const wrong = marked && letters[i] !== shown.genome[i];
      if (wrong || k >= kLetterPixels) {
        g.fillStyle = wrong ? kColours.error : kColours.lane;
        g.fillRect(x(shown.from + i), top, Math.max(1, k), kLane);
      }
      if (k >= kLetterPixels) {
        g.fillStyle = wrong ? '#ffffff' : '#000000';
        g.fillText(letters[i], x(shown.from + i) + 1, top + 1);
      }
    }
    if (k < kLetterPixels) { g.fillStyle = kColours.lane; g.fillRect(kLabelWidth, top + kLane / 2, width - kLabelWidth, 1); }
  };
  lane(shown.genome, kGenomeTop, false);
  lane(shown.scaffold, kScaffoldTop, true);
  lane(shown.consensus, kConsensusTop, true);
  // The depth as bars, red where no read covers a base.
  const most = shown.depth.reduce((a, d) => Math.max(a, d), 1);
  shown.depth.forEach((d, i) => {
    if (i < first - shown.from || i >= last - shown.from) return;
    const h = Math.max(1, Math.round(d / most * kDepthHeight));
    g.fillStyle = d ? kColours.depth : kColours.error;
    g.fillRect(x(shown.from + i), kDepthTop + kDepthHeight - h, Math.max(1, k), h);
  });
  // The reads, row by row, their mismatches against the scaffold red.
  for (const read of shown.reads) {
    const top = kReadsTop + read.row * (rowHeight() + 2);
    const x1 = Math.max(kLabelWidth, x(read.start)), x2 = Math.min(width, x(read.start + shown.readSize));
    if (x2 <= x1) continue;
    g.fillStyle = read.strand ? kColours.reverse : kColours.forward;
    g.fillRect(x1, top, x2 - x1, rowHeight());
    if (read.starts > 1) { g.strokeStyle = kColours.several; g.strokeRect(x1 + 0.5, top + 0.5, x2 - x1 - 1, rowHeight() - 1); }
    g.fillStyle = kColours.error;
    for (const q of read.mismatches) if (q >= first && q < last) g.fillRect(x(q), top, Math.max(1, k), rowHeight());
    if (k >= kLetterPixels && read.bases) {
      g.fillStyle = '#000000';
      for (let q = Math.max(read.start, first); q < Math.min(read.start + shown.readSize, last); ++q)
        g.fillText(read.bases[q - read.start], x(q) + 1, top + 1);
    }
  }
  // The labels last.
  g.fillStyle = kColours.background;
  g.fillRect(0, 0, kLabelWidth - 2, height);
  g.fillStyle = kColours.label;
  const labels = [[shown.record, 2], ['Genome', kGenomeTop], ['Scaffold', kScaffoldTop], ['Consensus', kConsensusTop],
                  ['Depth', kDepthTop], [`max ${most}`, kDepthTop + 14], ['Reads', kReadsTop]];
  for (const [text, top] of labels) g.fillText(text, 4, top, kLabelWidth - 8);
}

// A click on a base says why the consensus has its letter there; on a read, its story.
async function onPictureClick(e) {
  if (!shown) return;
  const canvas = $('regionPicture');
  const r = canvas.getBoundingClientRect();
  const px = e.clientX - r.left, py = e.clientY - r.top;
  if (px < kLabelWidth) return;
  const q = Math.floor(viewport.first + (px - kLabelWidth) / viewport.pixelsPerBase);
  if (q < shown.from || q >= shown.to) return;
  if (py >= kGenomeTop && py < kDepthTop + kDepthHeight) {
    const why = await ask('explainBase', { position: q });
    say(why.error || why.text);
    return;
  }
  const row = Math.floor((py - kReadsTop) / (rowHeight() + 2));
  const read = shown.reads.find((read) => read.row === row && q >= read.start && q < read.start + shown.readSize);
  if (read) tellStory(read.read);
}
