// The runs table in the browser's storage: the runs-file lines the module
// writes at each run's end, one a line, kept across reloads. Everything
// computed from them (cells, TSV, comparison) is asked of the module.
const kKey = 'sequencer-runs';

function text() {
  try { return localStorage.getItem(kKey) || ''; } catch (e) { return ''; }
}
// A storage that is full or refused keeps the table as it was.
function add(line) {
  if (!line) return;
  try { localStorage.setItem(kKey, text() + line + '\n'); } catch (e) { /* not kept */ }
}
// The table as the module rewrote it (rows deleted).
function replace(whole) {
  try { if (whole) localStorage.setItem(kKey, whole); else localStorage.removeItem(kKey); } catch (e) { /* kept as it was */ }
}
function clear() {
  try { localStorage.removeItem(kKey); } catch (e) { /* nothing kept */ }
}

export const RunsStore = { key: kKey, text, add, replace, clear };
