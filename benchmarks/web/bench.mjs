// The npm package against the two most complete npm validators of these
// numbers, in one Node process, on the same million numbers:
//
//   node bench.mjs PACKAGE_ENTRY PEERS_FOLDER
//
// The contenders take turns, round after round, in an order that rotates,
// so that a slow moment of the machine falls on all of them alike; each
// one's figure is its median round. A quarter of the numbers have a wrong
// check digit, so no one gains by stopping early on valid input alone.
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [entry, peersFolder] = process.argv.slice(2);
if (!peersFolder) {
    console.error('usage: bench.mjs PACKAGE_ENTRY PEERS_FOLDER');
    process.exit(2);
}

const { load } = await import(pathToFileURL(path.resolve(entry)).href);
const peers = createRequire(path.join(path.resolve(peersFolder), 'package.json'));
const importPeer = (name) => import(pathToFileURL(peers.resolve(name)).href);
const { isIdCardNumber, validateIdCardNumber } = await importPeer('taiwan-id-validator');
const { validateTwid } = await importPeer('validid/twid');

const v = await load();
const Count = 1_000_000;
const Rounds = Number(process.env.ROUNDS ?? 9);

const numbers = [
    ...v.generate({ count: Count * 0.6, seed: 1 }),
    ...v.generate({ count: Count * 0.4, seed: 2, kind: 'resident_certificate' }),
];
for (let i = 0; i < Count; i += 4)
    numbers[i] = numbers[i].slice(0, 9) + String((Number(numbers[i][9]) + 1) % 10);
for (let i = Count - 1; i > 0; --i) {
    const j = (i * 7919) % (i + 1);
    [numbers[i], numbers[j]] = [numbers[j], numbers[i]];
}
const list = numbers.join('\n') + '\n';

// Each returns how many it found valid, so that no work can be skipped.
const contenders = {
    'varnolt isValid': () => {
        let valid = 0;
        for (const n of numbers)
            valid += v.isValid(n) ? 1 : 0;
        return valid;
    },
    'varnolt read': () => {
        let valid = 0;
        for (const n of numbers)
            valid += v.read(n).valid ? 1 : 0;
        return valid;
    },
    'varnolt readLines': () => {
        let valid = 0;
        const lines = v.readLines(list);
        for (const line of lines)
            valid += line.valid ? 1 : 0;
        lines.release();
        return valid;
    },
    'taiwan-id-validator isIdCardNumber': () => {
        let valid = 0;
        for (const n of numbers)
            valid += isIdCardNumber(n) ? 1 : 0;
        return valid;
    },
    'taiwan-id-validator validateIdCardNumber': () => {
        let valid = 0;
        for (const n of numbers)
            valid += validateIdCardNumber(n).valid ? 1 : 0;
        return valid;
    },
    'validid validateTwid': () => {
        let valid = 0;
        for (const n of numbers)
            valid += validateTwid(n).ok ? 1 : 0;
        return valid;
    },
};

const names = Object.keys(contenders);
const times = Object.fromEntries(names.map((name) => [name, []]));
const verdicts = new Map();
for (let round = 0; round < Rounds; ++round) {
    for (let k = 0; k < names.length; ++k) {
        const name = names[(round + k) % names.length];
        const start = process.hrtime.bigint();
        const valid = contenders[name]();
        const elapsed = Number(process.hrtime.bigint() - start);
        times[name].push(elapsed / Count);
        verdicts.set(name, valid);
    }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = Object.fromEntries(names.map((name) => [name, median(times[name])]));

// Every contender must agree on how many are valid, or the race is unfair.
const counts = new Set(verdicts.values());
if (counts.size !== 1) {
    console.error('the contenders disagree on how many numbers are valid:', Object.fromEntries(verdicts));
    process.exit(1);
}

const peerNames = names.filter((name) => !name.startsWith('varnolt'));
const fastestPeer = Math.min(...peerNames.map((name) => results[name]));
console.log(`${Count.toLocaleString('en')} numbers, ${Rounds} rounds, Node ${process.version}; ns per number (median round):`);
for (const name of names)
    console.log(`  ${name.padEnd(42)} ${results[name].toFixed(1).padStart(7)}`);
console.log(`Fastest peer: ${fastestPeer.toFixed(1)} ns`);
for (const [name, goal] of [['varnolt isValid', 5], ['varnolt read', 5], ['varnolt readLines', 10]]) {
    const speedUp = fastestPeer / results[name];
    const met = speedUp >= goal ? 'met' : 'NOT met';
    console.log(`  ${name.padEnd(20)} ${speedUp.toFixed(1)}x the fastest peer (goal ${goal}x): ${met}`);
}
