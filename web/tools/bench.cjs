// The browser edition's figures, in headless chromium on this machine:
//  - E. coli at the defaults, one run in the page's Worker (the summary's
//    seconds) against the native runner on the portable path, same seed;
//  - from navigation to a loaded sample genome (lambda);
//  - the module's heap after an E. coli run;
//  - one repaint of the page during an E. coli run, and the page's longest
//    main-thread task then (a PerformanceObserver of long tasks);
//  - the page's own overhead: the page's run against the same module run in
//    one call under node (web/runner.cjs, one slice).
// Medians over seeds; every figure is printed.
//   node web/tools/bench.cjs SITE_DIR NATIVE_RUNNER [RUNS]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { serveSite, launchChromium, mainButton, waitForWindow, timings } = require('./browser.cjs');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

async function main() {
  const [siteDir, nativeRunner, runsText] = process.argv.slice(2);
  const runs = Number(runsText || 5);
  const repoDir = path.resolve(__dirname, '..', '..');
  const site = await serveSite(siteDir);
  const chromium = await launchChromium();
  try {
    const loads = [];
    for (let i = 0; i < runs; ++i) {
      const page = await chromium.newPage();
      await page.goto(`${site.url}?genome=data/lambda_virus.fa&seed=${i + 1}`);
      await waitForWindow(page, 'SEQ. GENOME', 30000);
      // The page marks the moment its genome is ready.
      loads.push((await timings(page, 'sequencer-genome-loaded'))[0]);
      await page.close();
    }
    console.log(`navigation to loaded lambda: median ${median(loads).toFixed(0)} ms (${loads.map((x) => x.toFixed(0)).join(', ')})`);

    const ratios = [], webSeconds = [], nativeSeconds = [], memory = [], paints = [], overheads = [], longTasks = [];
    for (let i = 0; i < runs; ++i) {
      const seed = 7 + i;
      const page = await chromium.newPage();
      await page.addInitScript(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration)))
          .observe({ type: 'longtask' });
      });
      await page.goto(`${site.url}?genome=data/ecoli_NC_008253.fa.gz&seed=${seed}`);
      await waitForWindow(page, 'SEQ. GENOME', 60000);
      await page.evaluate(() => { window.longTasks = []; });
      await mainButton(page, 'SEQ. GENOME').click();
      await waitForWindow(page, 'RESET', 300000);
      // The run's figures as the page saves them; its repaints and heap as its user timing gives them.
      await page.getByRole('button', { name: 'Results Menu' }).click();
      const [download] = await Promise.all([page.waitForEvent('download'),
                                            page.getByRole('menuitem', { name: 'Save Summary (JSON)...' }).click()]);
      const summary = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
      const ended = await page.evaluate(() => performance.getEntriesByName('sequencer-run-ended')[0].detail);
      const r = { s: { seconds: summary.seconds, readsRead: summary.reads_read, memoryBytes: ended.memoryBytes },
                  paints: await timings(page, 'sequencer-paint'),
                  longest: await page.evaluate(() => Math.max(0, ...window.longTasks)) };
      await page.close();
      const native = JSON.parse(execFileSync(nativeRunner, ['data/ecoli_NC_008253.fa.gz', '--seed', String(seed), '--threads', '1', '--json'],
                                             { cwd: repoDir, env: Object.assign({}, process.env, { SEQ_SIMD_PATH: 'portable' }), encoding: 'utf8' }));
      if (native.reads_read !== r.s.readsRead) throw new Error(`seed ${seed}: the runs differ`);
      const node = JSON.parse(execFileSync('node', [path.join(repoDir, 'web', 'runner.cjs'), siteDir,
                                                    'data/ecoli_NC_008253.fa.gz', '--seed', String(seed), '--slice-ms', '1e12', '--json'],
                                           { cwd: repoDir, encoding: 'utf8', maxBuffer: 64 << 20 }));
      overheads.push(r.s.seconds / node.seconds);
      longTasks.push(r.longest);
      webSeconds.push(r.s.seconds);
      nativeSeconds.push(native.seconds);
      ratios.push(r.s.seconds / native.seconds);
      memory.push(r.s.memoryBytes / (1024 * 1024));
      paints.push(...r.paints);
      console.log(`E. coli seed ${seed}: page worker ${r.s.seconds.toFixed(2)} s, native portable ${native.seconds.toFixed(2)} s, ` +
                  `ratio ${(r.s.seconds / native.seconds).toFixed(2)}, heap ${(r.s.memoryBytes / 1048576).toFixed(0)} MiB, ` +
                  `${r.paints.length} repaints, module in one call under node ${node.seconds.toFixed(2)} s, ` +
                  `longest main-thread task ${r.longest ? r.longest.toFixed(0) + ' ms' : 'under 50 ms'}`);
    }
    console.log(`E. coli run, page worker / native portable: median ratio ${median(ratios).toFixed(2)} ` +
                `(worker median ${median(webSeconds).toFixed(2)} s, native median ${median(nativeSeconds).toFixed(2)} s)`);
    console.log(`heap after an E. coli run: median ${median(memory).toFixed(0)} MiB`);
    console.log(`page's overhead, page worker / module in one call under node: median ${median(overheads).toFixed(3)}`);
    console.log(`longest main-thread task during an E. coli run: median ${median(longTasks).toFixed(0)} ms, ` +
                `largest ${Math.max(...longTasks).toFixed(0)} ms (0: none over 50 ms)`);
    console.log(`repaint during an E. coli run: median ${median(paints).toFixed(2)} ms, 95th percentile ` +
                `${quantile(paints, 0.95).toFixed(2)} ms, longest ${Math.max(...paints).toFixed(2)} ms (${paints.length} repaints)`);
  } finally {
    await chromium.close();
    site.close();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
