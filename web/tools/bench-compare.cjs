// Redrawing a comparison of ten E. coli runs in the page (headless chromium):
// a lesson link runs coverage 1 to 10 into the runs table, which the page then
// compares; the comparison (chart, legend, stacked maps) is drawn again
// REPEATS times and every redraw's time is printed with the median and longest.
//   node web/tools/bench-compare.cjs SITE_DIR [REPEATS]
'use strict';
const path = require('path');
const { serveSite, launchChromium, waitUntil, timings } = require('./browser.cjs');

async function main() {
  const [siteDir, repeatsText] = process.argv.slice(2);
  const repeats = Number(repeatsText || 20);
  const site = await serveSite(siteDir);
  const chromium = await launchChromium();
  try {
    const page = await chromium.newPage();
    const sets = Array.from({ length: 10 }, (_, i) => `coverage:${i + 1}`).join(';');
    await page.goto(`${site.url}?genome=data/ecoli_NC_008253.fa.gz&seed=7&runs=${sets}`);
    const runs = page.getByRole('dialog', { name: 'Runs' });
    await runs.getByRole('list', { name: 'Legend' }).getByRole('listitem').nth(9).waitFor({ timeout: 1200000 });
    // Each press of Compare draws the comparison again; the page measures each drawing.
    const before = (await timings(page, 'sequencer-compare-paint')).length;
    for (let i = 0; i < repeats; ++i) {
      await runs.getByRole('button', { name: 'Compare', exact: true }).click();
      await waitUntil(`redraw ${i + 1}'s sequencer-compare-paint measure`, async () => (await timings(page, 'sequencer-compare-paint')).length,
                      (n) => n >= before + i + 1);
    }
    const times = (await timings(page, 'sequencer-compare-paint')).slice(before);
    const sorted = [...times].sort((a, b) => a - b);
    console.log(`comparison of 10 E. coli runs redrawn ${times.length} times: median ` +
                `${sorted[Math.floor(sorted.length / 2)].toFixed(2)} ms, longest ${sorted[sorted.length - 1].toFixed(2)} ms ` +
                `(${times.map((t) => t.toFixed(1)).join(', ')})`);
  } finally {
    await chromium.close();
    site.close();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
