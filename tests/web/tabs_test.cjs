// Two tabs of one browser on one stored runs table: each acts on the runs it
// shows (Delete, Compare, Run Again), whether or not it has heard of what
// the other changed, and redraws its table and comparison when it does hear.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { repoDir, servedBrowser, storedSeeds } = require('./support.cjs');
const { waitForControls, waitUntil } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);
const same = (wanted) => (value) => JSON.stringify(value) === JSON.stringify(wanted);
const panelOf = (page) => page.getByRole('dialog', { name: 'Runs' });
// The seed each row of a tab's table shows, read from its cells.
const shownSeeds = (page) => panelOf(page).getByRole('table', { name: 'Runs' }).evaluate((table) => {
  const column = [...table.tHead.rows[0].cells].findIndex((c) => c.textContent === 'Seed');
  return [...table.tBodies[0].rows].map((r) => Number(r.cells[column].textContent));
});
const legends = (page) => panelOf(page).getByRole('list', { name: 'Legend' }).getByRole('listitem').allTextContents();
const seedsOfLegends = async (page) => (await legends(page)).map((text) => Number(/seed (\d+)/.exec(text)[1]));
const comparisonShown = (page) => panelOf(page).getByRole('list', { name: 'Legend' }).isVisible();

const kLesson = '?genome=data/lambda_virus.fa&coverage=1&key-size=10&runs=seed:1;seed:2;seed:3';

const kTabs = [
  // [what, whether tab A hears of B's change (the storage event)]
  ['tab A hears of the deletion', true],
  ['tab A has not heard yet', false],
];

for (const [what, hears] of kTabs) {
  test(`two tabs on one table, ${what}: every action touches the run it shows`, async () => {
    const a = await browser.chromium.newPage();
    const b = await browser.chromium.newPage();
    const errors = [];
    for (const page of [a, b]) page.on('pageerror', (e) => errors.push(e.message));
    try {
      await a.goto(browser.site.url);
      await a.evaluate(() => localStorage.clear());
      // A tab that has not heard: its storage events stopped before the page's own listener.
      if (!hears) await a.addInitScript(() => window.addEventListener('storage', (e) => e.stopImmediatePropagation()));
      await a.goto(browser.site.url + kLesson);
      await waitUntil('tab A\'s lesson compared', () => seedsOfLegends(a), same([1, 2, 3]), 120000);
      assert.deepStrictEqual(await storedSeeds(a), [1, 2, 3]);

      await b.goto(browser.site.url);
      await waitForControls(b);
      await b.keyboard.press('Alt+Shift+KeyU');
      await waitUntil('tab B\'s table', () => shownSeeds(b), same([1, 2, 3]));
      await panelOf(b).getByRole('button', { name: 'Delete run 1' }).click();
      await waitUntil('the stored runs after B deleted run 1', () => storedSeeds(b), same([2, 3]));

      if (hears) {
        // A redraws its table, and its comparison without the deleted run.
        await waitUntil('tab A\'s table', () => shownSeeds(a), same([2, 3]));
        await waitUntil('tab A\'s comparison', () => seedsOfLegends(a), same([2, 3]));
        assert.match((await legends(a))[0], /^#1 /);
        await panelOf(a).getByRole('button', { name: 'Delete run 1' }).click();
        await waitUntil('the stored runs after A deleted run 1', () => storedSeeds(a), same([3]));
        await waitUntil('tab A\'s comparison of one run', () => comparisonShown(a), (shown) => !shown);
        await waitUntil('tab B\'s table', () => shownSeeds(b), same([3]));
      } else {
        // A still shows three rows: the runs it names are the ones it acts on.
        assert.deepStrictEqual(await shownSeeds(a), [1, 2, 3]);
        for (const n of [2, 3]) await panelOf(a).getByRole('checkbox', { name: `Compare run ${n}` }).check();
        await panelOf(a).getByRole('button', { name: 'Compare', exact: true }).click();
        await waitUntil('tab A\'s comparison of its runs 2 and 3', () => seedsOfLegends(a), same([2, 3]));
        await panelOf(a).getByRole('button', { name: 'Delete run 2' }).click();
        await waitUntil('the stored runs after A deleted its run 2', () => storedSeeds(a), same([3]));
        await waitUntil('tab A\'s table after its deletion', () => shownSeeds(a), same([3]));
        await waitUntil('tab A\'s comparison of one run', () => comparisonShown(a), (shown) => !shown);
      }
      // Run Again repeats the run its row shows.
      await panelOf(a).getByRole('button', { name: 'Run again run 1' }).click();
      await waitUntil('the stored runs after Run Again', () => storedSeeds(a), same([3, 3]));
      await waitUntil('tab B\'s table after A\'s run', () => shownSeeds(b), same([3, 3]));
      assert.deepStrictEqual(errors, []);
    } finally {
      await a.close();
      await b.close();
    }
  });
}
