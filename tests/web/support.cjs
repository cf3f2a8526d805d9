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

module.exports = { siteDir, nativeRunner, dataDir, runnerOptions, nativeSummary, nativeRefusal, withoutTime,
                   repoDir: path.resolve(dataDir, '..') };
