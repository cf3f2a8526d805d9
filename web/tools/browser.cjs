// Serves the built site and opens it in Debian's chromium, headless: shared
// by the page's tests, the screenshot and the benchmark.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

// Python's static server on a free port of 127.0.0.1, as scripts/web.sh serves.
function serveSite(siteDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', siteDir],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    // A run that fails half-way leaves no server behind.
    process.on('exit', () => server.kill());
    let seen = '';
    server.stdout.on('data', (d) => {
      seen += d;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, close: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}): ${seen}`)));
  });
}

// A fresh profile each time (Playwright passes it as --user-data-dir);
// deviceScaleFactor 2 stands for a high-density screen; \p emulation adds
// Playwright's context options (a phone: isMobile, hasTouch, viewport).
async function launchChromium(deviceScaleFactor = 1, emulation = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.SEQ_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1366, height: 768 },
    deviceScaleFactor,
    ...emulation,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    newPage: async (viewport) => {
      const page = await context.newPage();
      if (viewport) await page.setViewportSize(viewport);
      return page;
    },
    close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); },
  };
}

// The page as a person finds it: the Main Button by the word on its face,
// a figure by its label, a message box by its title.
const mainButton = (page, word) => page.getByRole('button', { name: word, exact: true });
const figure = (page, label) => page.getByRole('status', { name: label, exact: true });

// Waits until the Main Button reads \p word and the window is not busy (no
// load, abort or save in hand): a genome loaded is 'SEQ. GENOME', a run
// ended 'RESET'.
async function waitForWindow(page, word, timeout = 120000) {
  await mainButton(page, word).waitFor({ timeout });
  await page.getByRole('main').and(page.locator('[aria-busy=false]')).waitFor({ timeout });
}

// Waits until the figure labelled \p label passes \p test (given its text).
async function waitForFigure(page, label, test, timeout = 120000) {
  const shown = figure(page, label);
  const until = Date.now() + timeout;
  for (;;) {
    if (test(await shown.textContent())) return;
    if (Date.now() > until) throw new Error(`${label} never passed the test: '${await shown.textContent()}'`);
    await page.waitForTimeout(50);
  }
}

// The page's user timing of \p name: each measure's duration, or each mark's time.
function timings(page, name) {
  return page.evaluate((n) => performance.getEntriesByName(n).map((e) => (e.entryType === 'mark' ? e.startTime : e.duration)), name);
}

module.exports = { serveSite, launchChromium, mainButton, figure, waitForWindow, waitForFigure, timings };
