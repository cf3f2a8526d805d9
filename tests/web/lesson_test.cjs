// A lesson stopped and opened again: ABORT in one of its runs stops the
// lesson and says so; opening its address again (a reload) asks before it
// adds its runs to the table a second time.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { repoDir, servedBrowser, answerDialog: answer, storedSeeds } = require('./support.cjs');
const { mainButton, waitForWindow, waitUntil } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);
const waitForStored = (page, count) =>
  waitUntil(`the runs kept (${count} wanted)`, async () => (await storedSeeds(page)).length, (n) => n === count);
const storedCount = async (page) => (await storedSeeds(page)).length;

// Waits for the lesson's run to be under way, then presses ABORT.
async function abortRun(page) {
  await mainButton(page, 'ABORT').click({ timeout: 120000 });
  assert.strictEqual(await answer(page, 'Genome', 'OK', 120000), 'Sequence Thread Aborted.');
}

// Run 1 is E. coli at a high target, long enough to be stopped; the others the phage.
const kLesson = '?seed=5&runs=genome:data/ecoli_NC_008253.fa.gz,coverage:40;' +
                'genome:data/lambda_virus.fa,coverage:1;genome:data/lambda_virus.fa,coverage:2';
const kStopped = 'The lesson was stopped: ABORT ended run 1 of 3; the runs after it were not started.';

test('ABORT stops a lesson and says so; a reload asks before running it again', async () => {
  const page = await browser.chromium.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Leaving a page with a run on it asks first: the reloads below leave.
  page.on('dialog', (d) => d.accept());
  try {
    await page.goto(browser.site.url);
    await page.evaluate(() => localStorage.clear());
    await page.goto(browser.site.url + kLesson);
    await abortRun(page);
    assert.strictEqual(await answer(page, 'Genome'), kStopped);
    await page.getByRole('dialog', { name: 'Runs' }).waitFor();
    await waitForWindow(page, 'RESET');
    await waitForStored(page, 1);

    // A reload asks; keeping the table starts nothing and shows it.
    await page.reload();
    const question = await answer(page, 'Genome', 'Show the Table', 60000);
    assert.strictEqual(question, 'This lesson\'s 3 runs were run before and one is still in the runs table. ' +
                                 'Run them again, adding them to the table?');
    await page.getByRole('dialog', { name: 'Runs' }).getByRole('row').nth(1).waitFor();
    await waitForWindow(page, 'LOAD GENOME');
    assert.strictEqual(await storedCount(page), 1);

    // Asked again, the lesson runs again into the table.
    await page.reload();
    await answer(page, 'Genome', 'Run Lesson Again', 60000);
    await abortRun(page);
    assert.strictEqual(await answer(page, 'Genome'), kStopped);
    await waitForStored(page, 2);

    // With its runs gone from the table, the lesson runs without asking.
    await page.getByRole('dialog', { name: 'Runs' }).getByRole('button', { name: 'Clear Table' }).click();
    await waitForStored(page, 0);
    await page.reload();
    await mainButton(page, 'ABORT').waitFor({ timeout: 120000 });
    assert.strictEqual(await page.getByRole('dialog', { name: 'Genome' }).isVisible(), false);
    await abortRun(page);
    assert.strictEqual(await answer(page, 'Genome'), kStopped);
    await waitForStored(page, 1);
    assert.deepStrictEqual(errors, []);
  } finally {
    await page.close();
  }
});
