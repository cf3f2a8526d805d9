// The WebAssembly module under node (web/runner.cjs, the Worker's slices)
// against the native runner: the same summary but for the time, on each of
// the module's search paths, and the same files byte for byte.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { siteDir, nativeRunner, runnerOptions, nativeSummary, withoutTime, repoDir } = require('./support.cjs');

const runner = path.join(repoDir, 'web', 'runner.cjs');
// simdPath: the module's search path (SEQ_SIMD_PATH), or its own choice.
function webSummary(genome, p, extra = [], simdPath = undefined) {
  const env = Object.assign({}, process.env);
  delete env.SEQ_SIMD_PATH;
  if (simdPath) env.SEQ_SIMD_PATH = simdPath;
  return JSON.parse(execFileSync('node', [runner, siteDir, genome, ...runnerOptions(p), '--json', ...extra],
                                 { cwd: repoDir, env, encoding: 'utf8', maxBuffer: 64 << 20 }));
}
// The module's search paths: WebAssembly SIMD (its own choice) and the portable one.
const simdPaths = ['simd128', 'portable'];

const lambda = 'data/lambda_virus.fa';
const ecoli = 'data/ecoli_NC_008253.fa.gz';
const defaults = { errorRate: 0.30, keySize: 10, coverage: 5, readSize: 500, errors: false };
const cases = [
  ['sample, defaults', lambda, Object.assign({}, defaults, { seed: 7 })],
  ['sample, reads with errors', lambda, Object.assign({}, defaults, { errorRate: 0.1, errors: true, seed: 11 })],
  // At the default rate many wrong candidates pass the plane-0 bound: the exact count decides.
  ['sample, reads with errors at the default rate', lambda, Object.assign({}, defaults, { errors: true, seed: 11 })],
  ['sample, short reads, small key, deep', lambda, { errorRate: 0.05, keySize: 6, coverage: 20, readSize: 60, errors: true, seed: 3 }],
  ['sample, split keys (key size 15)', lambda, { errorRate: 0.02, keySize: 15, coverage: 3, readSize: 200, errors: false, seed: 99 }],
  ['sample, target coverage 0 (ends before the first read)', lambda, { errorRate: 1, keySize: 10, coverage: 0, readSize: 500, errors: false, seed: 5 }],
  ['E. coli, defaults', ecoli, Object.assign({}, defaults, { seed: 7 })],
  ['E. coli, reads with errors, key size 12', ecoli, { errorRate: 0.1, keySize: 12, coverage: 2, readSize: 300, errors: true, seed: 2024 }],
];

for (const [name, genome, p] of cases) {
  test(`the module's summary is the native runner's on every search path: ${name}`, () => {
    const native = withoutTime(nativeSummary(genome, p, repoDir));
    for (const simdPath of simdPaths) {
      const web = webSummary(genome, p, [], simdPath);
      assert.strictEqual(typeof web.seconds, 'number');
      assert.deepStrictEqual(withoutTime(web), native, simdPath);
    }
  });
}

test('the module searches with WebAssembly SIMD unless told otherwise, and refuses a path it lacks', async () => {
  const createSequencerModule = require(path.join(siteDir, 'sequencer.js'));
  const module = await createSequencerModule({ wasmBinary: fs.readFileSync(path.join(siteDir, 'sequencer.wasm')) });
  assert.strictEqual(module.searchPath(), 'simd128');
  const r = require('child_process').spawnSync('node', [runner, siteDir, lambda, '--seed', '1'],
                                               { cwd: repoDir, encoding: 'utf8',
                                                 env: Object.assign({}, process.env, { SEQ_SIMD_PATH: 'avx512' }) });
  assert.strictEqual(r.status, 1);
  assert.match(r.stderr, /no search path avx512/);
});

test('the module writes the native runner\'s consensus, depths and histogram byte for byte', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'seq-web-files-'));
  try {
    const p = Object.assign({}, defaults, { errorRate: 0.2, errors: true, seed: 31 });
    const files = (side) => ['--consensus', path.join(dir, `${side}.fa`), '--depth', path.join(dir, `${side}.bedgraph`),
                             '--histogram', path.join(dir, `${side}.tsv`)];
    webSummary(lambda, p, files('web'));
    nativeSummary(lambda, p, repoDir, files('native'));
    for (const ending of ['fa', 'bedgraph', 'tsv']) {
      const web = fs.readFileSync(path.join(dir, `web.${ending}`));
      assert.ok(web.length > 0, ending);
      assert.ok(web.equals(fs.readFileSync(path.join(dir, `native.${ending}`))), `${ending} differs`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('slices of any length give the same run', () => {
  const p = Object.assign({}, defaults, { errorRate: 0.1, errors: true, seed: 8 });
  const oneSlice = webSummary(lambda, p, ['--slice-ms', '100000']);
  for (const ms of ['0', '1'])
    assert.deepStrictEqual(withoutTime(webSummary(lambda, p, ['--slice-ms', ms])), withoutTime(oneSlice));
});

test('the module refuses what the native engine refuses, with its message', () => {
  const r = require('child_process').spawnSync('node', [runner, siteDir, lambda, '--key-size', '16', '--seed', '1'],
                                               { cwd: repoDir, encoding: 'utf8' });
  assert.strictEqual(r.status, 1);
  const native = require('child_process').spawnSync(nativeRunner, [lambda, '--key-size', '16', '--seed', '1'],
                                                    { cwd: repoDir, encoding: 'utf8' });
  assert.strictEqual(r.stderr.trim(), native.stderr.trim().replace(/^sequencer-cli: /, ''));
});
