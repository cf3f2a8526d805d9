// The window's pictures, by the desktop painters' rules: framed panel texts,
// the coverage chart and the genome map. Each painter draws a picture of a
// control's client size w x h in design pixels onto a 2D context; the
// caller scales the context for the screen.
'use strict';

const Painters = (() => {
  const rgb = (r, g, b) => `rgb(${r},${g},${b})`;
  const colours = {
    valueBackground: rgb(0, 56, 0),
    valueText: rgb(0, 255, 0),
    valueFrame: rgb(0, 64, 0),
    label: { fill: rgb(212, 208, 200), frame: rgb(255, 255, 255), text: rgb(0, 0, 0) },
    chartBackground: rgb(0, 32, 0),
    chartGrid: rgb(0, 255, 0),
    chartLine: rgb(255, 255, 0),
    chartText: rgb(255, 0, 0),
    chartExpected: rgb(0, 176, 255),
    mapBackground: rgb(0, 32, 0),
  };
  // Each run state's colours: no genome, loaded, running, finished.
  const stateColours = [
    { fill: rgb(0, 0, 212), frame: rgb(0, 0, 255), text: rgb(255, 255, 255) },
    { fill: rgb(0, 212, 0), frame: rgb(0, 255, 0), text: rgb(255, 255, 255) },
    { fill: rgb(212, 0, 0), frame: rgb(255, 0, 0), text: rgb(255, 255, 255) },
    { fill: rgb(212, 212, 0), frame: rgb(255, 255, 0), text: rgb(0, 0, 0) },
  ];
  const fontFamily = 'Arial, "Liberation Sans", Helvetica, sans-serif';

  // A size of N points is drawn at 96 * 10 * N / 720 pixels, whole.
  function pointsToPixels(points) {
    return Math.trunc((96 * 10 * points) / 720);
  }
  function font(points, bold) {
    return `${bold ? 'bold ' : ''}${pointsToPixels(points)}px ${fontFamily}`;
  }

  // Ten significant digits rounded half away from zero, then cut (never
  // rounded) to the given decimals; no exponent.
  function formatNumber(value, decimals) {
    if (Number.isNaN(value)) return 'nan';
    if (!Number.isFinite(value)) return value < 0 ? '-inf' : 'inf';
    decimals = Math.max(0, decimals | 0);
    let text;
    if (value === 0) text = '0.';
    else {
      // toPrecision rounds the exact binary value, a half upward in magnitude.
      const [mantissa, exp] = Math.abs(value).toPrecision(10).split('e');
      let digits = mantissa.replace('.', '');
      let e = exp === undefined ? mantissa.indexOf('.') - 1 : Number(exp);
      if (exp === undefined && mantissa.indexOf('.') < 0) e = mantissa.length - 1;
      if (exp === undefined && mantissa.startsWith('0.')) {
        // "0.000ddd": the exponent from the leading zeros
        const zeros = mantissa.slice(2).match(/^0*/)[0].length;
        e = -zeros - 1;
        digits = mantissa.slice(2 + zeros);
      }
      text = value < 0 ? '-' : '';
      if (e >= 0) {
        const whole = e + 1;
        text += whole >= digits.length ? digits + '0'.repeat(whole - digits.length) + '.'
                                       : digits.slice(0, whole) + '.' + digits.slice(whole);
      } else text += '0.' + '0'.repeat(-e - 1) + digits;
      text = text.replace(/0+$/, '');
    }
    const point = text.indexOf('.');
    const places = text.length - point - 1;
    if (decimals === 0) return text.slice(0, point);
    if (places < decimals) return text + '0'.repeat(decimals - places);
    return text.slice(0, point + 1 + decimals);
  }

  function twoDigits(n) {
    return (n < 10 ? '0' : '') + formatNumber(n, 0);
  }
  // "D : HH : MM : SS . hh", the hundredths cut.
  function elapsedTimeText(seconds) {
    if (!Number.isFinite(seconds) || seconds < 0) seconds = 0;
    seconds = Math.min(seconds, 1e6 * 86400);
    const whole = Math.trunc(seconds);
    const totalMinutes = Math.trunc(whole / 60);
    const totalHours = Math.trunc(totalMinutes / 60);
    const days = Math.trunc(totalHours / 24);
    const hours = totalHours - 24 * days;
    const minutes = totalMinutes - 60 * totalHours;
    const within = seconds - 60 * totalMinutes;
    const sec = Math.trunc(within);
    const hundredths = Math.trunc((within - sec) * 100);
    return `${formatNumber(days, 0)} : ${twoDigits(hours)} : ${twoDigits(minutes)} : ${twoDigits(sec)} . ${twoDigits(hundredths)}`;
  }

  // GDI's Rectangle(x1, y1, x2, y2): outlined with the pen, filled with the
  // brush, covering x1..x2-1 and y1..y2-1.
  function rectangle(g, x1, y1, x2, y2, pen, brush) {
    g.fillStyle = pen;
    g.fillRect(x1, y1, x2 - x1, y2 - y1);
    g.fillStyle = brush;
    g.fillRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2);
  }

  // Text at a cell's top-left, its cell filled with the background (OPAQUE).
  function textOut(g, x, y, text, background) {
    const m = g.measureText(text);
    const h = textHeight(g);
    if (background) {
      g.fillStyle = background;
      g.fillRect(x, y, Math.ceil(m.width), h);
    }
    g.fillStyle = g.textColour;
    g.textBaseline = 'top';
    g.fillText(text, x, y + Math.round(h * 0.1));
    return m.width;
  }
  function textHeight(g) {
    return Math.round(parseInt(g.font.match(/(\d+)px/)[1], 10) * 1.15);
  }
  function extent(g, text) {
    return { cx: Math.trunc(g.measureText(text).width), cy: textHeight(g) };
  }

  // A framed text: the fill with its outline, the text centred both ways.
  function drawPanelText(g, w, h, text, points, fill, textColour, frame, bold) {
    rectangle(g, 0, 0, w - 1, h - 1, frame, fill);
    g.font = font(points, bold);
    g.textColour = textColour;
    const e = extent(g, text);
    textOut(g, Math.trunc(w * 0.5 - e.cx * 0.5), Math.trunc(h * 0.5 - e.cy * 0.5), text, null);
  }

  // ---- The coverage chart (the line chart's layout rules). ----
  const trunc = (d) => (Number.isNaN(d) ? 0 : Math.max(-2147483648, Math.min(2147483647, Math.trunc(d))));

  function chartLayout(W, H, xTitle, yTitle, reserved) {
    const l = {};
    l.margin = trunc(0.05 * H);
    l.left = trunc(1.7 * reserved.cx + yTitle.cy);
    l.right = W - trunc(0.07 * W);
    l.top = 2 * l.margin;
    l.bottom = H - 2 * xTitle.cy - reserved.cy;
    l.plotWidth = l.right - l.left;
    l.plotHeight = l.bottom - l.top;
    l.xLabelTop = H - xTitle.cy - 2 * reserved.cy;
    l.xTitleAt = { x: trunc(0.5 * W - 0.5 * xTitle.cx), y: trunc(H - 1.5 * xTitle.cy) };
    l.yTitleAt = { x: trunc(0.75 * yTitle.cy), y: trunc(0.5 * yTitle.cx + 0.5 * H) };
    return l;
  }

  function tickLabel(value, decimals) {
    const e = value > 0 && Number.isFinite(value) ? trunc(Math.log10(value)) : 0;
    if (e >= 3) return formatNumber(value / Math.pow(10, e), 1) + 'E+' + formatNumber(e, 0);
    return formatNumber(value, decimals);
  }

  function dataPoint(l, i, points, value, yMax) {
    const x = trunc(l.plotWidth * (i / (points - 1)) + l.left);
    if (yMax === 0) return { x, y: l.bottom };
    return { x, y: l.bottom - trunc(l.plotHeight * ((1 / yMax) * value)) };
  }

  // The data line's corners: every point while each has a column of its
  // own, else per pixel column its first, highest, lowest and last point.
  function dataLineCorners(l, points, values, yMax) {
    const corners = [];
    if (!(points - 2 >= 0)) return corners;
    const n = trunc(points);
    const nValues = Math.min(values.length, n);
    const at = (i) => (i < nValues ? values[i] : 0);
    if (n <= l.plotWidth) {
      for (let i = 0; i < n; ++i) corners.push(dataPoint(l, i, points, at(i), yMax));
      return corners;
    }
    let col = null;
    const flush = () => {
      if (!col) return;
      for (const y of [col.first, col.top, col.bottom, col.last]) {
        const last = corners[corners.length - 1];
        if (!last || last.x !== col.x || last.y !== y) corners.push({ x: col.x, y });
      }
      col = null;
    };
    const add = (p) => {
      if (col && p.x !== col.x) flush();
      if (!col) col = { x: p.x, first: p.y, top: p.y, bottom: p.y, last: p.y };
      col.top = Math.min(col.top, p.y);
      col.bottom = Math.max(col.bottom, p.y);
      col.last = p.y;
    };
    for (let i = 0; i < nValues; ++i) add(dataPoint(l, i, points, values[i], yMax));
    if (nValues < n) {
      add(dataPoint(l, nValues, points, 0, yMax));
      add(dataPoint(l, n - 1, points, 0, yMax));
    }
    flush();
    return corners;
  }

  function line(g, x1, y1, x2, y2) {
    g.beginPath();
    g.moveTo(x1 + 0.5, y1 + 0.5);
    g.lineTo(x2 + 0.5, y2 + 0.5);
    g.stroke();
  }

  // The chart: bins 0 to 2 x target of the histogram, y to 1.2 x the
  // largest, ten grid intervals at most; expected (optional): the Poisson
  // expectation G P(d | c) as a thin blue line with its legend.
  function drawCoverageChart(g, W, H, chart) {
    rectangle(g, 0, 0, W - 1, H - 1, colours.chartBackground, colours.chartBackground);
    g.textColour = colours.chartText;
    let points = 0, values = null, yMax = 0, xTitle = '', yTitle = '', xMax = -1;
    if (chart) {
      points = 2 * chart.target + 1;
      values = Array.from(chart.histogram.slice(0, Math.max(0, trunc(points))));
      yMax = values.reduce((a, b) => Math.max(a, b), 0) * 1.2;
      xTitle = 'Coverage';
      yTitle = 'Coverage Count';
      xMax = points - 1;
    }
    g.font = font(10, false);
    const xt = extent(g, xTitle);
    const yt = extent(g, yTitle);
    g.font = font(8, false);
    const sci = extent(g, '1.3E+3');
    const largest = extent(g, formatNumber(yMax, 0));
    const l = chartLayout(W, H, xt, yt, sci.cx > largest.cx ? sci : largest);
    g.font = font(10, false);
    if (xTitle) textOut(g, l.xTitleAt.x, l.xTitleAt.y, xTitle, colours.chartBackground);
    if (yTitle) {
      // Turned 90 degrees counter-clockwise about the cell's top-left.
      g.save();
      g.translate(l.yTitleAt.x, l.yTitleAt.y);
      g.rotate(-Math.PI / 2);
      textOut(g, 0, 0, yTitle, colours.chartBackground);
      g.restore();
    }
    g.font = font(8, false);
    const last = points - 1;
    const xTicks = [];
    if (last >= 0 && last <= 10) for (let i = 0; i <= last; ++i) xTicks.push([last === 0 ? 0 : i / last, i, 0]);
    else if (last > 10) for (let k = 0; k <= 10; ++k) xTicks.push([k * 0.1, k * 0.1 * xMax, 1]);
    for (const [f, v, d] of xTicks) {
      const label = tickLabel(v, d);
      textOut(g, trunc(l.plotWidth * f + l.left - 0.5 * extent(g, label).cx), l.xLabelTop, label, colours.chartBackground);
    }
    for (let j = 0; j <= 10; ++j) {
      const label = tickLabel(j * 0.1 * yMax, 2);
      const e = extent(g, label);
      textOut(g, trunc(l.left - 1.2 * e.cx), trunc(l.bottom - l.plotHeight * (j * 0.1) - 0.5 * e.cy), label,
              colours.chartBackground);
    }
    g.strokeStyle = colours.chartGrid;
    g.lineWidth = 1;
    let c = trunc(points) - 1;
    if (c === 0) c = 1; else if (c > 10) c = 10;
    for (let k = 0; k <= c && c > 0; ++k) {
      const x = trunc(l.plotWidth * (k / c)) + l.left;
      line(g, x, l.top, x, l.bottom - 1);
    }
    for (let k = 0; k <= 10; ++k) {
      const y = trunc(l.plotHeight * (k * 0.1)) + l.top;
      line(g, l.left, y, l.right - 1, y);
    }
    const corners = values ? dataLineCorners(l, points, values, yMax) : [];
    if (corners.length) {
      g.strokeStyle = colours.chartLine;
      g.lineWidth = 8;
      g.lineCap = 'round';
      g.lineJoin = 'round';
      g.beginPath();
      g.moveTo(corners[0].x, corners[0].y);
      for (const p of corners.slice(1)) g.lineTo(p.x, p.y);
      g.stroke();
      g.lineCap = 'butt';
    }
    if (chart && chart.expected && values && points - 2 >= 0) {
      const { genomeLength, meanDepth, poisson } = chart.expected;
      g.strokeStyle = colours.chartExpected;
      g.lineWidth = 2;
      g.beginPath();
      for (let i = 0; i < trunc(points); ++i) {
        const p = dataPoint(l, i, points, genomeLength * poisson(i, meanDepth), yMax);
        p.y = Math.max(p.y, l.top);
        if (i === 0) g.moveTo(p.x, p.y); else g.lineTo(p.x, p.y);
      }
      g.stroke();
      const legend = `Expected (Poisson, c = ${formatNumber(meanDepth, 2)})`;
      const e = extent(g, legend);
      const x = l.right - e.cx;
      const y = Math.max(0, trunc((l.top - e.cy) / 2));
      g.textColour = colours.chartExpected;
      textOut(g, x, y, legend, colours.chartBackground);
      line(g, x - 4 - 14, y + trunc(e.cy / 2), x - 4, y + trunc(e.cy / 2));
    }
  }

  // ---- The genome map. ----
  function mapBounds(w, h) {
    return { left: trunc(w * 0.025), right: trunc(w * 0.975), top: trunc(h * 0.15), bottom: trunc(h * 0.85) };
  }
  // White at depth 0, down to red at nine tenths of the target.
  function mapShade(depth, target) {
    const s = target - target * 0.1;
    let d = depth;
    if (d > s) d = Math.trunc(s);
    if (d === 0) return 255;
    const t = trunc(d * (1 / s) * 255);
    return 255 - Math.max(0, Math.min(255, t));
  }
  let strip = null;
  function stripCanvas(width) {
    if (!strip || strip.width !== width) {
      strip = document.createElement('canvas');
      strip.width = width;
      strip.height = 1;
    }
    return strip;
  }
  // map: null (no genome) or { depths (one per column), target }.
  function drawGenomeMap(g, w, h, map) {
    rectangle(g, 0, 0, w - 1, h - 1, colours.mapBackground, colours.mapBackground);
    if (!map) return;
    const b = mapBounds(w, h);
    rectangle(g, b.left - 4, b.top - 4, b.right + 4, b.bottom + 4, rgb(255, 255, 255), rgb(255, 255, 255));
    const columns = b.right - b.left + 1;
    const depths = map.depths;
    if (!depths || !depths.length) return;
    // One pixel a column in a strip, stretched down the map's rows in one
    // step (a rectangle a column costs far more).
    const strip = new ImageData(columns, 1);
    for (let j = 0; j < columns; ++j) {
      // The depths come sampled for the map's columns; a picture of another
      // width takes the nearest of them.
      const c = mapShade(depths[Math.min(depths.length - 1, Math.trunc((j * depths.length) / columns))], map.target);
      strip.data.set([255, c, c, 255], 4 * j);
    }
    const canvas = stripCanvas(columns);
    canvas.getContext('2d').putImageData(strip, 0, 0);
    const smoothing = g.imageSmoothingEnabled;
    g.imageSmoothingEnabled = false;
    g.drawImage(canvas, 0, 0, columns, 1, b.left, b.top, columns, b.bottom - b.top);
    g.imageSmoothingEnabled = smoothing;
  }

  return { colours, stateColours, font, formatNumber, elapsedTimeText, drawPanelText, drawCoverageChart,
           drawGenomeMap, mapBounds, rectangle };
})();

export { Painters };
