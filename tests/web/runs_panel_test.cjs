// The page's runs panel beside the window's runs table: the cells of a
// stored run as the window shows them (tests/support/RunCells.tsv), every
// column headed, the legend within the chart, the table back at its left
// after a deletion, and Run Again during a run saying why it waits.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { repoDir, servedBrowser, answerDialog } = require('./support.cjs');
const { mainButton, waitForControls, waitUntil } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);

// The stored line and the cell each column shows, in the table's order.
const table = fs.readFileSync(path.join(repoDir, 'tests', 'support', 'RunCells.tsv'), 'utf8').split('\n')
  .filter((l) => l && !l.startsWith('#')).map((l) => l.split('\t'));
const line = table[0][1];
const shownCells = table.slice(1).map(([, cell]) => cell);

const panelOf = (page) => page.getByRole('dialog', { name: 'Runs' });
// A page whose browser keeps \p lines as its runs table, the panel open.
async function panelWith(lines) {
  const page = await browser.chromium.newPage();
  await page.goto(browser.site.url);
  await page.evaluate((text) => localStorage.setItem('sequencer-runs', text), lines.join('\n') + '\n');
  await page.reload();
  await waitForControls(page);
  await page.keyboard.press('Alt+Shift+KeyU');
  await waitUntil('the panel\'s rows', () => panelOf(page).getByRole('row').count(), (n) => n === lines.length + 1);
  return page;
}
const rowCells = (page, n) => panelOf(page).getByRole('row').nth(n).evaluate((tr) => [...tr.cells].map((c) => c.textContent));

test('a stored run\'s cells are the window\'s texts, every column headed', async () => {
  const page = await panelWith([line]);
  try {
    const cells = await rowCells(page, 1);
    // '#', Compare, the table's columns, Link, Run Again, Delete.
    assert.deepStrictEqual(cells.slice(2, 2 + shownCells.length), shownCells);
    const headings = await rowCells(page, 0);
    assert.strictEqual(headings.length, cells.length);
    assert.deepStrictEqual(headings.filter((h) => !h.trim()), [], `headings: ${headings.join(' | ')}`);
    // The genome's whole path is its hover hint, as in the window.
    assert.strictEqual(await panelOf(page).getByRole('cell', { name: 'lambda_virus.fa', exact: true }).getAttribute('title'),
                       JSON.parse(line).genome_file);
  } finally {
    await page.close();
  }
});

test('the legend lies within the chart, and a deletion brings the table back to its left', async () => {
  const page = await panelWith([line, line, line]);
  try {
    const panel = panelOf(page);
    for (const n of [1, 2]) await panel.getByRole('checkbox', { name: `Compare run ${n}` }).check();
    await panel.getByRole('button', { name: 'Compare', exact: true }).click();
    const legend = panel.getByRole('list', { name: 'Legend' });
    await legend.getByRole('listitem').nth(1).waitFor();
    const [chartRight, legendRight] = await legend.evaluate((ul) => [
      document.getElementById('runsChart').getBoundingClientRect().right,
      Math.max(...[...ul.children].map((li) => li.getBoundingClientRect().right))]);
    assert.ok(legendRight <= chartRight + 1, `the legend ends at ${legendRight}, the chart at ${chartRight}`);

    // Delete lies at the row's right end: the table is scrolled there to press it.
    const remove = panel.getByRole('button', { name: 'Delete run 3' });
    await remove.scrollIntoViewIfNeeded();
    const scroller = panel.locator('.runs-scroll');
    assert.ok(await scroller.evaluate((s) => s.scrollLeft) > 0, 'the table did not scroll to Delete');
    await remove.click();
    await waitUntil('the rows after Delete', () => panel.getByRole('row').count(), (n) => n === 3);
    await waitUntil('the table\'s scroll after Delete', () => scroller.evaluate((s) => s.scrollLeft), (x) => x === 0);
  } finally {
    await page.close();
  }
});

test('Run Again during a run says why it waits', async () => {
  const page = await panelWith([line]);
  try {
    await panelOf(page).getByRole('button', { name: 'Close' }).click();
    await page.goto(`${browser.site.url}?genome=data/ecoli_NC_008253.fa.gz&coverage=40&seed=2`);
    await mainButton(page, 'SEQ. GENOME').click({ timeout: 60000 });
    await mainButton(page, 'ABORT').waitFor();
    await page.keyboard.press('Alt+Shift+KeyU');
    await panelOf(page).getByRole('button', { name: 'Run again run 1' }).click();
    assert.strictEqual(await answerDialog(page, 'Genome'),
                       'The run was not started: a run or a load is in hand; press ABORT or wait for its end first.');
    await mainButton(page, 'ABORT').click();
    assert.strictEqual(await answerDialog(page, 'Genome'), 'Sequence Thread Aborted.');
  } finally {
    await page.close();
  }
});
