// The runs table as the page asks the module for it: the row of a run on the
// phage, and the TSV of two rows, beside the native runner's summaries for the
// same parameters and seeds; a damaged stored line; the comparison's data;
// and in the served page, two runs kept in the browser's storage and saved.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { siteDir, nativeRunner, runnerOptions, repoDir } = require('./support.cjs');
const { serveSite, launchChromium, waitForView } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const lambda = 'data/lambda_virus.fa';
const cases = [
  { errorRate: 0.3, keySize: 8, coverage: 3, readSize: 500, errors: false, seed: 11 },
  { errorRate: 0.1, keySize: 10, coverage: 5, readSize: 300, errors: true, seed: 12 },
];

// A module that has run the phage with \p p to its end.
async function ranModule(p) {
  const createSequencerModule = require(path.join(siteDir, 'sequencer.js'));
  const host = require(path.join(siteDir, 'engine-host.js')).SequencerHost;
  const module = await createSequencerModule({ wasmBinary: fs.readFileSync(path.join(siteDir, 'sequencer.wasm')) });
  // The module reads the boxes' texts, as the page hands them over.
  const boxes = { errorRate: String(p.errorRate), keySize: String(p.keySize), coverage: String(p.coverage),
                  readSize: String(p.readSize), errors: p.errors, seed: p.seed };
  assert.strictEqual(host.loadGenome(module, lambda, fs.readFileSync(path.join(repoDir, lambda)), boxes), '');
  await host.runInSlices(module, 1000, null);
  return module;
}

// The text of each top-level key of the native runner's summary, as written.
function nativeFields(p) {
  const json = execFileSync(nativeRunner, [lambda, ...runnerOptions(p), '--threads', '1', '--json'],
                            { cwd: repoDir, encoding: 'utf8' });
  const fields = {};
  for (const m of json.matchAll(/"([a-z_0-9]+)":("(?:[^"\\]|\\.)*"|\[[^\]]*\]|[^,}]*)/g)) fields[m[1]] = m[2];
  return fields;
}

// The cell a TSV holds for a summary field's text.
const asCell = (text) => (text === 'null' ? '' : text.startsWith('"') ? JSON.parse(text) : text);

test('two runs in the page: their TSV rows are the native runner\'s figures', async () => {
  const lines = [];
  for (const p of cases) lines.push((await ranModule(p)).runRow());
  const module = await ranModule(cases[0]);
  const tsv = module.runsTsv(lines.join('\n') + '\n').split('\n').filter((l) => l).map((l) => l.split('\t'));
  assert.strictEqual(tsv.length, 3);
  assert.deepStrictEqual(tsv[0], module.runsColumns().map((c) => c.key));
  cases.forEach((p, r) => {
    const native = nativeFields(p);
    tsv[0].forEach((key, c) => {
      if (['seconds', 'finished_at', 'expected_gaps'].includes(key)) return;
      assert.ok(key in native, key);
      assert.strictEqual(tsv[r + 1][c], asCell(native[key]), `${key} of run ${r + 1}`);
    });
    // The stored line keeps the histogram and the map's depths.
    const row = JSON.parse(lines[r]);
    assert.strictEqual(JSON.stringify(row.histogram), native.histogram);
    assert.strictEqual(row.map_depths.length, 1024);
  });
});

test('a damaged stored line is skipped with a note; the other rows are kept', async () => {
  const module = await ranModule(cases[0]);
  const line = module.runRow();
  const read = module.runsCells([line, '{"seed":', line].join('\n'));
  assert.strictEqual(read.rows.length, 2);
  assert.deepStrictEqual(read.rows[0], read.rows[1]);
  assert.strictEqual(read.notes.length, 1);
  assert.match(read.notes[0], /^line 2 skipped: /);
});

test('the comparison names what differs and gives each run its colour', async () => {
  const lines = [];
  for (const p of cases) lines.push((await ranModule(p)).runRow());
  const module = await ranModule(cases[0]);
  const comparison = module.compareRuns(lines.join('\n'), [1, 2]);
  assert.strictEqual(comparison.runs.length, 2);
  assert.strictEqual(comparison.points, 11);
  assert.match(comparison.runs[0].legend, /^#1 error rate 0\.3, key size 8, coverage 3, read size 500, errors no, seed 11$/);
  assert.notStrictEqual(comparison.runs[0].color, comparison.runs[1].color);
  assert.strictEqual(comparison.runs[1].values.length, 11);
});

test('two runs in the page are kept across a reload and saved as the native runner\'s TSV rows', async () => {
  const site = await serveSite(siteDir);
  const chromium = await launchChromium();
  try {
    const page = await chromium.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const finished = 'window.sequencerView && window.sequencerView.state === 3 && !window.sequencerView.busy';
    for (const p of cases) {
      await page.goto(`${site.url}?genome=${lambda}&error-rate=${p.errorRate}&key-size=${p.keySize}` +
                      `&coverage=${p.coverage}&read-size=${p.readSize}&errors=${p.errors ? 'yes' : 'no'}&seed=${p.seed}`);
      await waitForView(page, 'window.sequencerView && window.sequencerView.state === 1 && !window.sequencerView.busy', 30000);
      await page.getByRole('button', { name: 'SEQ. GENOME', exact: true }).click();
      await waitForView(page, finished);
    }
    await page.reload();
    await waitForView(page, 'window.sequencerView && !window.sequencerView.busy', 30000);
    assert.strictEqual((await page.evaluate(() => RunsStore.text())).split('\n').filter((l) => l).length, 2);
    await page.click('#menuButton');
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.getByRole('menuitem', { name: 'Save Runs Table (TSV)...' }).click()]);
    assert.strictEqual(download.suggestedFilename(), 'runs.tsv');
    const tsv = fs.readFileSync(await download.path(), 'utf8').split('\n').filter((l) => l).map((l) => l.split('\t'));
    assert.strictEqual(tsv.length, 3);
    cases.forEach((p, r) => {
      const native = nativeFields(p);
      for (const key of ['seed', 'reads_read', 'reads_mapped', 'coverage', 'accuracy', 'error_rate', 'key_size'])
        assert.strictEqual(tsv[r + 1][tsv[0].indexOf(key)], asCell(native[key]), `${key} of run ${r + 1}`);
    });
    assert.deepStrictEqual(errors, []);
  } finally {
    await chromium.close();
    site.close();
  }
});
