// Business numbers, what a text is, and finding, masking and pseudonymizing
// numbers, through the package: against the shared table of business
// numbers and, byte for byte, against the companion.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';

import { businessTable, loadBuiltPackage, mixedList, runCompanion } from './support.mjs';

const v = await loadBuiltPackage();

describe('business numbers', () => {
    for (const row of businessTable()) {
        test(row.name, () => {
            const reading = v.readBusiness(row.text);
            if (row.number !== undefined) {
                assert.deepEqual(reading, { valid: true, number: row.number, reason: null, position: null,
                    onlySince2023: row.onlySince2023 });
                assert.deepEqual(v.identify(row.text)[0],
                    { type: 'business_number', check: 'passes', expectedCheck: null, onlySince2023: row.onlySince2023,
                        leadingZeroLost: false });
            } else {
                assert.deepEqual(reading, { valid: false, number: null, reason: row.reason,
                    position: row.position || null, onlySince2023: false });
            }
            assert.equal(v.isValidBusiness(row.text), reading.valid);
        });
    }

    const cases = [
        ['defaults', {}, []],
        ['unique', { unique: true }, ['--unique']],
        ['the old rule too', { oldRule: true }, ['--old-rule']],
        ['unique under the old rule', { unique: true, oldRule: true }, ['--unique', '--old-rule']],
    ];
    for (const [name, options, args] of cases) {
        test(`generateBusiness gives what the companion prints: ${name}`, () => {
            for (const seed of [0, 7, 2n ** 64n - 1n]) {
                const ours = v.generateBusiness({ ...options, count: 200, seed });
                const theirs = runCompanion(['generate', '--type', 'ubn', '--count', '200', '--seed', String(seed), ...args]);
                assert.equal(ours.join('\n') + '\n', theirs.toString());
                for (const number of ours)
                    assert.ok(v.isValidBusiness(number) && !(options.oldRule && v.readBusiness(number).onlySince2023), number);
            }
        });
    }
});

describe('identify', () => {
    const passes = (type, expectedCheck = null) =>
        ({ type, check: 'passes', expectedCheck, onlySince2023: false, leadingZeroLost: false });
    const rows = [
        ['a national ID', 'A123456789', [passes('national_id', '9')]],
        ['a mainland residence permit, not an ID of the wrong length', '830000199001010011',
            [{ type: 'mainland_residence_permit', check: 'fails', expectedCheck: '2', onlySince2023: false,
                leadingZeroLost: false }]],
        ['a donation code that is also a business number short of its 0', '4595257', [
            { type: 'donation_code', check: 'no_check_digit', expectedCheck: null, onlySince2023: false, leadingZeroLost: false },
            { type: 'business_number', check: 'passes', expectedCheck: null, onlySince2023: false, leadingZeroLost: true },
        ]],
        ['a mobile barcode, which has no check digit', '/AB+-.12',
            [{ type: 'mobile_barcode', check: 'no_check_digit', expectedCheck: null, onlySince2023: false,
                leadingZeroLost: false }]],
        ['nothing known', 'hello', []],
    ];
    for (const [name, text, expected] of rows)
        test(name, () => assert.deepEqual(v.identify(text), expected));
});

describe('find, mask and pseudonymize', () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-privacy-'));
    after(() => rmSync(folder, { recursive: true, force: true }));

    // Numbers in prose: at word boundaries and inside longer runs, in
    // full-width forms, after characters of every UTF-8 length and beside
    // a list's lines of every fault.
    const text = 'Lin A123456789, 陳 Ｂ２２３４５６７８０;😀C123456789 xA123456789 A1234567890 a123456789\n' +
        mixedList(v, 2000, 3);
    const bytes = Buffer.concat([Buffer.from(text), Buffer.from('\xFFA123456789\xC0\n', 'latin1')]);

    const keyFile = (size, seed) => {
        const file = path.join(folder, `key-${size}-${seed}`);
        const key = Buffer.from(Array.from({ length: size }, (_, i) => (i * 37 + seed) & 255));
        writeFileSync(file, key, { mode: 0o600 });
        return { file, key };
    };

    test('find gives each number where JavaScript finds it', () => {
        const found = v.find('😀 A123456789, xA123456789 Ｂ２２３４５６７８０ A123456780');
        assert.deepEqual(found.map((n) => [n.text, n.valid, n.kind]), [
            ['A123456789', true, 'national_id'],
            ['Ｂ２２３４５６７８０', false, 'national_id'],
            ['A123456780', false, 'national_id'],
        ]);
        const prose = '😀 A123456789, xA123456789 Ｂ２２３４５６７８０ A123456780';
        for (const number of found)
            assert.equal(prose.slice(number.index, number.index + number.length), number.text);
        assert.deepEqual(v.find(prose, { validOnly: true }).map((n) => n.text), ['A123456789']);
        assert.equal(v.find(text).length, runCompanion(['find', '--csv'], text).toString().trim().split('\n').length - 1);
    });

    const maskCases = [
        ['the default, last four hidden', {}, []],
        ['a house rule', { keepFirst: 1, keepLast: 2 }, ['--keep-first', '1', '--keep-last', '2']],
        ['valid numbers only', { validOnly: true, keepFirst: 0 }, ['--valid-only', '--keep-first', '0']],
    ];
    for (const [name, options, args] of maskCases) {
        test(`mask gives the companion's bytes: ${name}`, () => {
            assert.equal(v.mask(text, options), runCompanion(['mask', ...args], text).toString());
            assert.deepEqual(Buffer.from(v.mask(bytes, options)), runCompanion(['mask', ...args], bytes));
        });
    }

    const pseudonymCases = [
        ['a 16-byte key', 16, {}, []],
        ['a 24-byte key, keeping the region', 24, { keepRegion: true }, ['--keep', 'region']],
        ['a 32-byte key, valid numbers only', 32, { validOnly: true }, ['--valid-only']],
    ];
    for (const [name, size, options, args] of pseudonymCases) {
        test(`pseudonymize gives the companion's bytes and reverses: ${name}`, () => {
            const { file, key } = keyFile(size, size);
            const ours = v.pseudonymize(text, key, options);
            assert.equal(ours, runCompanion(['pseudonymize', '--key', file, ...args], text).toString());
            assert.notEqual(ours, text);
            assert.equal(v.pseudonymize(ours, key, { ...options, reverse: true }), text);
            const ourBytes = v.pseudonymize(new Uint8Array(bytes), key, options);
            assert.ok(ourBytes instanceof Uint8Array);
            assert.deepEqual(Buffer.from(ourBytes), runCompanion(['pseudonymize', '--key', file, ...args], bytes));
        });
    }

    test('bad input gets a clear error', () => {
        const key = new Uint8Array(16);
        const rows = [
            [() => v.pseudonymize(text, new Uint8Array(15)), RangeError, /key has 15 bytes; AES takes 16, 24 or 32/],
            [() => v.pseudonymize(text, new Uint8Array(0)), RangeError, /key has 0 bytes/],
            [() => v.pseudonymize(text, 'secret-key-00000'), TypeError, /key must be a Uint8Array/],
            [() => v.pseudonymize(text, key, { reverse: 1 }), TypeError, /reverse must be true or false/],
            [() => v.pseudonymize(text, key, { keep: 'region' }), TypeError, /no option 'keep'/],
            [() => v.pseudonymize('A123456789\uD800', key), TypeError, /lone surrogate/],
            [() => v.mask(' '.repeat(2 ** 26 + 1)), RangeError, /more than/],
            [() => v.mask(text, { keepFirst: 6, keepLast: 4 }), RangeError, /leave a character hidden/],
            [() => v.mask(text, { keepFirst: 2 ** 40 }), RangeError, /leave a character hidden/],
            [() => v.mask(text, { keepLast: -1 }), RangeError, /keepLast must be a whole number/],
            [() => v.mask(42), TypeError, /expected a string or a Uint8Array/],
            [() => v.find('\uDC00'), TypeError, /lone surrogate/],
            [() => v.find(text, { validOnly: 'yes' }), TypeError, /validOnly must be/],
            [() => v.readBusiness('0'.repeat(100_000)), RangeError, /more than the 65536 allowed/],
            [() => v.identify(null), TypeError, /got null/],
            [() => v.generateBusiness({ count: -1 }), RangeError, /count must be/],
            [() => v.generateBusiness({ seed: 1.5 }), RangeError, /generateBusiness: seed must be/],
            [() => v.generateBusiness({ old: true }), TypeError, /no option 'old'/],
        ];
        for (const [call, type, message] of rows)
            assert.throws(call, (error) => error instanceof type && message.test(error.message), message.source);
    });

    test('many calls, failed ones too, leave the module\'s memory as it was', () => {
        const key = new Uint8Array(32).fill(7);
        const calls = () => {
            v.find(text);
            v.mask(bytes);
            v.pseudonymize(text, key);
            v.generateBusiness({ count: 100 });
            v.identify('830000199001010011');
            v.readBusiness('04595252');
            assert.throws(() => v.pseudonymize(text, new Uint8Array(3)));
            assert.throws(() => v.mask(text, { keepFirst: 10 }));
        };
        calls();
        const inUse = v.heapInUse();
        for (let i = 0; i < 200; ++i)
            calls();
        assert.equal(v.heapInUse(), inUse);
    });
});
