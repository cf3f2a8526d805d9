// What the web tests share: the native runner's output for a run, and a
// summary without its one field that differs between two runs (the time).
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const path = require('path');

const siteDir = process.env.SEQ_SITE_DIR;
const nativeRunner = process.env.SEQ_NATIVE_RUNNER;
const dataDir = process.env.SEQ_DATA_DIR;

// The runner's options for a parameter set { errorRate, keySize, coverage, readSize, errors, seed }.
function runnerOptions(p) {
  return ['--error-rate', String(p.errorRate), '--key-size', String(p.keySize), '--coverage', String(p.coverage),
          '--read-size', String(p.readSize), '--errors', p.errors ? 'yes' : 'no', '--seed', String(p.seed)];
}

// The native runner's summary of one run, one thread, from \p cwd.
function nativeSummary(genome, p, cwd, extra = []) {
  const out = execFileSync(nativeRunner, [genome, ...runnerOptions(p), '--threads', '1', '--json', ...extra],
                           { cwd, encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(out);
}

// The native runner's refusal of a genome or a parameter: its message alone.
function nativeRefusal(args, cwd) {
  const r = spawnSync(nativeRunner, args, { cwd, encoding: 'utf8' });
  if (r.status !== 1) throw new Error(`the native runner did not refuse ${args.join(' ')}: ${r.status} ${r.stderr}`);
  return r.stderr.trim().replace(/^sequencer-cli: /, '');
}

function withoutTime(summary) {
  const copy = Object.assign({}, summary);
  delete copy.seconds;
  return copy;
}

const repoDir = path.resolve(dataDir, '..');

// The served site and one headless chromium for a test file's tests, started
// before them and ended after: { site, chromium } once started.
function servedBrowser(test) {
  const { serveSite, launchChromium } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));
  const held = {};
  test.before(async () => {
    held.site = await serveSite(siteDir);
    held.chromium = await launchChromium();
  });
  test.after(async () => {
    if (held.chromium) await held.chromium.close();
    if (held.site) held.site.close();
  });
  return held;
}

// The text of the page's dialog titled \p title (its description) once it
// shows, answered with its button \p button.
async function answerDialog(page, title, button = 'OK', timeout = 60000) {
  const box = page.getByRole('dialog', { name: title, exact: true });
  await box.waitFor({ timeout });
  const text = await box.evaluate((d) => document.getElementById(d.getAttribute('aria-describedby')).textContent);
  await box.getByRole('button', { name: button, exact: true }).click();
  return text;
}

// The seed of each run the page keeps in the browser's storage.
const storedSeeds = (page) => page.evaluate(() => (localStorage.getItem('sequencer-runs') || '').split('\n')
  .filter((l) => l).map((l) => JSON.parse(l).seed));

module.exports = { siteDir, nativeRunner, dataDir, runnerOptions, nativeSummary, nativeRefusal, withoutTime, repoDir,
                   servedBrowser, answerDialog, storedSeeds };
