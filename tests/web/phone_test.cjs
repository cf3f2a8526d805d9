// The page on a phone as its browser shows it (Playwright's mobile
// emulation: a layout viewport as wide as the screen, touch, a scale-3
// screen): one column no wider than the screen, every control large enough
// for a finger, the Main Button's face drawn for the screen's density, and
// a sample run to its end by taps alone.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { siteDir, repoDir } = require('./support.cjs');
const { serveSite, launchChromium, mainButton, figure, waitForWindow, waitUntil } =
  require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

let site;
test.before(async () => { site = await serveSite(siteDir); });
test.after(() => { if (site) site.close(); });

// What a person presses, ticks, follows or types into.
const kControlRoles = ['button', 'textbox', 'combobox', 'checkbox', 'link', 'menuitem'];

// How the page lies on the screen now.
async function look(page) {
  const shown = await page.evaluate(() => ({
    column: document.documentElement.classList.contains('narrow'),
    width: window.innerWidth,
    screen: window.screen.width,
    sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    boxText: parseFloat(getComputedStyle(document.getElementById('IDC_READ_SIZE')).fontSize),
    // The Main Button's face: the picture the browser chose for the screen, once shown.
    face: document.getElementById('mainButtonFace').complete ? document.getElementById('mainButtonFace').currentSrc : '',
    dpr: window.devicePixelRatio,
  }));
  shown.small = [];
  for (const role of kControlRoles) {
    shown.small.push(...await page.getByRole(role).evaluateAll((controls) => controls
      .filter((c) => { const r = c.getBoundingClientRect(); return r.width < 44 || r.height < 44; })
      .map((c) => `${c.getAttribute('aria-label') || c.textContent || c.labels[0].textContent}: ` +
                  `${Math.round(c.getBoundingClientRect().width)} x ${Math.round(c.getBoundingClientRect().height)}`)));
  }
  return shown;
}

// Waits until \p check(look) returns '' (the page as wanted); the failure
// names what is wrong and how the page lay.
const waitForLook = (page, what, check) =>
  waitUntil(what, async () => { const shown = await look(page); return { wrong: check(shown), shown }; },
            (read) => read.wrong === '', 10000);
function oneColumn(shown) {
  if (!shown.column) return 'the desktop layout, not one column';
  if (shown.width !== shown.screen) return `the browser widened the page to ${shown.width} px`;
  if (shown.sideways > 0) return `scrolls sideways by ${shown.sideways} px`;
  if (shown.small.length) return `touch targets under 44 px: ${shown.small.join('; ')}`;
  if (shown.boxText < 16) return `box text ${shown.boxText} px`;
  if (!shown.face.endsWith(`@${shown.dpr}x.png`)) return `the Main Button's face is '${shown.face}' at ${shown.dpr} device pixels a pixel`;
  return '';
}

const kPhones = [
  // [what, viewport (CSS pixels)]
  ['a phone held upright', { width: 390, height: 844 }],
  ['a phone on its side', { width: 844, height: 390 }],
];

for (const [what, viewport] of kPhones) {
  test(`${what}: one column within the screen, and a sample run by taps alone`, async () => {
    const chromium = await launchChromium(3, { isMobile: true, hasTouch: true, viewport });
    try {
      const page = await chromium.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(site.url);
      await mainButton(page, 'LOAD GENOME').waitFor();
      await waitForLook(page, `${what}, no genome`, oneColumn);
      // A tap lands only on a control nothing covers.
      await page.getByRole('button', { name: 'Load lambda_virus.fa', exact: true }).tap();
      await waitForWindow(page, 'SEQ. GENOME', 30000);
      await waitForLook(page, `${what}, genome loaded`, oneColumn);
      await mainButton(page, 'SEQ. GENOME').tap();
      await waitForWindow(page, 'RESET');
      await figure(page, 'Status:').filter({ hasText: /^The Genome Was Solved/ }).waitFor();
      await waitForLook(page, `${what}, run ended`, oneColumn);
      // The results menu opens by a tap, its entries large enough for a finger.
      await page.getByRole('button', { name: 'Results Menu' }).tap();
      const entry = page.getByRole('menuitem', { name: 'Runs\u2026' });
      await entry.waitFor();
      const box = await entry.boundingBox();
      assert.ok(box.height >= 44, `${what}: a menu entry ${box.height} px high`);
      await entry.tap();
      const close = page.getByRole('dialog', { name: 'Runs' }).getByRole('button', { name: 'Close' });
      await close.waitFor();
      const touchable = (shown) => (shown.small.length ? `touch targets under 44 px: ${shown.small.join('; ')}` : '');
      await waitForLook(page, `${what}, runs panel open`, touchable);
      await close.tap();
      await page.getByRole('button', { name: 'Results Menu' }).tap();
      await page.getByRole('menuitem', { name: 'Run Details\u2026' }).tap();
      const details = page.getByRole('dialog', { name: 'Run Details' });
      await details.getByRole('row', { name: /^Mean depth c/ }).waitFor();
      await waitForLook(page, `${what}, Run Details open`, touchable);
      await details.getByRole('button', { name: 'Close' }).tap();
      await mainButton(page, 'RESET').tap();
      await waitForWindow(page, 'LOAD GENOME');
      assert.deepStrictEqual(errors, []);
    } finally {
      await chromium.close();
    }
  });
}
