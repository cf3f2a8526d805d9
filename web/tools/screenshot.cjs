// The README's pictures of the page: a completed run of the sample genome in
// headless chromium (1366 x 768 unless given); with "menu", Run Details and
// the results menu open over it; with "region", Look Inside a Region on a
// stretch of it, a read's story told; with "phone", a phone's browser
// (mobile emulation, touch) and the whole column the page scrolls through.
//   node web/tools/screenshot.cjs SITE_DIR OUT.png [WIDTH HEIGHT SCALE [menu|region|phone]]
'use strict';
const { serveSite, launchChromium, mainButton, waitForWindow } = require('./browser.cjs');

async function main() {
  const [siteDir, out, width, height, scale, menu] = process.argv.slice(2);
  const site = await serveSite(siteDir);
  const viewport = { width: Number(width || 1366), height: Number(height || 768) };
  const phone = menu === 'phone';
  const chromium = await launchChromium(Number(scale || 1), phone ? { isMobile: true, hasTouch: true, viewport } : {});
  try {
    const page = await chromium.newPage();
    if (!phone) await page.setViewportSize(viewport);
    await page.goto(`${site.url}?genome=data/lambda_virus.fa&seed=7`);
    await waitForWindow(page, 'SEQ. GENOME', 30000);
    await (phone ? mainButton(page, 'SEQ. GENOME').tap() : mainButton(page, 'SEQ. GENOME').click());
    await waitForWindow(page, 'RESET');
    if (menu === 'menu') {
      await page.keyboard.press('F2');
      await page.getByRole('dialog', { name: 'Run Details' }).getByRole('row', { name: /^Mean depth c/ }).waitFor();
      // With its button: Run Details lies over the panels a right-click would open it on.
      await page.getByRole('button', { name: 'Results Menu' }).click();
    }
    if (menu === 'region') {
      await page.keyboard.press('F4');
      const view = page.getByRole('dialog', { name: 'Look Inside a Region' });
      await view.getByRole('textbox', { name: 'Region:' }).fill('20001-21200');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('regionRange').value === '20001-21200' &&
                                       /reads placed here/.test(document.getElementById('regionWhy').textContent));
      await view.getByRole('table', { name: 'Reads in the region' }).locator('tbody tr').nth(2).click();
      await view.getByRole('region', { name: /^The Story of Read \d+/ }).waitFor();
    }
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.screenshot({ path: out, fullPage: phone });
  } finally {
    await chromium.close();
    site.close();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
