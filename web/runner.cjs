#!/usr/bin/env node
// The browser edition's engine under node: one run, as sequencer-cli runs
// it, through the same WebAssembly module and the same slices as the page's
// Worker. For comparing the two builds.
//
//   node web/runner.cjs MODULE_DIR GENOME [--error-rate X] [--key-size N]
//        [--coverage N] [--read-size N] [--errors yes|no] --seed N
//        [--json] [--consensus FILE] [--depth FILE] [--histogram FILE]
//
// The genome is named in the run's files by the path as given; a .gz file is
// decompressed here (the page uses the browser's DecompressionStream).
// SEQ_SIMD_PATH chooses the module's search path as it does the native
// runner's (portable or simd128); a path the module lacks is an error.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function usage(message) {
  process.stderr.write(`runner: ${message}\n`);
  process.exit(2);
}

function parse(argv) {
  // The parameters as texts, read by the module as the boxes' are; those not
  // given keep the module's defaults.
  const o = { boxes: {}, files: {} };
  const positional = [];
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${a} needs a value`));
    switch (a) {
      case '--error-rate': o.boxes.errorRate = value(); break;
      case '--key-size': o.boxes.keySize = value(); break;
      case '--coverage': o.boxes.coverage = value(); break;
      case '--read-size': o.boxes.readSize = value(); break;
      case '--errors': o.boxes.errors = value() === 'yes'; break;
      case '--seed': o.seed = Number(value()); break;
      case '--json': o.json = true; break;
      case '--consensus': o.files.consensus = value(); break;
      case '--depth': o.files.depths = value(); break;
      case '--histogram': o.files.histogram = value(); break;
      case '--slice-ms': o.sliceMs = Number(value()); break;
      default: positional.push(a);
    }
  }
  if (positional.length !== 2) usage('give the module folder and a genome');
  if (o.seed === undefined) usage('give --seed N');
  [o.moduleDir, o.genome] = positional;
  return o;
}

async function main() {
  const o = parse(process.argv.slice(2));
  const createSequencerModule = require(path.resolve(o.moduleDir, 'sequencer.js'));
  const host = require(path.resolve(o.moduleDir, 'engine-host.js')).SequencerHost;
  // Given its bytes, the module fetches nothing (node's fetch takes no file paths).
  const simdPath = process.env.SEQ_SIMD_PATH;
  const module = await createSequencerModule({
    wasmBinary: fs.readFileSync(path.resolve(o.moduleDir, 'sequencer.wasm')),
    preRun: simdPath ? [(m) => { m.ENV.SEQ_SIMD_PATH = simdPath; }] : [],
  });
  if (simdPath && module.searchPath() !== simdPath) {
    process.stderr.write(`runner: the module has no search path ${simdPath}\n`);
    process.exit(1);
  }
  let bytes = fs.readFileSync(o.genome);
  if (bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b) bytes = zlib.gunzipSync(bytes);
  const p = Object.assign(module.defaultBoxes(), o.boxes, { seed: o.seed });
  const error = host.loadGenome(module, o.genome, bytes, p);
  if (error) {
    process.stderr.write(`${error}\n`);
    process.exit(1);
  }
  await host.runInSlices(module, o.sliceMs || 40, null);
  for (const [kind, file] of Object.entries(o.files)) fs.writeFileSync(file, module.resultText(kind));
  if (o.json) process.stdout.write(module.resultText('summary'));
}

main().catch((e) => {
  process.stderr.write(`runner: ${e && e.stack ? e.stack : e}\n`);
  process.exit(1);
});
