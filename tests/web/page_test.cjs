// The served page in headless chromium: a run named by the address, driven
// through the Main Button and saved through the results menu; ABORT in the
// middle of a run; refusals of a bad file and a bad address value; the
// pictures drawn. The page is read as a person reads it: controls by their
// role and name, figures by their labels, pictures by their descriptions.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { nativeSummary, nativeRefusal, withoutTime, repoDir, servedBrowser } = require('./support.cjs');
const { mainButton, figure, waitUntil, waitForText, waitForValue, waitForAttribute, waitForCount,
        waitForWindow, waitForFigure } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);

// The Main Button's word in each state the tests wait for.
const kLoaded = 'SEQ. GENOME', kFinished = 'RESET', kNoGenome = 'LOAD GENOME';

async function openPage(query) {
  const page = await browser.chromium.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(browser.site.url + (query || ''));
  page.errors = errors;
  return page;
}

// The page's address as it stands: the page names its run there (history.replaceState).
const addressOf = (page) => page.evaluate(() => location.href);
// A failure in \p body says which of a test's cases it came from.
async function inCase(what, body) {
  try {
    return await body();
  } catch (e) {
    e.message = `${what}: ${e.message}`;
    throw e;
  }
}
// The pictures: images named by what they show.
const chart = (page) => page.getByRole('img', { name: /^Coverage distribution/ });
const genomeMap = (page) => page.getByRole('img', { name: /^Genome map/ });
// The parameter boxes by their labels.
const box = (page, label) => page.getByLabel(label, { exact: true });
const kNumberBoxes = ['Error Rate:', 'Hash Table Key Size:', 'Target Coverage:', 'Read Size:'];
// The page once its boxes hold the module's defaults.
const withDefaults = async (page) => {
  for (const label of kNumberBoxes) await waitForValue(box(page, label), (value) => value !== '');
  return page;
};
const sample = (page, name) => page.getByRole('button', { name: `Load ${name}`, exact: true });
const menuButton = (page) => page.getByRole('button', { name: 'Results Menu' });
// What a person presses or types into.
const kControlRoles = ['button', 'textbox', 'combobox'];

// The message box's text (what a screen reader reads as its description)
// once it shows; closed with OK.
async function takeMessage(page, title = 'Genome') {
  const box = page.getByRole('dialog', { name: title, exact: true });
  await box.waitFor({ timeout: 60000 });
  const text = await box.evaluate((d) => document.getElementById(d.getAttribute('aria-describedby')).textContent);
  await box.getByRole('button', { name: 'OK' }).click();
  return text;
}

// Share of a picture's pixels that pass a test of their red, green and blue.
function shareOfPixels(picture, test) {
  return picture.evaluate((c, test) => {
    const pass = new Function('r', 'g', 'b', `return ${test};`);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (pass(d[i], d[i + 1], d[i + 2])) ++n;
    return n / (d.length / 4);
  }, test);
}
// Waits until more than \p least of a picture's pixels pass the test (the page draws on its next frame).
const waitForPixels = (picture, test, least) =>
  waitUntil(`the share of ${picture}'s pixels where ${test} (more than ${least})`, () => shareOfPixels(picture, test),
            (share) => share > least);

// The link "Copy Link to This Run" copies (the clipboard stood in for).
async function copiedLink(page) {
  await page.evaluate(() => { navigator.clipboard.writeText = async (text) => { window.copiedText = text; }; });
  await menuButton(page).click();
  await page.getByRole('menuitem', { name: 'Copy Link to This Run' }).click();
  const text = await waitUntil('the copied link', () => page.evaluate(() => window.copiedText), (t) => t !== undefined);
  await page.evaluate(() => { delete window.copiedText; });
  return text;
}

test('a run named by the address goes through the Main Button and saves the native runner\'s summary', async () => {
  const p = { errorRate: 0.25, keySize: 11, coverage: 6, readSize: 400, errors: true, seed: 7 };
  const page = await openPage('?genome=data/lambda_virus.fa&error-rate=0.25&key-size=11&coverage=6&read-size=400&errors=yes&seed=7');
  await waitForWindow(page, kLoaded, 30000);
  // The boxes show the address's values; the button is named by its face.
  await waitForValue(box(page, 'Hash Table Key Size:'), '11');
  await waitForValue(box(page, 'Read Has Errors:'), 'Yes');
  await mainButton(page, kLoaded).click();
  await waitForWindow(page, kFinished);
  await waitForFigure(page, 'Status:', /^The Genome Was Solved: \d+\.\d{3}% Accurate\.$/);

  // The pictures: the data line (yellow) on the chart, red columns on the map.
  // The data line (yellow) on the chart; the map's columns in shades of
  // red (255, c, c), most of them deep.
  await waitForPixels(chart(page), 'r > 240 && g > 240 && b < 20', 0.005);
  await waitForPixels(genomeMap(page), 'r > 240 && g < 128 && g === b', 0.3);
  await waitForAttribute(chart(page), 'aria-label', /^Coverage distribution, positions per depth: depth 0: \d+/);

  // Right-click on a panel, then the entry: an ordinary download.
  const save = async (entry) => {
    await genomeMap(page).click({ button: 'right' });
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.getByRole('menuitem', { name: entry }).click()]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
  };
  const summary = await save('Save Summary (JSON)...');
  assert.strictEqual(summary.name, 'lambda_virus-summary.json');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-saved-'));
  const native = (ending) => fs.readFileSync(path.join(dir, `native.${ending}`));
  try {
    const nativeFiles = ['--consensus', path.join(dir, 'native.fa'), '--depth', path.join(dir, 'native.bedgraph'),
                         '--histogram', path.join(dir, 'native.tsv'), '--reads', path.join(dir, 'native.fq'),
                         '--placements', path.join(dir, 'native.sam')];
    assert.deepStrictEqual(withoutTime(JSON.parse(summary.bytes)),
                           withoutTime(nativeSummary('data/lambda_virus.fa', p, repoDir, nativeFiles)));
    // The other files: the native runner's bytes.
    for (const [entry, name, ending] of [['Save Consensus (FASTA)...', 'lambda_virus-consensus.fa', 'fa'],
                                         ['Save Depths (bedGraph)...', 'lambda_virus-depth.bedgraph', 'bedgraph'],
                                         ['Save Histogram (TSV)...', 'lambda_virus-histogram.tsv', 'tsv'],
                                         ['Save Reads (FASTQ)...', 'lambda_virus-reads.fq', 'fq']]) {
      const saved = await save(entry);
      assert.strictEqual(saved.name, name);
      assert.ok(saved.bytes.equals(native(ending)), `${name} differs from the native runner's`);
    }
    // The placements: the runner's SAM but for the @PG line, which names the
    // runner's command that repeats the run instead of the one typed.
    const placements = await save('Save Placements (SAM)...');
    assert.strictEqual(placements.name, 'lambda_virus-placements.sam');
    const withoutProgram = (text) => text.toString().split('\n').filter((line) => !line.startsWith('@PG')).join('\n');
    assert.strictEqual(withoutProgram(placements.bytes), withoutProgram(native('sam')));
    assert.match(placements.bytes.toString(), /\n@PG\tID:sequencer\tPN:sequencer\tVN:[^\t]+\tCL:sequencer-cli data\/lambda_virus\.fa --error-rate 0\.25 --key-size 11 --coverage 6 --read-size 400 --errors yes --seed 7\n/);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  // The pictures: PNG files of the window's and the panels' design sizes.
  for (const [entry, name, w, h] of [['Save Window Picture...', 'lambda_virus-window.png', 1044, 822],
                                     ['Save Chart Picture...', 'lambda_virus-chart.png', 463, 362],
                                     ['Save Map Picture...', 'lambda_virus-map.png', 997, 84]]) {
    const picture = await save(entry);
    assert.strictEqual(picture.name, name);
    assert.strictEqual(picture.bytes.toString('latin1', 1, 4), 'PNG', name);
    assert.deepStrictEqual([picture.bytes.readUInt32BE(16), picture.bytes.readUInt32BE(20)], [w, h], name);
  }

  // Show Expected Depths draws the Poisson line (blue) over the chart;
  // Run Details (F2) lists the observed figures beside the expected ones.
  assert.strictEqual(await shareOfPixels(chart(page), 'r < 10 && g > 160 && g < 190 && b > 240'), 0);
  await menuButton(page).click();
  await page.getByRole('menuitemcheckbox', { name: 'Show Expected Depths' }).click();
  await waitForPixels(chart(page), 'r < 10 && g > 160 && g < 190 && b > 240', 0.001);
  await page.keyboard.press('F2');
  const details = page.getByRole('dialog', { name: 'Run Details' });
  const meanDepth = details.getByRole('row', { name: /^Mean depth c/ });
  await meanDepth.getByRole('cell').first().filter({ hasText: /^\d+\.\d\d$/ }).waitFor();
  await waitForText(details.getByRole('row', { name: /^Accuracy/ }), /^Accuracy\d+\.\d{3}%/);
  await details.getByRole('button', { name: 'Close' }).click();

  // The link repeats the run: the same parameters and seed.
  const link = await copiedLink(page);
  assert.strictEqual(new URL(link).search,
                     '?genome=data/lambda_virus.fa&error-rate=0.25&key-size=11&coverage=6&read-size=400&errors=yes&seed=7');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('ABORT in the middle of an E. coli run stops it and says so', async () => {
  const page = await openPage();
  await sample(page, 'ecoli_NC_008253.fa.gz').click();
  await waitForWindow(page, kLoaded, 60000);
  await mainButton(page, kLoaded).click();
  await waitForFigure(page, 'Reads Read:', (text) => Number(text) > 500, 120000);
  // Live figures while it runs: the button is ABORT, the reads count up.
  // Run Details open covers no control at any window size; ABORT is pressed
  // with it open.
  await page.keyboard.press('F2');
  const details = page.getByRole('dialog', { name: 'Run Details' });
  await details.waitFor();
  const window = page.getByRole('main');
  for (const [width, height] of [[1920, 1080], [1024, 768], [1366, 768]]) {
    await page.setViewportSize({ width, height });
    // The page lays itself out again for the new size.
    await waitUntil(`the controls covered at ${width}x${height}`, async () => {
      const covered = [];
      for (const role of kControlRoles) {
        covered.push(...await window.getByRole(role).evaluateAll((controls) => controls
          .filter((c) => { const r = c.getBoundingClientRect();
                           const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                           return !hit || !c.contains(hit); })
          .map((c) => c.getAttribute('aria-label') || c.textContent || c.labels[0].textContent)));
      }
      return covered;
    }, (covered) => covered.length === 0);
  }
  await mainButton(page, 'ABORT').click();
  assert.strictEqual(await takeMessage(page), 'Sequence Thread Aborted.');
  await waitForWindow(page, kFinished);
  // Escape closes Run Details wherever the focus is.
  await box(page, 'Read Size:').focus();
  await page.keyboard.press('Escape');
  await waitForCount(details, 0);
  await waitForFigure(page, 'Status:', 'The Genome Was Not Solved. Sequencing Aborted.');
  await waitForFigure(page, 'Coverage:', (text) => parseFloat(text) > 0 && parseFloat(text) < 5);
  const readsRead = await waitForFigure(page, 'Reads Read:', /^[1-9]\d*$/);
  // The consensus is offered only after a completed run; the summary is.
  await menuButton(page).click();
  await page.getByRole('menuitem', { name: 'Save Consensus (FASTA)...', disabled: true }).waitFor();
  // The summary says why the run stopped, as the window's does.
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.getByRole('menuitem', { name: 'Save Summary (JSON)...' }).click()]);
  const summary = JSON.parse(fs.readFileSync(await download.path()));
  assert.strictEqual(summary.stopped, 'aborted');
  assert.strictEqual(summary.completed, false);
  // The address names the aborted run with its read count, and opening it
  // repeats the run: the same reads, the same summary.
  const address = new URL(await waitUntil(`the address to name the run's ${readsRead} reads`, () => addressOf(page),
                                         (href) => new URL(href).searchParams.get('max-reads') === readsRead));
  assert.strictEqual(address.searchParams.get('genome'), 'data/ecoli_NC_008253.fa.gz');
  assert.strictEqual(new URL(await copiedLink(page)).search, address.search);
  const again = await openPage(address.search);
  await waitForWindow(again, kLoaded, 60000);
  await mainButton(again, kLoaded).click();
  assert.strictEqual(await takeMessage(again), 'Sequence Thread Aborted.');
  await waitForWindow(again, kFinished);
  await menuButton(again).click();
  const [repeated] = await Promise.all([again.waitForEvent('download'),
                                        again.getByRole('menuitem', { name: 'Save Summary (JSON)...' }).click()]);
  assert.deepStrictEqual(withoutTime(JSON.parse(fs.readFileSync(await repeated.path()))), withoutTime(summary));
  await again.close();
  // RESET discards the run and the genome; another genome loads after it.
  await mainButton(page, kFinished).click();
  await waitForFigure(page, 'Status:', 'No Genome Loaded');
  await waitForFigure(page, 'File Name:', 'N / A');
  await sample(page, 'lambda_virus.fa').click();
  await waitForWindow(page, kLoaded, 30000);
  await waitForFigure(page, 'Genome Size:', '48502');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The window's judgement of a hopeless run, on the page too: nine errors in
// ten bases, reads included, and no read is ever placed.
test('a run whose reads hardly ever map says it may never finish, until ABORT', async () => {
  const page = await openPage('?genome=data/lambda_virus.fa&error-rate=0.9&errors=yes&seed=7');
  await waitForWindow(page, kLoaded, 30000);
  await mainButton(page, kLoaded).click();
  await waitForFigure(page, 'Status:', (text) => /^Almost No Read Maps/.test(text), 120000);
  await waitForFigure(page, 'Reads Mapped:', '0 (0.0%)');
  await mainButton(page, 'ABORT').click();
  assert.strictEqual(await takeMessage(page), 'Sequence Thread Aborted.');
  await waitForWindow(page, kFinished);
  await waitForFigure(page, 'Status:', 'The Genome Was Not Solved. Sequencing Aborted.');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('bad input is refused with the desktop\'s messages', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-bad-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cases = [
    // [what, address, file to pick (name, text) or null, the native runner's arguments for its message]
    ['a FASTQ file', '', ['reads.fq', '@r1\nACGT\n+\nIIII\n'], ['reads.fq', '--seed', '1']],
    ['a file without a base', '', ['empty.fa', '>only a header\n'], ['empty.fa', '--seed', '1']],
    ['a key size in the address out of range', '?key-size=16', null, ['--key-size', '16', '--seed', '1']],
    ['an error rate in the address out of range', '?genome=data/lambda_virus.fa&error-rate=1.5', null,
     ['--error-rate', '1.5', '--seed', '1']],
    ['a read size above the genome\'s length', '?genome=data/lambda_virus.fa&read-size=60000', null,
     ['data/lambda_virus.fa', '--read-size', '60000', '--seed', '1']],
  ];
  for (const [what, query, file, nativeArgs] of cases) {
    if (file) fs.writeFileSync(path.join(dir, file[0]), file[1]);
    const expected = 'The genome was not loaded: ' + nativeRefusal(nativeArgs, file ? dir : repoDir);
    const page = await openPage(query);
    if (file) {
      await withDefaults(page);
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), mainButton(page, kNoGenome).click()]);
      await chooser.setFiles(path.join(dir, file[0]));
    }
    assert.strictEqual(await takeMessage(page), expected, what);
    await waitForWindow(page, kNoGenome);
    await inCase(what, () => waitForFigure(page, 'Status:', 'No Genome Loaded'));
    await page.close();
  }
  // Addresses that cannot be read say why.
  for (const [what, genome, why] of [
    ['a missing file', 'data/none.fa', "cannot read genome file 'data/none.fa': not found (404)"],
    ['another site that cannot be reached', 'http://127.0.0.1:9/x.fa',
     "cannot read genome file 'http://127.0.0.1:9/x.fa': the site http://127.0.0.1:9 cannot be reached, " +
     'or it does not allow this page to read its files'],
  ]) {
    const linked = await openPage(`?genome=${encodeURIComponent(genome)}`);
    assert.strictEqual(await takeMessage(linked), `The genome was not loaded: ${why}`, what);
    await linked.close();
  }
  // A value the boxes cannot hold at all.
  const page = await openPage('?seed=-3');
  assert.strictEqual(await takeMessage(page),
                     'The genome was not loaded: link key seed takes a whole number from 0 to 4294967295, not \'-3\'');
  await page.close();
});

// The window's table of box texts (tests/support/NumberTexts.tsv): typed in
// the page's boxes and given in a link, each is taken or refused in the
// window's words.
function numberTexts() {
  return fs.readFileSync(path.join(repoDir, 'tests', 'support', 'NumberTexts.tsv'), 'utf8').split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => { const [control, text, refusal] = line.split('\t'); return { control, text, refusal }; });
}
// The table's controls: their keys in a link and their labels on the page.
const kLinkKeys = { IDC_ERROR_RATE: 'error-rate', IDC_KEY_SIZE: 'key-size', IDC_TARGET_COVERAGE: 'coverage',
                    IDC_READ_SIZE: 'read-size' };
const kLabels = { IDC_ERROR_RATE: 'Error Rate:', IDC_KEY_SIZE: 'Hash Table Key Size:', IDC_TARGET_COVERAGE: 'Target Coverage:',
                  IDC_READ_SIZE: 'Read Size:' };

test('the boxes and links take and refuse number texts as the window does', async () => {
  const cases = numberTexts();
  assert.ok(cases.length > 0);
  let page = await withDefaults(await openPage());
  const defaults = {};
  for (const id of Object.keys(kLinkKeys)) defaults[id] = await box(page, kLabels[id]).inputValue();
  for (const c of cases) {
    const what = `box ${c.control} '${c.text}'`;
    for (const id of Object.keys(kLinkKeys)) await box(page, kLabels[id]).fill(id === c.control ? c.text : defaults[id]);
    await sample(page, 'lambda_virus.fa').click();
    if (c.refusal) {
      assert.strictEqual(await takeMessage(page), `The genome was not loaded: ${c.refusal}`, what);
      await waitForWindow(page, kNoGenome);
    } else {
      await waitForWindow(page, kLoaded, 30000);
      await page.close();
      page = await withDefaults(await openPage());
    }
  }
  await page.close();
  for (const c of cases) {
    const what = `link ${kLinkKeys[c.control]}='${c.text}'`;
    const linked = await openPage(`?genome=data/lambda_virus.fa&seed=1&${kLinkKeys[c.control]}=${encodeURIComponent(c.text)}`);
    if (c.refusal) assert.strictEqual(await takeMessage(linked), `The genome was not loaded: ${c.refusal}`, what);
    else await waitForWindow(linked, kLoaded, 30000);
    await inCase(what, () => waitForValue(box(linked, kLabels[c.control]), c.text));
    assert.deepStrictEqual(linked.errors, [], what);
    await linked.close();
  }
});

test('a link without a genome keeps its seed and parameters for the next genome loaded', async () => {
  const page = await openPage('?seed=7&coverage=3');
  const note = page.getByRole('status').filter({ hasText: 'seed 7' });
  await note.waitFor();
  await waitForText(note, /apply to the next genome loaded/);
  await waitForValue(box(page, 'Target Coverage:'), '3');
  await sample(page, 'lambda_virus.fa').click();
  await waitForWindow(page, kLoaded, 30000);
  assert.strictEqual(new URL(await copiedLink(page)).searchParams.get('seed'), '7');
  await note.waitFor({ state: 'hidden' });
  await page.close();
});

test('the address names the run on the page, after RESET and another run too', async () => {
  const page = await openPage('?genome=data/lambda_virus.fa&seed=5&coverage=2');
  await waitForWindow(page, kLoaded, 30000);
  for (const [round, pick] of [[1, null], [2, 'lambda_virus.fa']]) {
    if (pick) {
      await mainButton(page, kFinished).click();
      await box(page, 'Read Size:').fill('400');
      await sample(page, pick).click();
      await waitForWindow(page, kLoaded, 30000);
    }
    await mainButton(page, kLoaded).click();
    await waitForWindow(page, kFinished);
    // The run's seed, as the link to it names it.
    const seed = new URL(await copiedLink(page)).searchParams.get('seed');
    const named = { seed, genome: 'data/lambda_virus.fa', 'read-size': round === 1 ? '500' : '400', 'max-reads': null };
    await waitUntil(`the address to name round ${round}'s run (${JSON.stringify(named)})`, () => addressOf(page),
                    (href) => Object.entries(named).every(([key, value]) => new URL(href).searchParams.get(key) === value));
  }
  await page.close();
});

test('every shortcut reaches the page and F1 lists them', async () => {
  const page = await withDefaults(await openPage());
  await box(page, 'Target Coverage:').fill('2');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Control+KeyO')]);
  await chooser.setFiles(path.join(repoDir, 'data', 'lambda_virus.fa'));
  await waitForWindow(page, kLoaded, 30000);
  await mainButton(page, kLoaded).click();
  await waitForWindow(page, kFinished);
  await page.evaluate(() => { navigator.clipboard.write = async () => { window.copiedPicture = true; }; });
  const downloads = [
    ['Alt+Shift+KeyW', 'lambda_virus-window.png'], ['Alt+Shift+KeyH', 'lambda_virus-chart.png'],
    ['Alt+Shift+KeyM', 'lambda_virus-map.png'], ['Alt+Shift+KeyF', 'lambda_virus-consensus.fa'],
    ['Alt+Shift+KeyD', 'lambda_virus-depth.bedgraph'], ['Alt+Shift+KeyT', 'lambda_virus-histogram.tsv'],
    ['Alt+Shift+KeyJ', 'lambda_virus-summary.json'], ['Alt+Shift+KeyR', 'lambda_virus-reads.fq'],
    ['Alt+Shift+KeyB', 'lambda_virus-placements.sam'],
  ];
  for (const [keys, name] of downloads) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press(keys)]);
    assert.strictEqual(download.suggestedFilename(), name, keys);
  }
  await page.keyboard.press('Alt+Shift+KeyC');
  await waitUntil('the window\'s picture copied', () => page.evaluate(() => window.copiedPicture), true);
  const details = page.getByRole('dialog', { name: 'Run Details' });
  await page.keyboard.press('F2');
  await details.waitFor();
  await page.keyboard.press('Escape');
  await waitForCount(details, 0);
  // F1 names every shortcut the menu shows, and the menu shows them all.
  await page.keyboard.press('F1');
  const help = await takeMessage(page, 'How to use');
  await menuButton(page).click();
  const menu = page.getByRole('menu', { name: 'Results' });
  await menu.waitFor();
  // Each entry's line as seen: its words, then its keys.
  const shown = await menu.getByRole('menuitem').allTextContents();
  await page.keyboard.press('Escape');
  for (const keys of [...downloads.map(([k]) => k.replace('Key', '')), 'Alt+Shift+C']) {
    assert.ok(shown.some((line) => line.endsWith(keys)), `the menu lacks ${keys}`);
    assert.ok(help.includes(keys), `F1 lacks ${keys}`);
  }
  for (const keys of ['Ctrl+O', 'F2', 'Escape']) assert.ok(help.includes(keys), `F1 lacks ${keys}`);
  // The menu's selected entry is readable (WCAG 4.5:1) and the menu lies in a landmark.
  await menuButton(page).click();
  await page.getByRole('menuitem').and(page.locator(':focus')).waitFor();
  const selected = await page.evaluate(() => {
    const item = document.activeElement;
    const luminance = (css) => {
      const [r, g, b] = css.match(/\d+/g).slice(0, 3).map((v) => {
        const c = Number(v) / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const style = getComputedStyle(item);
    const [a, b] = [luminance(style.color), luminance(style.backgroundColor)].sort((x, y) => y - x);
    return { contrast: (a + 0.05) / (b + 0.05), landmark: !!item.closest('main, aside, nav, [role=region]') };
  });
  assert.ok(selected.contrast >= 4.5, `selected entry contrast ${selected.contrast.toFixed(2)}:1`);
  assert.ok(selected.landmark, 'the menu lies outside every landmark');
  await page.keyboard.press('Escape');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a phone and a browser zoomed far in get one column at full size', async () => {
  const cases = [
    // [what, viewport (CSS pixels)]
    ['a phone held upright', 390, 844],
    ['a 1366 x 768 screen at 200 % zoom', 683, 384],
  ];
  for (const [what, width, height] of cases) {
    const page = await browser.chromium.newPage();
    await page.setViewportSize({ width, height });
    await page.goto(browser.site.url + '?genome=data/lambda_virus.fa&seed=3&coverage=2');
    await waitForWindow(page, kLoaded, 30000);
    const lookOf = async () => {
      const look = await page.evaluate(() => ({
        column: document.documentElement.classList.contains('narrow'),
        sideways: document.documentElement.scrollWidth - window.innerWidth,
      }));
      look.small = [];
      for (const role of kControlRoles) {
        look.small.push(...await page.getByRole(role).evaluateAll((controls) => controls
          .filter((c) => { const r = c.getBoundingClientRect(); return r.width < 44 || r.height < 44; })
          .map((c) => c.getAttribute('aria-label') || c.textContent || c.labels[0].textContent)));
      }
      look.boxText = await box(page, 'Read Size:').evaluate((c) => parseFloat(getComputedStyle(c).fontSize));
      look.chartWidth = (await chart(page).boundingBox()).width;
      return look;
    };
    // One column, nothing to scroll sideways, touch targets of 44 px, box
    // text of 16 px, and the chart at full size: as wide as the screen allows
    // (a wide screen keeps a readable column).
    await waitUntil(`${what}: the page's look (one column, no sideways scroll, 44 px targets, 16 px text, a full-width chart)`,
                    lookOf, (look) => look.column && look.sideways === 0 && look.small.length === 0 && look.boxText >= 16 &&
                                      look.chartWidth >= Math.min(width - 16, 600));
    // The Main Button is reached by scrolling and runs the genome.
    await mainButton(page, kLoaded).click();
    await waitForWindow(page, kFinished);
    await inCase(what, () => waitForFigure(page, 'Status:', /^The Genome Was Solved/));
    assert.deepStrictEqual(page.errors || [], []);
    await page.close();
  }
  // A window wide enough keeps the desktop's layout, once laid out.
  const page = await withDefaults(await openPage());
  assert.strictEqual(await page.evaluate(() => document.documentElement.classList.contains('narrow')), false);
  await page.close();
});

test('two samples pressed together load one genome, named and sized as itself', async () => {
  const page = await browser.chromium.newPage();
  // The requests the page asks its engine's Worker, and the answers it has had.
  await page.addInitScript(() => {
    const asked = window.engineAsked = [];
    const answered = window.engineAnswered = new Set();
    window.Worker = class extends window.Worker {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', (e) => { if (e.data.topic === undefined) answered.add(e.data.id); });
      }
      postMessage(message, ...rest) {
        asked.push({ id: message.id, type: message.type });
        return super.postMessage(message, ...rest);
      }
    };
  });
  await page.goto(browser.site.url);
  await withDefaults(page);
  // Both in one task, as fast as no hand could.
  await page.getByRole('button', { name: /^Load / }).evaluateAll((samples) => { for (const b of samples) b.click(); });
  await waitForWindow(page, kLoaded, 60000);
  // Once every request asked is answered, a second load would be over too.
  const loads = await waitUntil('every request to the engine answered: the loads asked', () => page.evaluate(() =>
    (window.engineAsked.every((m) => window.engineAnswered.has(m.id)) ? window.engineAsked.filter((m) => m.type === 'load').length
                                                                       : 'some unanswered')), (n) => typeof n === 'number');
  assert.strictEqual(loads, 1);
  await waitForFigure(page, 'File Name:', 'lambda_virus.fa');
  await waitForFigure(page, 'Genome Size:', '48502');
  await page.close();
});

test('the keyboard reaches the controls in the desktop\'s order', async () => {
  const page = await withDefaults(await openPage());
  // The Main Button, the five parameters, then the page's own tools.
  const order = [
    ['the Main Button', mainButton(page, kNoGenome)], ['Error Rate', box(page, 'Error Rate:')],
    ['Key Size', box(page, 'Hash Table Key Size:')], ['Target Coverage', box(page, 'Target Coverage:')],
    ['Read Size', box(page, 'Read Size:')], ['Read Has Errors', box(page, 'Read Has Errors:')],
    ['the Results Menu', menuButton(page)], ['the phage', sample(page, 'lambda_virus.fa')],
    ['E. coli', sample(page, 'ecoli_NC_008253.fa.gz')],
  ];
  for (const [what, control] of order) {
    await page.keyboard.press('Tab');
    await waitUntil(`Tab to reach ${what} next`, () => control.evaluate((c) => c === document.activeElement), true);
  }
  await page.close();
});

// A gzip file whose text is \p gib GiB of 'A's, made of one compressed MiB
// repeated (the decompressor stops long before the trailer's checksum).
function gzipBomb(file, gib) {
  const zlib = require('zlib');
  const piece = zlib.deflateRawSync(Buffer.alloc(1 << 20, 'A'), { level: 9, finishFlush: zlib.constants.Z_SYNC_FLUSH });
  const fd = fs.openSync(file, 'w');
  fs.writeSync(fd, Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3]));
  for (let i = 0; i < gib * 1024; ++i) fs.writeSync(fd, piece);
  const trailer = Buffer.alloc(10);
  trailer.writeUInt16LE(0x0003, 0);  // the last, empty block
  trailer.writeUInt32LE((gib * 2 ** 30) % 2 ** 32, 6);
  fs.writeSync(fd, trailer);
  fs.closeSync(fd);
}

test('a genome too large for the browser\'s memory is refused while it is read, the page answering', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-large-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const cases = [
    // [file, how it is made, the size the refusal names]
    ['large.fa.gz', (f) => fs.writeFileSync(f, require('zlib').gzipSync(Buffer.alloc(300 * 1000 * 1000, 'A'), { level: 1 })),
     /holds 286 MiB of text/],
    ['bomb-1g.fa.gz', (f) => gzipBomb(f, 1), /holds 1\.0 GiB of text/],
    // 4 GiB states 0 in the trailer (sizes modulo 4 GiB): only the bound is named.
    ['bomb-4g.fa.gz', (f) => gzipBomb(f, 4), /holds more than \d+ MiB of text/],
  ];
  for (const [name, make, holds] of cases) {
    const file = path.join(dir, name);
    make(file);
    const page = await browser.chromium.newPage();
    await page.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
        .observe({ type: 'longtask' });
    });
    await page.goto(browser.site.url);
    await withDefaults(page);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), mainButton(page, kNoGenome).click()]);
    const started = await page.evaluate(() => { window.longTasks = []; return performance.now(); });
    await chooser.setFiles(file);
    await page.getByRole('dialog', { name: 'Genome' }).waitFor({ timeout: 60000 });
    const [ended, longTasks] = await page.evaluate(() => [performance.now(), window.longTasks]);
    const message = await takeMessage(page);
    assert.match(message, new RegExp(`^The genome was not loaded: genome file '${name.replace(/\./g, '\\.')}' ` +
                                     `${holds.source}, more than the browser's memory holds \\(key size 10`), name);
    t.diagnostic(`${name}: refused after ${(ended - started).toFixed(0)} ms; ` +
                 `longest main-thread task ${longTasks.length ? Math.max(...longTasks).toFixed(0) : 'under 50'} ms`);
    // The page answers again, nothing loaded.
    await waitForWindow(page, kNoGenome);
    await inCase(name, () => waitForFigure(page, 'Status:', 'No Genome Loaded'));
    await page.close();
    fs.rmSync(file);
  }
});

test('a load is stopped by the Main Button while the file is read', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-stop-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // A slow source: a large plain file read through the page's picker.
  const file = path.join(dir, 'long.fa');
  fs.writeFileSync(file, '>long\n' + 'ACGT'.repeat(30 * 1000 * 1000) + '\n');
  const page = await withDefaults(await openPage());
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), mainButton(page, kNoGenome).click()]);
  await chooser.setFiles(file);
  await figure(page, 'Status:').filter({ hasText: /^Loading Genome/ }).waitFor();
  await page.keyboard.press('Escape');
  assert.strictEqual(await takeMessage(page), 'The genome was not loaded: the load was cancelled');
  await waitForWindow(page, kNoGenome);
  await page.close();
});

test('a genome file dropped on the page loads as LOAD GENOME would', async () => {
  const page = await withDefaults(await openPage('?seed=5'));
  await chart(page).evaluate((picture) => {
    const data = new DataTransfer();
    data.items.add(new File(['>dropped test genome\n' + 'ACGTTGCAAGGCTTAACCGG'.repeat(100) + '\n'], 'dropped.fa'));
    picture.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await waitForWindow(page, kLoaded, 30000);
  await waitForFigure(page, 'File Name:', 'dropped.fa');
  await waitForFigure(page, 'Genome Size:', '2000');
  await page.close();
});

// The engine's Worker with one request's handler made to fail, the first
// time it is asked: the page's worker.js with a line added.
async function openWithFailing(request, message) {
  const page = await browser.chromium.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.route('**/worker.js', async (route) => {
    const response = await route.fetch();
    const body = (await response.text()) + `
      { const real = handlers.${request}; let failed = false;
        handlers.${request} = (m) => { if (failed) return real(m); failed = true; throw new Error(${JSON.stringify(message)}); }; }`;
    await route.fulfill({ response, body });
  });
  await page.goto(browser.site.url + '?genome=data/lambda_virus.fa&seed=3&coverage=2');
  return page;
}

test('a request the engine fails is said in a message box, and the page goes on', async () => {
  const cases = [
    // [the request that fails, what the person does first, the message, the Main Button after it]
    ['load', null, 'The genome was not loaded: the disk is gone', kNoGenome],
    ['run', (page) => mainButton(page, kLoaded).click(), 'The run stopped: the engine broke', kFinished],
    ['file', async (page) => {
      await mainButton(page, kLoaded).click();
      await waitForWindow(page, kFinished);
      await page.keyboard.press('Alt+Shift+KeyJ');
    }, 'The file was not saved: the disk is full', kFinished],
    ['runRow', (page) => mainButton(page, kLoaded).click(), 'The run was not kept in the runs table: the storage broke',
     kFinished],
  ];
  for (const [request, act, expected, after] of cases) {
    const page = await openWithFailing(request, expected.replace(/^.*: /, ''));
    if (act) {
      await waitForWindow(page, kLoaded, 30000);
      await act(page);
    }
    assert.strictEqual(await takeMessage(page), expected, request);
    await waitForWindow(page, after);
    // The next time the same request is answered.
    if (request === 'load') {
      await sample(page, 'lambda_virus.fa').click();
      await waitForWindow(page, kLoaded, 30000);
    } else if (request === 'file') {
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Alt+Shift+KeyJ')]);
      assert.strictEqual(download.suggestedFilename(), 'lambda_virus-summary.json');
    } else {
      await mainButton(page, kFinished).click();
      await waitForWindow(page, kNoGenome);
      await sample(page, 'lambda_virus.fa').click();
      await waitForWindow(page, kLoaded, 30000);
      await mainButton(page, kLoaded).click();
      await waitForWindow(page, kFinished);
      await inCase(request, () => waitForFigure(page, 'Status:', /^The Genome Was Solved/));
    }
    assert.deepStrictEqual(page.errors, [], request);
    await page.close();
  }
});

test('an engine that cannot start says so instead of waiting', async () => {
  // The file that is missing: the Worker's script, or the module it loads.
  for (const missing of ['worker.js', 'sequencer.wasm']) {
    const page = await browser.chromium.newPage();
    await page.route(`**/${missing}`, (route) => route.fulfill({ status: 404, body: 'not here' }));
    await page.goto(browser.site.url);
    assert.match(await takeMessage(page), /^The engine did not start: \S/, missing);
    await sample(page, 'lambda_virus.fa').click();
    assert.match(await takeMessage(page), /^The genome was not loaded: \S/, missing);
    await page.close();
  }
});

// The page's controls stand where the dialog template puts the desktop's,
// checked at scale 1 (a viewport of the window's size). The template's
// object names are the page's element ids: here they are the subject.
test('at scale 1 every control of the dialog template is at its place and size', async () => {
  const { readTemplate } = require(path.join(repoDir, 'web', 'dialog-layout.cjs'));
  const [dialog, ...controls] = readTemplate(fs.readFileSync(path.join(repoDir, 'res', 'IDD_MAIN_DIALOG.ui'), 'utf8'));
  const page = await browser.chromium.newPage({ width: dialog.rect[2], height: dialog.rect[3] });
  await page.goto(browser.site.url);
  await withDefaults(page);
  const rectOf = (id) => page.evaluate((id) => {
    const element = document.getElementById(id);
    if (!element) return null;
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  }, id);
  assert.deepStrictEqual(await rectOf(dialog.name), [0, 0, ...dialog.rect.slice(2)]);
  for (const { kind, name, rect, text } of controls) {
    if (kind === 'QGroupBox' && text) {
      // The title stands at the group's corner; the frame below it, to the group's bottom.
      const [x, y, w, h] = rect;
      const title = await rectOf(`${name}Title`);
      assert.deepStrictEqual(title && title.slice(0, 2), [x, y], `${name}'s title`);
      const frame = await rectOf(name);
      assert.deepStrictEqual(frame && [frame[0], frame[2], frame[1] + frame[3]], [x, w, y + h], name);
    } else {
      assert.deepStrictEqual(await rectOf(kind === 'CFrameControl' ? `${name}_PANEL` : name), rect, name);
    }
  }
  await page.close();
});
