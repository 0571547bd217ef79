// The cipher's and FF1's tests from the standards, the same C++ tests the
// other platforms run, compiled to WebAssembly by the build and run here
// in Node: the pseudonyms of the package are only as right as these.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { webBuild } from './support.mjs';

test('the FIPS-197 and SP 800-38G vectors pass in WebAssembly', () => {
    const program = path.join(webBuild, '../tests/core/core-vectors.js');
    assert.ok(existsSync(program), `no ${program}: build the wasm preset`);
    const run = spawnSync(process.execPath, [program], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    // Each standard's samples ran, not a filtered few.
    assert.match(run.stdout, /Fips197\/AesVectorTest\.EncryptsTheStandardsExample\/AppendixC3Aes256/);
    assert.match(run.stdout, /Sp80038g\/Ff1SampleTest\.EncryptsAndDecryptsTheSample\w*\/Sample9Aes256Radix36/);
    assert.match(run.stdout, /\[ {2}PASSED {2}\] \d+ tests/);
});
