// The page's list check in Debian's chromium beside the companion's on the
// same file, in lines a second:
//
//   node page-bench.mjs PAGE_FILE PACKAGE_ENTRY COMPANION DRIVER_FOLDER
//
// PAGE_FILE is the single-file page, PACKAGE_ENTRY the npm package (it
// makes the numbers), COMPANION varnolt-cli, DRIVER_FOLDER a folder whose
// node_modules holds playwright-core. Two figures each: the check with its
// summary (the page: until the counts and the first failures show; the
// companion: check --summary), and the whole CSV report (the page: until
// the download is ready; the companion: check --csv --bom). Each figure is
// the median of ROUNDS rounds, the contenders taking turns. The goal: the
// page within 3x the companion; the figures are printed, not judged.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [pageFile, entry, companion, driverFolder] = process.argv.slice(2);
if (!driverFolder) {
    console.error('usage: page-bench.mjs PAGE_FILE PACKAGE_ENTRY COMPANION DRIVER_FOLDER');
    process.exit(2);
}
const Rounds = Number(process.env.ROUNDS ?? 5);
const Goal = 3;

const { load } = await import(pathToFileURL(path.resolve(entry)).href);
const driver = createRequire(path.join(path.resolve(driverFolder), 'package.json'));
const { chromium } = driver('playwright-core');

// About 50 MB: a million numbers, a quarter with a wrong check digit, some
// typed with blanks or in small letters, repeated.
const v = await load();
const numbers = v.generate({ count: 1_000_000, seed: 3 });
const typed = numbers.map((n, i) => {
    switch (i % 8) {
    case 0: case 4: return n.slice(0, 9) + String((Number(n[9]) + 1) % 10);
    case 1: return n.toLowerCase();
    case 2: return `  ${n}`;
    default: return n;
    }
});
const block = `${typed.join('\n')}\n`;
const copies = Math.round(50e6 / Buffer.byteLength(block));
const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-page-bench-'));
const file = path.join(folder, 'list.txt');
writeFileSync(file, block.repeat(copies));
const lines = numbers.length * copies;

const browser = await chromium.launch({
    executablePath: process.env.VARNOLT_CHROMIUM ?? '/usr/bin/chromium',
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});
const context = await browser.newContext({ acceptDownloads: true });
const page = await context.newPage();
await page.goto(pathToFileURL(path.resolve(pageFile)).href);
await page.waitForFunction(() => performance.getEntriesByName('varnolt-ready').length > 0);

const lastMeasure = (name) => page.evaluate((measure) => performance.getEntriesByName(measure).at(-1)?.duration, name);
const seconds = (run) => {
    const started = process.hrtime.bigint();
    run();
    return Number(process.hrtime.bigint() - started) / 1e9;
};
const companionRun = (args) => seconds(() => {
    try {
        execFileSync(companion, [...args, file], { stdio: ['ignore', 'ignore', 'ignore'] });
    } catch (error) {
        if (error.status !== 1)
            throw error;
    }
});

const contenders = {
    'page: check': async () => {
        const before = (await page.evaluate(() => performance.getEntriesByName('varnolt-list-check').length));
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(file);
        await page.waitForFunction((count) => performance.getEntriesByName('varnolt-list-check').length > count, before, { timeout: 0 });
        return (await lastMeasure('varnolt-list-check')) / 1000;
    },
    'companion: check --summary': () => companionRun(['check', '--summary']),
    'page: CSV': async () => {
        const [download] = await Promise.all([
            page.waitForEvent('download', { timeout: 0 }),
            page.getByRole('button', { name: '下載 CSV', exact: true }).click(),
        ]);
        const time = (await lastMeasure('varnolt-csv')) / 1000;
        await download.delete();
        return time;
    },
    'companion: check --csv --bom': () => companionRun(['check', '--csv', '--bom']),
};

const times = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
try {
    for (let round = 0; round < Rounds; ++round) {
        for (const [name, run] of Object.entries(contenders))
            times[name].push(await run());
    }
} finally {
    await browser.close();
    rmSync(folder, { recursive: true });
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const rate = (name) => lines / median(times[name]);
console.log(`The page's list check, ${lines} lines (${(Buffer.byteLength(block) * copies / 1e6).toFixed(1)} MB), median of ${Rounds} rounds`);
console.log('| What | lines a second | the companion against the page | Goal |');
console.log('|---|---|---|---|');
let met = true;
for (const [page, theirs] of [['page: check', 'companion: check --summary'], ['page: CSV', 'companion: check --csv --bom']]) {
    const times = rate(theirs) / rate(page);
    met &&= times <= Goal;
    console.log(`| ${page} | ${Math.round(rate(page)).toLocaleString('en')} | ${times.toFixed(1)}× | at most ${Goal}×${times <= Goal ? '' : ' (not met)'} |`);
    console.log(`| ${theirs} | ${Math.round(rate(theirs)).toLocaleString('en')} | | |`);
}
console.log(met ? "The goal is met." : "The goal is not met.");
