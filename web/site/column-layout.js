// The window in one column at full size, for a phone or a browser zoomed
// far in: where the desktop layout would be drawn under kNarrowScale, the
// panels stack in reading order (status, parameters and the Main Button, the
// samples, the genome, statistics, chart, map) as wide as the screen, with
// touch targets of at least 44 px. Places are CSS pixels, so the browser's
// zoom makes everything larger. The panels keep the dialog template's
// heights, the Main Button its size and the chart its proportions.
import { kFramePlaces, kControlPlaces } from './dialog-layout.js';

const kNarrowScale = 0.7;
const kMargin = 8;
const kGap = 6;
const kTouch = 44;
const kMaxWidth = 640;

// The parameters: [label id, box id].
const kParameterRows = [
  ['textErrorRate', 'IDC_ERROR_RATE'], ['textKeySize', 'IDC_KEY_SIZE'],
  ['textTargetCoverage', 'IDC_TARGET_COVERAGE'], ['textReadSize', 'IDC_READ_SIZE'],
  ['textReadHasErrors', 'IDC_READ_HAS_ERRORS'],
];
// Label and value panels side by side, in reading order.
const kPairs = [
  ['IDC_FILE_NAME_LABEL', 'IDC_FILE_NAME'], ['IDC_GENOME_SIZE_LABEL', 'IDC_GENOME_SIZE'],
];
const kStatistics = [
  ['IDC_ELAPSED_LABEL', 'IDC_ELAPSED'], ['IDC_READS_READ_LABEL', 'IDC_READS_READ'],
  ['IDC_READS_MAPPED_LABEL', 'IDC_READS_MAPPED'], ['IDC_COVERAGE_LABEL', 'IDC_COVERAGE'],
  ['IDC_CACHE_HITS_LABEL', 'IDC_CACHE_HITS'], ['IDC_MATCHES_LABEL', 'IDC_MATCHES'],
];

// True when the desktop layout would be drawn too small to read or touch.
function isNarrow(fitScale) {
  return fitScale < kNarrowScale;
}

// Every place for a viewport \p viewportWidth wide: frames by control name
// [x, y, w, h] (h 0: the element's own), controls by element id, and the
// column's size.
// \p toolsHeight: the samples' row as the browser wraps it at that width.
function places(viewportWidth, toolsHeight) {
  const w = Math.min(kMaxWidth, viewportWidth - 2 * kMargin);
  const x = kMargin;
  const frames = {}, controls = {};
  let y = kMargin;
  const pair = (label, value, h) => {
    const lw = Math.round(w * 0.42);
    frames[label] = [x, y, lw, h];
    frames[value] = [x + lw + kGap, y, w - lw - kGap, h];
    y += h + kGap;
  };
  const whole = (name, h) => { frames[name] = [x, y, w, h]; y += h + kGap; };
  // The status's sentences need the whole width.
  whole('IDC_STATUS_LABEL', 36);
  const height = (name) => kFramePlaces[name][3];
  whole('IDC_STATUS', height('IDC_STATUS'));
  for (const [label, box] of kParameterRows) {
    const bw = Math.round(w * 0.45);
    controls[label] = [x, y + 12, w - bw - kGap, 20];
    controls[box] = [x + w - bw, y, bw, kTouch];
    y += kTouch + kGap;
  }
  const [, , buttonWidth, buttonHeight] = kControlPlaces.IDC_MAIN_BUTTON;
  controls.IDC_MAIN_BUTTON = [x + Math.round((w - buttonWidth) / 2), y, buttonWidth, buttonHeight];
  y += buttonHeight + kGap;
  controls.webTools = [x, y, w, toolsHeight];
  y += toolsHeight + kGap;
  for (const [label, value] of kPairs) pair(label, value, 48);
  whole('IDC_STATS_TITLE', height('IDC_STATS_TITLE'));
  for (const [label, value] of kStatistics) pair(label, value, height(value));
  whole('IDC_CHART_TITLE', height('IDC_CHART_TITLE'));
  controls.linkNote = [x, y + kGap, w, 0];
  const [, , cw, ch] = kFramePlaces.IDC_CHART;
  whole('IDC_CHART', Math.round(w * ch / cw));
  whole('IDC_GENOME_MAP', height('IDC_GENOME_MAP'));
  return { frames, controls, width: w + 2 * kMargin, height: y + kMargin };
}

export const ColumnLayout = { isNarrow, places };
