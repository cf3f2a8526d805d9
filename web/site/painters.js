// The window's pictures on the page: the module (PictureModule.cpp) lays out
// the framed panels, the coverage and comparison charts and the genome map by
// the desktop painters' own code and hands them over as lists of shapes, and
// writes the panels' texts; this file only draws those shapes onto a 2D
// context, in design pixels of the control's client size (the caller scales
// the context for the screen), and measures the texts the layout asks about
// with the page's fonts.
'use strict';

const Painters = (() => {
  let module = null;
  // The panels' colours (COLORREFs), filled in from the module once it is there.
  const colours = { label: {}, valueBackground: 0, valueText: 0, valueFrame: 0 };
  const stateColours = [];
  function use(m) {
    module = m;
    const table = m.panelColours();
    Object.assign(colours.label, table.label);
    Object.assign(colours, { valueBackground: table.value.fill, valueText: table.value.text,
                             valueFrame: table.value.frame });
    stateColours.splice(0, stateColours.length, ...table.states);
  }
  // The page's thread has its own instance of the module: pictures are drawn
  // at once, without a round trip to the Worker.
  const ready = typeof createSequencerModule === 'function' ? createSequencerModule().then(use) : Promise.resolve();

  const fontFamily = 'Arial, "Liberation Sans", Helvetica, sans-serif';
  const fontOf = (pixels, bold) => `${bold ? 'bold ' : ''}${pixels}px ${fontFamily}`;
  // A text's cell: the line's height, as the window's font reports it.
  const cellHeight = (pixels) => Math.round(pixels * 1.15);
  // The layout's measure: whole pixels of the page's font. The same labels
  // come back every frame, so their widths are kept.
  const widths = new Map();
  const measurer = (g) => (text, pixels, bold) => {
    const font = fontOf(pixels, bold);
    const key = `${font}\n${text}`;
    let cx = widths.get(key);
    if (cx === undefined) {
      if (widths.size >= 4096) widths.clear();
      g.font = font;
      cx = Math.trunc(g.measureText(text).width);
      widths.set(key, cx);
    }
    return { cx, cy: cellHeight(pixels) };
  };

  const css = (c) => `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`;

  // GDI's Rectangle(x1, y1, x2, y2): outlined with the pen, filled with the
  // brush, covering x1..x2-1 and y1..y2-1.
  function rectangle(g, x1, y1, x2, y2, pen, brush) {
    const w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0) return;
    g.fillStyle = css(pen);
    g.fillRect(x1, y1, w, h);
    if (w <= 2 || h <= 2) return;
    g.fillStyle = css(brush);
    g.fillRect(x1 + 1, y1 + 1, w - 2, h - 2);
  }
  // Through the pixels' centres (xy: x0 y0 x1 y1 ...); a wide line with
  // round ends and joins.
  function line(g, colour, width, xy) {
    if (xy.length < 4) return;
    g.strokeStyle = css(colour);
    g.lineWidth = width;
    g.lineCap = g.lineJoin = width > 1 ? 'round' : 'butt';
    g.beginPath();
    g.moveTo(xy[0] + 0.5, xy[1] + 0.5);
    for (let i = 2; i < xy.length; i += 2) g.lineTo(xy[i] + 0.5, xy[i + 1] + 0.5);
    g.stroke();
    g.lineCap = g.lineJoin = 'butt';
  }
  // Text at its cell's top-left, the cell filled with the background; a
  // turned text (escapement in tenths of a degree) turns about that corner.
  function text(g, x, y, s, pixels, bold, escapement, colour, background) {
    g.save();
    g.translate(x, y);
    if (escapement) g.rotate((-escapement / 10) * (Math.PI / 180));
    g.font = fontOf(pixels, bold);
    const h = cellHeight(pixels);
    g.fillStyle = css(background);
    g.fillRect(0, 0, Math.ceil(g.measureText(s).width), h);
    g.fillStyle = css(colour);
    g.textBaseline = 'top';
    g.fillText(s, 0, Math.round(h * 0.1));
    g.restore();
  }
  // One pixel a column in a strip, stretched down the columns' rows in one
  // step (a rectangle a column costs far more).
  let strip = null;
  function columns(g, left, top, bottom, colours) {
    const n = colours.length;
    if (!n) return;
    if (!strip || strip.width !== n) {
      strip = document.createElement('canvas');
      strip.width = n;
      strip.height = 1;
    }
    const rgba = new Uint8ClampedArray(4 * n);
    for (let j = 0; j < n; ++j) {
      const c = colours[j];
      rgba[4 * j] = c & 255;
      rgba[4 * j + 1] = (c >> 8) & 255;
      rgba[4 * j + 2] = (c >> 16) & 255;
      rgba[4 * j + 3] = 255;
    }
    strip.getContext('2d').putImageData(new ImageData(rgba, n, 1), 0, 0);
    const smoothing = g.imageSmoothingEnabled;
    g.imageSmoothingEnabled = false;
    g.drawImage(strip, 0, 0, n, 1, left, top, n, bottom - top);
    g.imageSmoothingEnabled = smoothing;
  }
  // A picture as the module hands it: its shapes as numbers, each its kind
  // and then its fields, its texts beside them (PictureModule.cpp).
  function drawPicture(g, { codes: c, texts }) {
    let t = 0;
    for (let i = 0; i < c.length;) {
      switch (c[i]) {
        case 0: rectangle(g, c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5], c[i + 6]); i += 7; break;
        case 1: line(g, c[i + 1], c[i + 2], c.subarray(i + 4, i + 4 + 2 * c[i + 3])); i += 4 + 2 * c[i + 3]; break;
        case 2: text(g, c[i + 1], c[i + 2], texts[t++], c[i + 3], c[i + 4] !== 0, c[i + 5], c[i + 6], c[i + 7]); i += 8; break;
        case 3: columns(g, c[i + 1], c[i + 2], c[i + 3], c.subarray(i + 5, i + 5 + c[i + 4])); i += 5 + c[i + 4]; break;
        default: throw new Error(`a picture with a shape of kind ${c[i]}`);
      }
    }
  }

  // A framed text: the fill with its outline, the text centred both ways;
  // the colours are COLORREFs (colours, stateColours).
  function drawPanelText(g, w, h, text, points, fill, textColour, frame, bold) {
    drawPicture(g, module.panelPicture(w, h, text, points, bold, fill, textColour, frame, measurer(g)));
  }
  // chart: null before a run, else { target, histogram, expected } with
  // expected null or { genomeLength, meanDepth }.
  function drawCoverageChart(g, w, h, chart) {
    drawPicture(g, module.chartPicture(w, h, chart || null, measurer(g)));
  }
  // comparison: what the module's compareRuns gives; with showExpected each
  // run's expected depths over the lines.
  function drawComparisonChart(g, w, h, comparison, showExpected) {
    drawPicture(g, module.comparisonPicture(w, h, comparison, !!showExpected, measurer(g)));
  }
  // map: null without a genome, else { depths (sampled for the map's
  // columns), target }.
  function drawGenomeMap(g, w, h, map) {
    drawPicture(g, module.mapPicture(w, h, map || null));
  }

  return {
    ready, use, colours, stateColours, drawPanelText, drawCoverageChart, drawComparisonChart, drawGenomeMap,
    drawPicture,
    formatNumber: (value, decimals) => module.formatNumber(value, Math.trunc(decimals) || 0),
    elapsedTimeText: (seconds) => module.elapsedTimeText(seconds),
    mapBounds: (w, h) => module.mapBounds(w, h),
    // The panels' words: a run state's status line, the loading line, the
    // statistics grid's texts from { coverage, cacheHits, matches, readsRead,
    // readsMapped }, a file name's points by its length, "N / A", a path's
    // file name.
    statusText: (state, solved, accuracy, readsRead, readsMapped) =>
      module.statusText(state, !!solved, accuracy || 0, readsRead || 0, readsMapped || 0),
    loadingStatusText: (percent) => module.loadingStatusText(Math.trunc(percent) || 0),
    statisticsTexts: (figures) => module.statisticsTexts(figures),
    fileNamePoints: (length) => module.fileNamePoints(length),
    notAvailable: () => module.notAvailable(),
    fileName: (path) => module.fileName(path),
  };
})();

export { Painters };
