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
const { serveSite, launchChromium, mainButton, waitUntil, waitForText, waitForAttribute, waitForCount, waitForWindow } =
  require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const lambda = 'data/lambda_virus.fa';
const cases = [
  { errorRate: 0.3, keySize: 8, coverage: 3, readSize: 500, errors: false, seed: 11 },
  { errorRate: 0.1, keySize: 10, coverage: 5, readSize: 300, errors: true, seed: 12 },
];

// A module that has run the phage with \p p to its end; the module reads the
// parameters as the boxes' texts.
async function ranModule(p) {
  const createSequencerModule = require(path.join(siteDir, 'sequencer.js'));
  const host = require(path.join(siteDir, 'engine-host.js')).SequencerHost;
  const module = await createSequencerModule({ wasmBinary: fs.readFileSync(path.join(siteDir, 'sequencer.wasm')) });
  const texts = { errorRate: String(p.errorRate), keySize: String(p.keySize), coverage: String(p.coverage),
                  readSize: String(p.readSize), errors: p.errors, seed: p.seed };
  assert.strictEqual(host.loadGenome(module, lambda, fs.readFileSync(path.join(repoDir, lambda)), texts), '');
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
  const text = lines.join('\n');
  const comparison = module.compareRuns(text, module.runsCells(text).ids);
  assert.strictEqual(comparison.runs.length, 2);
  assert.strictEqual(comparison.points, 11);
  assert.match(comparison.runs[0].legend, /^#1 error rate 0\.3, key size 8, coverage 3, read size 500, errors no, seed 11$/);
  assert.notStrictEqual(comparison.runs[0].color, comparison.runs[1].color);
  assert.strictEqual(comparison.runs[1].values.length, 11);
});

// The runs the page keeps, as the browser's storage holds them: one line a run.
const storedText = (page) => page.evaluate(() => localStorage.getItem('sequencer-runs') || '');
const storedCount = async (page) => (await storedText(page)).split('\n').filter((l) => l).length;
const waitForStored = (page, count, timeout) => waitUntil('the runs the page keeps', () => storedCount(page), count, timeout);

// Runs \p body(page, url) in the served page at url, then checks the page threw nothing.
async function inPage(body) {
  const site = await serveSite(siteDir);
  const chromium = await launchChromium();
  try {
    const page = await chromium.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await body(page, site.url);
    assert.deepStrictEqual(errors, []);
  } finally {
    await chromium.close();
    site.close();
  }
}

test('two runs in the page are kept across a reload and saved as the native runner\'s TSV rows', () => inPage(async (page, url) => {
  for (const p of cases) {
    await page.goto(`${url}?genome=${lambda}&error-rate=${p.errorRate}&key-size=${p.keySize}` +
                    `&coverage=${p.coverage}&read-size=${p.readSize}&errors=${p.errors ? 'yes' : 'no'}&seed=${p.seed}`);
    await waitForWindow(page, 'SEQ. GENOME', 30000);
    await mainButton(page, 'SEQ. GENOME').click();
    await waitForWindow(page, 'RESET');
  }
  await page.reload();
  // The reloaded address loads the last run's genome again.
  await waitForWindow(page, 'SEQ. GENOME', 30000);
  await waitForStored(page, 2);
  await page.getByRole('button', { name: 'Results Menu' }).click();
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
}));

test('each row\'s link reads back as its run; deleting rows keeps the others', async () => {
  const module = await ranModule(cases[1]);
  const done = JSON.parse(module.runRow());
  const stopped = Object.assign({}, done, { completed: false, stopped: 'aborted', accuracy: null });
  const rows = [
    { line: done, maxReads: undefined },
    { line: stopped, maxReads: done.reads_read },
  ];
  const text = rows.map((r) => JSON.stringify(r.line)).join('\n') + '\n';
  const links = module.runLinks(text);
  assert.strictEqual(links.length, rows.length);
  rows.forEach((r, i) => {
    const link = module.parseLink(links[i]);
    assert.strictEqual(link.genome, lambda);
    assert.strictEqual(link.seed, cases[1].seed);
    assert.strictEqual(Number(link.errorRate), cases[1].errorRate);
    assert.strictEqual(Number(link.keySize), cases[1].keySize);
    assert.strictEqual(Number(link.coverage), cases[1].coverage);
    assert.strictEqual(Number(link.readSize), cases[1].readSize);
    assert.strictEqual(link.errors, cases[1].errors);
    assert.strictEqual(link.maxReads, r.maxReads, `row ${i + 1}`);
  });
  // Rows go by their identities (here of rows numbered as the table shows
  // them: a damaged line is none, and stays in place as it is); two equal
  // lines are two runs.
  const damaged = '{"seed":';
  const three = [JSON.stringify(done), damaged, JSON.stringify(stopped), JSON.stringify(done)].join('\n');
  const ids = module.runsCells(three).ids;
  assert.strictEqual(new Set(ids).size, 3);
  for (const { numbers, kept } of [
    { numbers: [2], kept: [done, damaged, done] },
    { numbers: [1, 3], kept: [damaged, stopped] },
    { numbers: [], kept: [done, damaged, stopped, done] },
    { numbers: [4, 0], kept: [done, damaged, stopped, done] },
  ]) {
    const left = module.runsWithout(three, numbers.map((n) => ids[n - 1] || `no run ${n}`));
    assert.deepStrictEqual(left.split('\n').filter((l) => l).map((l) => (l === damaged ? l : JSON.parse(l))), kept,
                           `without ${numbers}`);
    assert.strictEqual(module.runsCells(left).notes.length, 1);
  }
  // A hand-edited seed stays the row's in its link, which refuses it by name
  // instead of running seed 4294967291.
  const edited = module.runLinks(JSON.stringify(Object.assign({}, done, { seed: -5 })) + '\n');
  assert.match(edited[0], /(^|&)seed=-5(&|$)/);
  assert.strictEqual(module.parseLink(edited[0]).error, "link key seed takes a whole number from 0 to 4294967295, not '-5'");
});

test('a lesson link lists its runs, each with the shared keys; a bad run is refused', async () => {
  const module = await ranModule(cases[0]);
  const lesson = module.parseLessonLink(`?genome=${lambda}&seed=4&runs=coverage:1;coverage:3,errors:yes`);
  assert.deepStrictEqual(lesson.runs.map((r) => [r.genome, r.seed, r.coverage, r.errors]),
                         [[lambda, 4, '1', undefined], [lambda, 4, '3', true]]);
  assert.deepStrictEqual(module.parseLessonLink(`?genome=${lambda}&seed=4`).runs, []);
  assert.strictEqual(module.parseLessonLink(`?genome=${lambda}&runs=coverage:1;seed:x`).error,
                     'run 2: link key seed takes a whole number from 0 to 4294967295, not \'x\'');
});

test('a lesson in the page: its runs into the table and compared; Run Again, Delete and Clear', () => inPage(async (page, url) => {
  const stored = async () => (await storedText(page)).split('\n').filter((l) => l).map((l) => JSON.parse(l));
  await page.goto(`${url}?genome=${lambda}&seed=21&key-size=10&read-size=300&runs=coverage:1;coverage:3,errors:yes`);
  const panel = page.getByRole('dialog', { name: 'Runs' });
  const legend = panel.getByRole('list', { name: 'Legend' }).getByRole('listitem');
  await legend.nth(1).waitFor({ timeout: 120000 });
  await waitForStored(page, 2);
  const runs = await stored();
  assert.deepStrictEqual(runs.map((r) => [r.seed, r.target_coverage, r.read_has_errors, r.key_size]),
                         [[21, 1, false, 10], [21, 3, true, 10]]);
  await waitForCount(legend, 2);
  await waitForText(legend.nth(0), /^#1 .*coverage 1/);
  await waitForText(legend.nth(1), /^#2 .*coverage 3/);
  // The chart draws each run in its legend's colour: pixels of exactly that colour.
  const colours = await legend.evaluateAll((items) => items.map((li) => getComputedStyle(li.firstChild).backgroundColor));
  const chart = panel.locator('canvas').first();
  await waitUntil(`${chart} to draw more than 50 pixels of each of ${colours.join(', ')}: their numbers`,
                  () => chart.evaluate((canvas, wanted) => {
                    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
                    const keys = wanted.map((c) => c.match(/\d+/g).join(','));
                    const n = keys.map(() => 0);
                    for (let i = 0; i < d.length; i += 4) {
                      const k = keys.indexOf(`${d[i]},${d[i + 1]},${d[i + 2]}`);
                      if (k >= 0) ++n[k];
                    }
                    return n;
                  }, colours), (counts) => counts.every((n) => n > 50));
  const table = panel.getByRole('table', { name: 'Runs' });
  const rows = table.getByRole('row');
  // The header row and a row a run.
  await waitForCount(rows, 3);
  await waitForAttribute(table.getByRole('link', { name: 'Link to run 2' }), 'href',
                         (href) => /[?&]seed=21(&|$)/.test(href) && /[?&]coverage=3(&|$)/.test(href));

  // Run Again gives the same figures as the first run.
  await panel.getByRole('button', { name: 'Run again run 1' }).click();
  await waitForStored(page, 3, 60000);
  const again = await stored();
  for (const key of ['seed', 'reads_read', 'reads_mapped', 'coverage', 'accuracy', 'histogram', 'map_depths', 'islands'])
    assert.deepStrictEqual(again[2][key], again[0][key], key);
  // The table is drawn again after the store, once the Worker has answered.
  await waitForCount(rows, 4);

  await panel.getByRole('button', { name: 'Delete run 2' }).click();
  await waitForStored(page, 2);
  assert.deepStrictEqual((await stored()).map((r) => r.target_coverage), [1, 1]);
  await waitForCount(rows, 3);

  // The panel closes and comes back with its key.
  await panel.getByRole('button', { name: 'Close' }).click();
  await panel.waitFor({ state: 'hidden' });
  await page.keyboard.press('Alt+Shift+KeyU');
  await panel.waitFor();
  await panel.getByRole('button', { name: 'Clear Table' }).click();
  await waitForStored(page, 0);
  await waitForCount(rows, 1);
}));
