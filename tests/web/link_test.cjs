// A link's keys refused as the runner refuses its options of the same
// names: a key no link has by its name, a value no run takes in the
// runner's words; a genome that is neither a path nor a web address; a very
// long value said in a message box no wider than the window.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('child_process');
const path = require('path');
const { repoDir, nativeRunner, servedBrowser, answerDialog } = require('./support.cjs');
const { waitForWindow } = require(path.join(repoDir, 'web', 'tools', 'browser.cjs'));

const browser = servedBrowser(test);
const lambda = 'data/lambda_virus.fa';

// The native runner's refusal of its options (a usage error): the first line it writes.
function usageRefusal(args) {
  const r = spawnSync(nativeRunner, args, { cwd: repoDir, encoding: 'utf8' });
  if (r.status !== 2) throw new Error(`the native runner did not refuse ${args.join(' ')}: ${r.status} ${r.stderr}`);
  return r.stderr.split('\n')[0].replace(/^sequencer-cli: /, '');
}
// The runner's refusal of its option as the link's of its key: "option --x" is "link key x".
const asLinkRefusal = (runner) => runner.replace(/^unknown option --/, 'unknown link key ').replace(/^option --/, 'link key ');

const kKeys = [
  // [link query (after the genome), the runner's options that say the same]
  ['covrage=9', ['--covrage', '9']],
  ['seed=1&foo=bar', ['--seed', '1', '--foo', 'bar']],
  ['seed=abc', ['--seed', 'abc']],
  ['seed=', ['--seed', '']],
  ['seed=4294967296', ['--seed', '4294967296']],
  ['seed=-3', ['--seed', '-3']],
  ['errors=maybe', ['--errors', 'maybe']],
  ['max-reads=0', ['--max-reads', '0']],
];

// Opens \p query and returns what its message box says, checking that the
// page then waits with no genome, having thrown nothing.
async function refusalOf(query) {
  const page = await browser.chromium.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await page.goto(browser.site.url + query);
    const text = await answerDialog(page, 'Genome');
    await waitForWindow(page, 'LOAD GENOME');
    assert.deepStrictEqual(errors, [], query);
    return text;
  } finally {
    await page.close();
  }
}

test('a link\'s keys and values are refused in the runner\'s words', async () => {
  for (const [query, options] of kKeys) {
    const runner = usageRefusal([lambda, ...options]);
    assert.strictEqual(await refusalOf(`?genome=${lambda}&${query}`),
                       `The genome was not loaded: ${asLinkRefusal(runner)}`, `${query} (runner: ${runner})`);
  }
  // A lesson's run names its number.
  assert.strictEqual(await refusalOf(`?genome=${lambda}&runs=coverage:1;covrage:3`),
                     `The runs were not started: run 2: ${asLinkRefusal(usageRefusal([lambda, '--covrage', '3']))}`);
});

test('a genome that is not a path or a web address is refused as such', async () => {
  for (const genome of ['javascript:alert(1)', 'data:text/plain,ACGT', 'file:///etc/hostname']) {
    assert.strictEqual(await refusalOf(`?genome=${encodeURIComponent(genome)}&seed=1`),
                       `The genome was not loaded: link key genome takes a file path or an http or https address, not '${genome}'`);
  }
});

test('a very long value is said in a message box no wider than the window', async () => {
  const page = await browser.chromium.newPage();
  try {
    const value = '9'.repeat(10000);
    await page.goto(`${browser.site.url}?genome=${lambda}&seed=${value}`);
    const box = page.getByRole('dialog', { name: 'Genome', exact: true });
    await box.waitFor();
    const [width, window] = await box.evaluate((d) => [d.getBoundingClientRect().width, document.documentElement.clientWidth]);
    assert.ok(width <= window, `the message box is ${width} px wide in a window of ${window} px`);
    assert.match(await answerDialog(page, 'Genome'), new RegExp(`not '${value}'$`));
  } finally {
    await page.close();
  }
});

test('the note of a link without a genome covers neither the chart nor its title', async () => {
  const page = await browser.chromium.newPage();
  try {
    await page.goto(`${browser.site.url}?seed=7&coverage=3`);
    const note = page.getByRole('status').filter({ hasText: 'apply to the next genome loaded' });
    await note.waitFor();
    const overlaps = await note.evaluate((n) => {
      const a = n.getBoundingClientRect();
      return ['IDC_CHART_PANEL', 'IDC_CHART_TITLE_PANEL'].filter((id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      });
    });
    assert.deepStrictEqual(overlaps, []);
  } finally {
    await page.close();
  }
});
