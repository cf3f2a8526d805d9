// The page's Look Inside a Region against the native runner: after a run of
// the same parameters and seed, the table "Reads in the region" lists the
// reads --region lists, a read's story ends with --explain's verdict, a base
// is explained at its place; on a genome file of several records the range
// box takes RECORD:FROM-TO and names places as the file does. Opened by F4,
// the results menu and a click on the map; typed into as a person types.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { nativeRunner, runnerOptions, repoDir, servedBrowser } = require('./support.cjs');
const { mainButton, waitForWindow, waitForText, waitForValue, waitForAttribute, waitUntil } =
  require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);

const kLoaded = 'SEQ. GENOME', kFinished = 'RESET';

async function openPage(query) {
  const page = await browser.chromium.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(browser.site.url + query);
  return page;
}

// The native runner's JSON for \p genome with parameters \p p and \p extra, one thread.
function native(genome, p, extra) {
  try {
    return JSON.parse(execFileSync(nativeRunner, [genome, ...runnerOptions(p), '--threads', '1', ...extra],
                                   { cwd: repoDir, encoding: 'utf8', maxBuffer: 64 << 20 }));
  } catch (e) {
    // --explain ends the run at its read, with the read limit's status.
    if (e.status === 4) return JSON.parse(e.stdout);
    throw e;
  }
}

const regionView = (page) => page.getByRole('dialog', { name: 'Look Inside a Region' });
const rangeBox = (page) => regionView(page).getByRole('textbox', { name: 'Region:' });
const readsTable = (page) => regionView(page).getByRole('table', { name: 'Reads in the region' });
const status = (page) => regionView(page).getByRole('status');

// Types \p text into the range box, as a person does, and Enter.
async function typeRange(page, text) {
  await rangeBox(page).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// The table's rows once the view shows \p range (the picture is named by it).
async function tableRows(page, range) {
  await waitForAttribute(regionView(page).getByRole('img'), 'aria-label',
                         (name) => typeof name === 'string' && name.startsWith(`The region ${range}: `), 120000);
  await waitForValue(rangeBox(page), range);
  return readsTable(page).locator('tbody tr').evaluateAll((rows) => rows.map((tr) => [...tr.cells].map((c) => c.textContent)));
}

// The runner's --region reads as the table shows them.
const asRows = (json) => json.reads.map((r) => [String(r.read + 1), String(r.start + 1), r.strand === 'r' ? 'reverse' : 'forward',
                                                String(r.starts), String(r.mismatches.length)]);

test('the region\'s table, a read\'s story and a base are the native runner\'s', async () => {
  const p = { errorRate: 0.25, keySize: 11, coverage: 3, readSize: 400, errors: true, seed: 7 };
  const page = await openPage('?genome=data/lambda_virus.fa&error-rate=0.25&key-size=11&coverage=3&read-size=400&errors=yes&seed=7');
  await waitForWindow(page, kLoaded, 30000);
  // Before the run has ended there is nothing to look inside.
  await page.keyboard.press('F4');
  await regionView(page).waitFor();
  await waitForText(status(page), /run it first/);
  await regionView(page).getByRole('button', { name: 'Close' }).click();
  await mainButton(page, kLoaded).click();
  await waitForWindow(page, kFinished);

  // F4 opens the run's first 2,000 bases.
  await page.keyboard.press('F4');
  assert.deepStrictEqual(await tableRows(page, '1-2000'), asRows(native('data/lambda_virus.fa', p, ['--region', '1-2000'])));
  await typeRange(page, '20,001-22,000');
  const json = native('data/lambda_virus.fa', p, ['--region', '20001-22000']);
  const rows = await tableRows(page, '20001-22000');
  assert.ok(rows.length > 5, `only ${rows.length} reads`);
  assert.deepStrictEqual(rows, asRows(json));
  await waitForText(status(page), `${json.reads.length} reads placed here; the scaffold has ${json.scaffold_errors.length} errors, the consensus ${json.consensus_errors.length}.`);
  // The picture is painted: reads in blue or green.
  await waitUntil('the share of the picture in the reads\' colours', () => regionView(page).locator('canvas').evaluate((c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 140 && d[i + 1] > 150) ++n;
    return n / (d.length / 4);
  }), (share) => share > 0.002);

  // A row's story: --explain's verdict for that read.
  const third = json.reads[2];
  await readsTable(page).locator('tbody tr').nth(2).click();
  const story = regionView(page).getByRole('region', { name: `The Story of Read ${third.read + 1}` });
  const told = native('data/lambda_virus.fa', p, ['--explain', String(third.read)]);
  await waitForText(story.locator('pre'), (text) => text.includes(told.verdict));

  // A base of the genome lane: its place, letters and the rule.
  await regionView(page).locator('canvas').click({ position: { x: 76 + 1, y: 18 + 6 } });
  await waitForText(status(page), /^Position 2000\d: genome [ACGT], scaffold [ACGT], consensus [ACGT]\. /);

  // By keyboard: + zooms in about the middle, End goes to the region's end;
  // the base at the lanes' left edge is then near it.
  await regionView(page).locator('canvas').focus();
  for (let i = 0; i < 12; ++i) await page.keyboard.press('+');
  await page.keyboard.press('End');
  await regionView(page).locator('canvas').click({ position: { x: 76 + 1, y: 18 + 6 } });
  await waitForText(status(page), /^Position 2(18|19)\d\d: genome/);

  // Refusals are the runner's messages; a range written backwards is read
  // the right way round first.
  await typeRange(page, '48503-10');
  await waitForText(status(page), /the region 10-48503 is not within the genome's positions 1-48502/);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the results menu and the map open the region; several records take RECORD:FROM-TO', async () => {
  // Three records, with N runs, short enough that reads run across their ends.
  let seed = 4242;
  const bases = (n) => {
    let s = '';
    for (let i = 0; i < n; ++i) { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; s += 'ACGT'[(seed >>> 16) & 3]; }
    return s;
  };
  const records = [['chrA', bases(600) + 'N'.repeat(40) + bases(400)], ['chrB', bases(300) + 'R' + bases(500)],
                   ['chrC', 'N'.repeat(20) + bases(800) + 'NNNNN']];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-region-'));
  const genome = path.join(dir, 'three.fa');
  fs.writeFileSync(genome, records.map(([name, letters]) => `>${name} test\n${letters.match(/.{1,70}/g).join('\n')}\n`).join(''));
  const p = { errorRate: 0.04, keySize: 10, coverage: 4, readSize: 100, errors: true, seed: 9 };
  try {
    const page = await openPage('?error-rate=0.04&coverage=4&read-size=100&errors=yes&seed=9');
    await page.locator('#filePicker').setInputFiles(genome);
    await waitForWindow(page, kLoaded, 30000);
    await mainButton(page, kLoaded).click();
    await waitForWindow(page, kFinished);

    await page.getByRole('button', { name: 'Results Menu' }).click();
    await page.getByRole('menuitem', { name: 'Look Inside a Region\u2026' }).click();
    await tableRows(page, 'chrA:1-1040');
    await waitForAttribute(rangeBox(page), 'placeholder', 'record:from-to, such as chrA:1000-3000');
    await typeRange(page, '1-100');
    await waitForText(status(page), /name one, as chrA:1-100/);
    await typeRange(page, 'chrB:1-60');
    assert.deepStrictEqual(await tableRows(page, 'chrB:1-60'), asRows(native(genome, p, ['--region', 'chrB:1-60'])));
    await typeRange(page, 'chrA:611-630');
    assert.deepStrictEqual(await tableRows(page, 'chrA:611-630'), asRows(native(genome, p, ['--region', 'chrA:611-630'])));
    await waitForText(status(page), /dropped every letter/);
    await regionView(page).getByRole('button', { name: 'Close' }).click();

    // A click at the map's right end: the end of the record there, chrC.
    const map = page.getByRole('img', { name: /^Genome map/ });
    const m = await map.boundingBox();
    await map.click({ position: { x: m.width - 2, y: m.height / 2 } });
    await waitForValue(rangeBox(page), /^chrC:\d+-820$/);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
