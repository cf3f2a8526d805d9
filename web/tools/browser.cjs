// Serves the built site and opens it in Debian's chromium, headless: shared
// by the page's tests, the screenshot and the benchmark.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { inspect } = require('util');
const { chromium } = require('playwright-core');

// The types the site's files are served as; any other file (a genome: .fa,
// .fa.gz) as bytes, so that the browser neither shows nor unpacks it.
const kTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};
const typeOf = (file) => kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';

// A file's validator: it changes whenever a build rewrites the file.
const etagOf = (stat) => `"${stat.size.toString(16)}-${Math.trunc(stat.mtimeMs).toString(16)}"`;
// Whether the browser's copy (its If-None-Match, else its If-Modified-Since) is the file as it stands.
function unchanged(request, stat, etag) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((tag) => ['*', etag, `W/${etag}`].includes(tag.trim()));
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.trunc(stat.mtimeMs / 1000) <= Math.trunc(since / 1000);
}

// The site's files under \p root for one request, as a static host serves a
// site that is rebuilt: every load revalidates (no-cache) and an unchanged
// file is answered 304. Nothing is logged: the server never waits on output.
async function answer(root, request, response) {
  const plain = (status, text, headers = {}) => {
    response.writeHead(status, Object.assign({ 'Content-Type': 'text/plain; charset=utf-8',
                                               'Content-Length': Buffer.byteLength(text) }, headers));
    response.end(request.method === 'HEAD' ? undefined : text);
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') return plain(405, 'GET or HEAD only\n', { Allow: 'GET, HEAD' });
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(request.url, 'http://site').pathname);
  } catch {
    return plain(400, 'bad address\n');
  }
  // A path that leaves the site (.. behind an encoded slash, a NUL) is refused.
  let file = path.join(root, pathname);
  if (pathname.includes('\0') || (file !== root && !file.startsWith(root + path.sep))) return plain(403, 'outside the site\n');
  const statOf = (name) => fs.promises.stat(name).catch(() => null);
  let stat = await statOf(file);
  if (stat && stat.isDirectory()) {
    // A folder is its index.html, at an address that ends with a slash.
    if (!pathname.endsWith('/')) return plain(301, 'moved\n', { Location: `${encodeURI(pathname)}/` });
    file = path.join(file, 'index.html');
    stat = await statOf(file);
  }
  if (!stat || !stat.isFile()) return plain(404, 'not found\n');
  const etag = etagOf(stat);
  const validators = { 'Cache-Control': 'no-cache', ETag: etag, 'Last-Modified': stat.mtime.toUTCString() };
  if (unchanged(request, stat, etag)) {
    response.writeHead(304, validators);
    return response.end();
  }
  response.writeHead(200, Object.assign({ 'Content-Type': typeOf(file), 'Content-Length': stat.size,
                                          'X-Content-Type-Options': 'nosniff' }, validators));
  if (request.method === 'HEAD') return response.end();
  const body = fs.createReadStream(file);
  body.on('error', () => response.destroy());
  body.pipe(response);
}

// The site \p siteDir on a free port of 127.0.0.1: { url, close }. The
// server lives in this process (it keeps no run alive on its own).
function serveSite(siteDir) {
  const root = path.resolve(siteDir);
  const server = http.createServer((request, response) => {
    answer(root, request, response).catch(() => response.destroy());
  });
  server.on('clientError', (error, socket) => socket.destroy());
  return new Promise((resolve, reject) => {
    server.once('error', (error) => reject(new Error(`the site server did not start: ${error.message}`)));
    server.listen(0, '127.0.0.1', () => {
      server.unref();
      resolve({ url: `http://127.0.0.1:${server.address().port}/`,
                close: () => { server.close(); server.closeAllConnections(); } });
    });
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

// What a reading must be: a value (exactly), a pattern its text matches, or
// a test it passes; and the words for it in a timed-out wait's message.
function passes(expected) {
  if (typeof expected === 'function') return expected;
  if (expected instanceof RegExp) return (value) => typeof value === 'string' && expected.test(value);
  return (value) => value === expected;
}
function wanted(expected) {
  if (typeof expected === 'function') return `pass ${expected}`;
  if (expected instanceof RegExp) return `match ${expected}`;
  return `be ${inspect(expected)}`;
}

// Polls \p read() until its value passes \p expected (see passes) and gives
// that value. Past \p timeout ms it throws, naming \p what it waited for and
// what it read last; a read that fails counts as not yet (a page between two
// documents, an element not there yet).
async function waitUntil(what, read, expected, timeout = 30000) {
  const pass = passes(expected);
  const until = Date.now() + timeout;
  for (;;) {
    let last;
    try {
      const value = await read();
      if (pass(value)) return value;
      last = `read ${inspect(value)}`;
    } catch (e) {
      last = `read failed: ${e.message.split('\n')[0]}`;
    }
    if (Date.now() >= until) throw new Error(`waited ${timeout} ms for ${what} to ${wanted(expected)}; last ${last}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A locator's text, value, attribute or number of elements, waited for; a
// read gives up on a missing element at once (the wait goes on).
const kRead = { timeout: 1000 };
const waitForText = (locator, expected, timeout) =>
  waitUntil(`the text of ${locator}`, () => locator.textContent(kRead), expected, timeout);
const waitForValue = (locator, expected, timeout) =>
  waitUntil(`the value of ${locator}`, () => locator.inputValue(kRead), expected, timeout);
const waitForAttribute = (locator, name, expected, timeout) =>
  waitUntil(`the ${name} of ${locator}`, () => locator.getAttribute(name, kRead), expected, timeout);
const waitForCount = (locator, count, timeout) =>
  waitUntil(`the number of ${locator}`, () => locator.count(), count, timeout);

// Waits until the Main Button reads \p word while the window is not busy (no
// load, abort or save in hand), both at once: a genome loaded is
// 'SEQ. GENOME', a run ended 'RESET'.
async function waitForWindow(page, word, timeout = 120000) {
  await page.getByRole('main').and(page.locator('[aria-busy=false]')).getByRole('button', { name: word, exact: true })
    .waitFor({ timeout });
}

// Waits until the page has wired its controls and keys: its results menu's
// entries are built in the same step as its key handlers.
const waitForControls = (page, timeout = 60000) =>
  page.locator('#resultsMenu [role=menuitem]').first().waitFor({ state: 'attached', timeout });

// Waits until the figure labelled \p label reads \p expected (see passes).
const waitForFigure = (page, label, expected, timeout) => waitForText(figure(page, label), expected, timeout);

// The page's user timing of \p name: each measure's duration, or each mark's time.
function timings(page, name) {
  return page.evaluate((n) => performance.getEntriesByName(n).map((e) => (e.entryType === 'mark' ? e.startTime : e.duration)), name);
}

module.exports = { serveSite, launchChromium, mainButton, figure, waitUntil, waitForText, waitForValue, waitForAttribute,
                   waitForCount, waitForWindow, waitForControls, waitForFigure, timings };
