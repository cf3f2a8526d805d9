// The page's painters against the desktop's rules: they draw what the module
// lays out, so the map never paints a covered column white, the charts'
// labels and expected curves and the figures' texts are the ones in the tables
// every edition is tested with (tests/support/ChartPictures.tsv and
// FigureTexts.tsv).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { siteDir, repoDir } = require('./support.cjs');
const { pathToFileURL } = require('url');
// The painters are an ES module of the page: imported, not required.
let Painters = null;
const createSequencerModule = require(path.join(siteDir, 'sequencer.js'));

// The measure the shared table is laid out with: 6 pixels a character.
const kCharWidth = 6;

// A 2D context that records what is drawn: texts with their font and turn,
// strokes with their colour, width and corners, the map's strip.
function recordingContext() {
  const drawn = { texts: [], strokes: [], strips: [], fills: [] };
  let path = [];
  let turned = 0;
  const saved = [];
  const g = {
    drawn, font: '', fillStyle: '', strokeStyle: '', lineWidth: 1, lineCap: 'butt', lineJoin: 'miter',
    textBaseline: 'alphabetic', imageSmoothingEnabled: true,
    measureText: (text) => ({ width: kCharWidth * text.length }),
    fillRect() { drawn.fills.push(g.fillStyle); },
    fillText(text) { drawn.texts.push({ text, font: g.font, turned, at: g.at }); },
    save() { saved.push([g.at, turned]); },
    restore() { [g.at, turned] = saved.pop(); },
    translate(x, y) { g.at = { x, y }; },
    rotate(a) { turned = a; },
    beginPath() { path = []; },
    moveTo(x, y) { path.push([x - 0.5, y - 0.5]); },
    lineTo(x, y) { path.push([x - 0.5, y - 0.5]); },
    stroke() { drawn.strokes.push({ color: g.strokeStyle, width: g.lineWidth, points: path }); },
    drawImage(image, sx, sy, sw, sh, dx, dy, dw, dh) { drawn.strips.push({ rgba: image.rgba, dx, dy, dw, dh }); },
  };
  return g;
}

// The map's strip canvas, as far as the painter uses it.
global.ImageData = class { constructor(data, w, h) { Object.assign(this, { data, width: w, height: h }); } };
global.document = {
  createElement: () => {
    const strip = { rgba: null };
    strip.getContext = () => ({ putImageData: (image) => { strip.rgba = Array.from(image.data); } });
    return strip;
  },
};

let engine = null;
test.before(async () => {
  ({ Painters } = await import(pathToFileURL(path.join(repoDir, 'web', 'site', 'painters.js')).href));
  engine = await createSequencerModule({ wasmBinary: fs.readFileSync(path.join(siteDir, 'sequencer.wasm')) });
  Painters.use(engine);
});

test('the map paints a covered column never white, at any target', () => {
  const [w, h] = [997, 84];
  const b = Painters.mapBounds(w, h);
  const columns = b.right - b.left + 1;
  const depths = Int32Array.from({ length: columns }, (_, j) => (j % 3 === 0 ? 0 : j % 7));
  for (const target of [0, 0.5, 1, 2, 40]) {
    const g = recordingContext();
    Painters.drawGenomeMap(g, w, h, { depths, target });
    assert.strictEqual(g.drawn.strips.length, 1);
    const strip = g.drawn.strips[0];
    assert.deepStrictEqual([strip.dx, strip.dy, strip.dw, strip.dh], [b.left, b.top, columns, b.bottom - b.top]);
    depths.forEach((depth, j) => {
      const [r, gr, bl] = strip.rgba.slice(4 * j, 4 * j + 3);
      assert.strictEqual(r, 255);
      assert.strictEqual(gr, bl);
      if (depth === 0) assert.strictEqual(gr, 255, `column ${j} at target ${target}`);
      else assert.ok(gr < 255, `covered column ${j} (depth ${depth}) is white at target ${target}`);
    });
  }
});

// ChartPictures.tsv: width, height, target, the x labels drawn, the expected
// curve's corners and its highest point's y.
function chartCases() {
  const text = fs.readFileSync(path.join(repoDir, 'tests', 'support', 'ChartPictures.tsv'), 'utf8');
  return text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const [w, h, target, labels, corners, top] = line.split('\t');
    return { w: Number(w), h: Number(h), target: Number(target), labels: labels.split(' ').filter(Boolean),
             corners: Number(corners), top: Number(top) };
  });
}

test('the chart draws the shared table\'s x labels and expected curve', () => {
  const cases = chartCases();
  assert.ok(cases.length > 0);
  for (const c of cases) {
    // The table's histogram: bin d holds d (2 target - d) + 1 positions.
    const histogram = Int32Array.from({ length: 2 * c.target + 1 }, (_, d) => d * (2 * c.target - d) + 1);
    const genomeLength = histogram.reduce((a, b) => a + b, 0);
    const g = recordingContext();
    Painters.drawCoverageChart(g, c.w, c.h, { target: c.target, histogram, expected: { genomeLength, meanDepth: c.target } });
    const ticks = g.drawn.texts.filter((t) => t.font.startsWith('10px') && t.turned === 0);
    const row = Math.max(...ticks.map((t) => t.at.y));
    assert.deepStrictEqual(ticks.filter((t) => t.at.y === row).map((t) => t.text), c.labels, `${c.w} x ${c.h}, target ${c.target}`);
    const curve = g.drawn.strokes.find((s) => s.color === 'rgb(0,176,255)' && s.width === 2 && s.points.length > 2);
    assert.ok(curve, 'no expected curve');
    assert.strictEqual(curve.points.length, c.corners);
    assert.strictEqual(Math.min(...curve.points.map(([, y]) => y)), c.top);
  }
});

// Two runs compared as compareRuns hands them over, each the table's chart:
// the second with half the positions at every depth, so the y axis is the
// coverage chart's for the same bins.
function comparedRuns(c) {
  const histogram = Array.from({ length: 2 * c.target + 1 }, (_, d) => d * (2 * c.target - d) + 1);
  const genomeLength = histogram.reduce((a, b) => a + b, 0);
  const runs = [{ color: 0x00ffff, share: 1, legend: '#1 coverage 5' },
                { color: 0xffc800, share: 0.5, legend: '#2 coverage 10, errors yes' }];
  return {
    points: 2 * c.target + 1, xMax: 2 * c.target, yMax: 1.2 * Math.max(...histogram),
    runs: runs.map((r) => ({ color: r.color, legend: r.legend, values: histogram.map((n) => n * r.share),
                             genomeLength, meanDepth: c.target })),
  };
}
const cssOf = (c) => `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`;

test('the runs comparison draws the shared table\'s x labels, each run\'s expected curve and legend', () => {
  for (const c of chartCases()) {
    const comparison = comparedRuns(c);
    for (const showExpected of [true, false]) {
      const g = recordingContext();
      Painters.drawComparisonChart(g, c.w, c.h, comparison, showExpected);
      const ticks = g.drawn.texts.filter((t) => t.font.startsWith('10px') && t.turned === 0);
      const row = Math.max(...ticks.map((t) => t.at.y));
      assert.deepStrictEqual(ticks.filter((t) => t.at.y === row).map((t) => t.text), c.labels, `${c.w} x ${c.h}, target ${c.target}`);
      for (const run of comparison.runs) {
        const strokes = g.drawn.strokes.filter((s) => s.color === cssOf(run.color));
        assert.ok(strokes.some((s) => s.width === 3 && s.points.length > 2), `no line for ${run.legend}`);
        const curves = strokes.filter((s) => s.width === 1);
        if (!showExpected) {
          assert.deepStrictEqual(curves, [], `an expected curve for ${run.legend} not asked for`);
          continue;
        }
        assert.strictEqual(curves.length, 1, `${run.legend}, target ${c.target}`);
        assert.strictEqual(curves[0].points.length, c.corners);
        assert.strictEqual(Math.min(...curves[0].points.map(([, y]) => y)), c.top);
      }
      // The legend, in the runs' order, above the labels.
      assert.deepStrictEqual(g.drawn.texts.filter((t) => t.text.startsWith('#')).map((t) => t.text),
                             comparison.runs.map((r) => r.legend));
    }
  }
});

test('the chart before a run has its eleven y labels and no x labels', () => {
  const g = recordingContext();
  Painters.drawCoverageChart(g, 463, 362, null);
  assert.deepStrictEqual(g.drawn.texts.filter((t) => t.text).map((t) => t.text), Array(11).fill('0.00'));
  assert.ok(!g.drawn.strokes.some((s) => s.width > 1), 'a data line without data');
});

// FigureTexts.tsv: the figures and times the window's tests check too.
function figureCases() {
  const text = fs.readFileSync(path.join(repoDir, 'tests', 'support', 'FigureTexts.tsv'), 'utf8');
  const number = (v) => ({ inf: Infinity, '-inf': -Infinity, nan: NaN })[v] ?? Number(v);
  return text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const [kind, value, decimals, expected, why] = line.split('\t');
    return { kind, value: number(value), decimals: Number(decimals), expected, why };
  });
}

test('figures and times read as in the window', () => {
  const cases = figureCases();
  assert.ok(cases.some((c) => c.kind === 'figure') && cases.some((c) => c.kind === 'time'));
  for (const c of cases) {
    const text = c.kind === 'time' ? Painters.elapsedTimeText(c.value) : Painters.formatNumber(c.value, c.decimals);
    assert.strictEqual(text, c.expected, `${c.value} (${c.why})`);
  }
  // The page's callers may pass decimals that are not whole.
  assert.strictEqual(Painters.formatNumber(1.25, 1.9), '1.2');
});

test('a panel is drawn in the colours it is given, red in the low byte', () => {
  assert.strictEqual(Painters.stateColours.length, 4, 'one set of colours per run state');
  const g = recordingContext();
  // 0x00BBGGRR: fill rgb(17,34,51), outline rgb(68,85,102).
  Painters.drawPanelText(g, 205, 48, '12', 16, 0x332211, 0x000000, 0x665544, true);
  assert.deepStrictEqual(g.drawn.fills.slice(0, 2), ['rgb(68,85,102)', 'rgb(17,34,51)']);
  const [label] = g.drawn.texts;
  assert.strictEqual(label.text, '12');
  // Centred both ways: 2 characters of 6 pixels, a cell of 21 x 1.15 pixels.
  assert.deepStrictEqual(label.at, { x: Math.trunc(205 / 2 - 6), y: Math.trunc(48 / 2 - Math.round(21 * 1.15) / 2) });
});

test('the page\'s loose arguments reach the panels\' words as whole values', () => {
  // A finished run without a snapshot yet reads as not solved; percents are whole.
  assert.strictEqual(Painters.statusText(3, undefined, undefined), engine.statusText(3, false, 0, 0, 0));
  // A run whose reads hardly ever map says so while it runs, and only then.
  assert.notStrictEqual(Painters.statusText(2, false, 0, 1e6, 0), engine.statusText(2, false, 0, 0, 0));
  assert.strictEqual(Painters.statusText(2, false, 0, 1e6, 1e6), engine.statusText(2, false, 0, 0, 0));
  assert.strictEqual(Painters.statusText(3, false, 0, 1e6, 0), engine.statusText(3, false, 0, 0, 0));
  assert.notStrictEqual(Painters.statusText(3, true, 99.5), Painters.statusText(3, undefined, 99.5));
  assert.strictEqual(Painters.loadingStatusText(12.7), engine.loadingStatusText(12));
  assert.ok(Painters.fileNamePoints(20) > Painters.fileNamePoints(21), 'a long file name is not drawn smaller');
  const zero = { coverage: 0, cacheHits: 0, matches: 0, readsRead: 0, readsMapped: 0 };
  assert.deepStrictEqual(Object.keys(Painters.statisticsTexts(zero)),
                         ['coverage', 'cacheHits', 'matches', 'readsRead', 'readsMapped']);
});
