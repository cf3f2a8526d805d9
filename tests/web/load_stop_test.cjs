// A load stopped wherever it is: while the index of a large genome is
// built, while a genome's server says nothing, and a server silent for the
// page's limit given up with a message saying so. After each the page
// answers again and loads the next genome, from the keyboard.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { repoDir, servedBrowser, answerDialog } = require('./support.cjs');
const { mainButton, figure, waitForWindow, waitUntil } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);
let dir, silent;
// Connections the silent server holds open, ended at the end.
const sockets = new Set();
test.before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-stop-'));
  // A server that takes every connection and never answers; with
  // "/half.fa" it sends its headers and the genome's first line, then nothing.
  silent = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => {});
    socket.once('data', (request) => {
      if (!/^GET \/half\.fa /.test(request.toString())) return;
      socket.write('HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000000\r\n' +
                   'Access-Control-Allow-Origin: *\r\n\r\n>half a genome\nACGTACGTAC\n');
    });
  });
  await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
});
test.after(async () => {
  for (const socket of sockets) socket.destroy();
  if (silent) silent.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// A genome of \p megabases random bases, one line: its index takes seconds to build.
function largeGenome(megabases) {
  const file = path.join(dir, `random-${megabases}m.fa`);
  if (fs.existsSync(file)) return file;
  const random = crypto.randomBytes(megabases * 1000 * 1000);
  const bases = Buffer.from('ACGT');
  for (let i = 0; i < random.length; ++i) random[i] = bases[random[i] & 3];
  fs.writeFileSync(file, Buffer.concat([Buffer.from('>random\n'), random, Buffer.from('\n')]));
  return file;
}

// The message box's text once it shows; closed with OK.
const takeMessage = (page, timeout) => answerDialog(page, 'Genome', 'OK', timeout);
const loadingAt = (page, percents) => figure(page, 'Status:').filter({ hasText: new RegExp(`^Loading Genome\u2026 (${percents})%$`) });
const silentAddress = (name) => `http://127.0.0.1:${silent.address().port}/${name}`;

const kStops = [
  // [what, how the load starts (page), the status to stop it at, how it is stopped]
  ['Escape while the index of a large genome is built',
   async (page) => {
     const [chooser] = await Promise.all([page.waitForEvent('filechooser'), mainButton(page, 'LOAD GENOME').click()]);
     await chooser.setFiles(largeGenome(60));
   }, '7[6-9]|[89]\\d', (page) => page.keyboard.press('Escape')],
  ['the Main Button while the index of a large genome is built',
   async (page) => {
     const [chooser] = await Promise.all([page.waitForEvent('filechooser'), mainButton(page, 'LOAD GENOME').click()]);
     await chooser.setFiles(largeGenome(60));
   }, '7[6-9]|[89]\\d', (page) => page.getByRole('button', { name: 'LOAD GENOME', exact: true }).click()],
  ['Escape while the genome\'s server says nothing',
   (page) => page.goto(`${browser.site.url}?genome=${encodeURIComponent(silentAddress('never.fa'))}&seed=1`),
   '0', (page) => page.keyboard.press('Escape')],
  ['the Main Button after the server sent the genome\'s first line',
   (page) => page.goto(`${browser.site.url}?genome=${encodeURIComponent(silentAddress('half.fa'))}&seed=1`),
   '0', (page) => page.getByRole('button', { name: 'LOAD GENOME', exact: true }).click()],
];

for (const [what, start, percents, stop] of kStops) {
  test(`a load is stopped by ${what}`, async (t) => {
    const page = await browser.chromium.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(browser.site.url);
    await page.getByLabel('Hash Table Key Size:', { exact: true }).and(page.locator(':not([value=""])')).waitFor();
    await start(page);
    await loadingAt(page, percents).waitFor({ timeout: 60000 });
    const asked = await page.evaluate(() => performance.now());
    await stop(page);
    const box = page.getByRole('dialog', { name: 'Genome', exact: true });
    await box.waitFor({ timeout: 60000 });
    t.diagnostic(`stopped ${(await page.evaluate(() => performance.now()) - asked).toFixed(0)} ms after it was asked`);
    assert.strictEqual(await takeMessage(page), 'The genome was not loaded: the load was cancelled');
    await waitForWindow(page, 'LOAD GENOME');
    await figure(page, 'Status:').filter({ hasText: /^No Genome Loaded$/ }).waitFor();
    // The page goes on: the next genome loads and runs, from the keyboard;
    // the sample pressed is disabled while it loads, and the focus goes on
    // to the Main Button.
    await page.getByRole('button', { name: 'Load lambda_virus.fa', exact: true }).focus();
    await page.keyboard.press('Enter');
    await waitForWindow(page, 'SEQ. GENOME', 60000);
    await figure(page, 'Genome Size:').filter({ hasText: /^48502$/ }).waitFor();
    await waitUntil('the focus after the sample loaded', () => page.evaluate(() => document.activeElement.id),
                    (id) => id === 'IDC_MAIN_BUTTON');
    await page.keyboard.press('Space');
    await waitForWindow(page, 'RESET');
    assert.deepStrictEqual(errors, []);
    await page.close();
  });
}

test('a server silent for the page\'s limit is given up, saying so', async () => {
  for (const [name, seconds] of [['never.fa', 1], ['half.fa', 2]]) {
    const page = await browser.chromium.newPage();
    // The limit is 30 s unless the page is told otherwise.
    await page.addInitScript((s) => localStorage.setItem('sequencer-silent-seconds', String(s)), seconds);
    const address = silentAddress(name);
    await page.goto(`${browser.site.url}?genome=${encodeURIComponent(address)}&seed=1`);
    await loadingAt(page, '0').waitFor({ timeout: 30000 });
    assert.strictEqual(await takeMessage(page, 30000),
                       `The genome was not loaded: cannot read genome file '${address}': the server at ` +
                       `${new URL(address).origin} sent nothing for ${seconds} second${seconds === 1 ? '' : 's'}, ` +
                       'so the load was given up');
    await waitForWindow(page, 'LOAD GENOME');
    await page.close();
  }
});
