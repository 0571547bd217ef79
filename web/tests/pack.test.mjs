// The packed tarball, installed into an empty project with no network, runs
// the README's examples from an ES module and from CommonJS and prints
// what their comments say.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { root, webBuild } from './support.mjs';

// The README's fenced blocks of one language, each with the lines that its
// "// → " comments say it prints.
function examples(language) {
    const readme = readFileSync(path.join(root, 'web/package/README.md'), 'utf8');
    const blocks = [...readme.matchAll(new RegExp('```' + language + '\\n([\\s\\S]*?)```', 'g'))].map((m) => m[1]);
    assert.ok(blocks.length > 0, `the README has a ${language} example`);
    return blocks.map((code) => ({ code, prints: [...code.matchAll(/\/\/ → (.*)$/gm)].map((m) => m[1]) }));
}

let project;

before(() => {
    const tarball = readdirSync(webBuild).find((name) => /^varnolt-.*\.tgz$/.test(name));
    assert.ok(tarball, `npm pack made no tarball in ${webBuild}`);
    project = mkdtempSync(path.join(tmpdir(), 'varnolt-project-'));
    writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'scratch', private: true }));
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', path.join(webBuild, tarball)],
        { cwd: project, stdio: 'inherit' });
});

after(() => rmSync(project, { recursive: true, force: true }));

for (const [language, extension] of [['js', 'mjs'], ['cjs', 'cjs']]) {
    test(`the README's ${language} examples run as ${extension}`, () => {
        for (const [index, { code, prints }] of examples(language).entries()) {
            const file = path.join(project, `example-${index}.${extension}`);
            writeFileSync(file, code);
            const output = execFileSync(process.execPath, [file], { cwd: project, encoding: 'utf8' });
            assert.deepEqual(output.trimEnd().split('\n'), prints);
        }
    });
}

// A TypeScript project under "module": "node16" type-checks the package
// from an ES module and from CommonJS, each getting the types of its own
// entry.
test('its types check from an ES module and from CommonJS under node16', () => {
    const consumer = `
        const v = await load();
        const reading: Reading = v.read('A123456789');
        const numbers: string[] = v.generate({ count: 2, category: 'mainland_china', unique: true });
        const lines: LineReadings = v.readLines(numbers.join('\\n'));
        const typed = v.readLines('04595252', { type: 'auto' }).at(0)?.type;
        // @ts-expect-error: no such type of check
        v.readLines('', { type: 'business' });
        // @ts-expect-error: generate knows no such option
        v.generate({ uniqe: true });
        const company: BusinessReading = v.readBusiness('04595252');
        const masked: Uint8Array = v.mask(new Uint8Array(0), { keepLast: 2 });
        const pseudonymous: string = v.pseudonymize('A123456789', new Uint8Array(16), { reverse: true });
        const types: Identity[] = v.identify('4595257');
        // @ts-expect-error: a key is bytes, not a text
        v.pseudonymize('A123456789', 'key');
        console.log(reading.valid, lines.length, typed, company.onlySince2023, masked.length, pseudonymous, types.length);
    `;
    writeFileSync(path.join(project, 'esm.mts'),
        `import load, { type Reading, type LineReadings, type BusinessReading, type Identity } from 'varnolt';\n` +
        `${consumer}\nexport {};\n`);
    writeFileSync(path.join(project, 'cjs.cts'),
        `import { load, type Reading, type LineReadings, type BusinessReading, type Identity } from 'varnolt';\n` +
        `async function main() {\n${consumer}\n}\nvoid main();\n`);
    writeFileSync(path.join(project, 'tsconfig.json'), JSON.stringify({
        compilerOptions: { module: 'node16', moduleResolution: 'node16', target: 'es2022', strict: true, noEmit: true,
            types: [] },
        files: ['esm.mts', 'cjs.cts'],
    }));
    const tsc = path.join(root, 'web/tests/node_modules/typescript/bin/tsc');
    execFileSync(process.execPath, [tsc, '-p', project], { cwd: project, encoding: 'utf8' });
});

test('the tarball holds the package and nothing else', () => {
    const installed = path.join(project, 'node_modules/varnolt');
    assert.deepEqual(readdirSync(installed).sort(), [
        'LICENSE', 'README.md', 'bind.mjs', 'index.cjs', 'index.d.cts', 'index.d.ts', 'index.mjs', 'package.json',
        'varnolt.mjs', 'varnolt.wasm',
    ]);
    const manifest = JSON.parse(readFileSync(path.join(installed, 'package.json'), 'utf8'));
    assert.equal(manifest.dependencies, undefined);
});
