// The package's calls against the rules and against the companion: the
// same verdicts, the same numbers for a seed, the same CSV for a list.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { loadBuiltPackage, mixedList, root, runCompanion } from './support.mjs';

const v = await loadBuiltPackage();

describe('read', () => {
    // Each row: the text, then what the reading must say.
    const rows = [
        ['plain valid number', 'A123456789',
            { valid: true, number: 'A123456789', reason: null, kind: 'national_id', gender: 'male', expectedCheckDigit: 9 }],
        ['small letter, blanks and full-width digits', ' \u3000ｆ２２３４５６７８６\t',
            { valid: true, number: 'F223456786', gender: 'female' }],
        ['wrong check digit says which one fits', 'A123456780',
            { valid: false, number: null, reason: 'wrong_check_digit', position: 10, expectedCheckDigit: 9 }],
        ['digit where the region letter goes', '1123456789',
            { valid: false, reason: 'not_a_region_letter', position: 1, region: null, kind: null }],
        ['second character outside 1, 2, 8, 9, A to D', 'A323456789',
            { valid: false, reason: 'second_character_not_allowed', position: 2, region: { letter: 'A', name: '台北市' } }],
        ['letter among the digits', 'A12345x789',
            { valid: false, reason: 'not_a_digit', position: 7, kind: 'national_id', expectedCheckDigit: null }],
        ['Arabic-Indic digit is no digit', 'A12\u0663456789',
            { valid: false, reason: 'not_a_digit', position: 4 }],
        ['nine characters', 'A12345678', { valid: false, reason: 'wrong_length', position: null }],
        ['empty text', '', { valid: false, reason: 'wrong_length' }],
    ];
    for (const [name, text, expected] of rows) {
        test(name, () => {
            const reading = v.read(text);
            for (const [field, value] of Object.entries(expected))
                assert.deepEqual(reading[field], value, field);
            assert.equal(v.isValid(text), reading.valid);
        });
    }

    test('a resident certificate says its holder\'s category', () => {
        const [number] = v.generate({ seed: 3, kind: 'resident_certificate' });
        const reading = v.read(number);
        assert.equal(reading.kind, 'resident_certificate');
        assert.notEqual(reading.category, null);
    });

    test('matches the companion\'s JSON for every field it shares', () => {
        const list = mixedList(v, 400, 11);
        const json = runCompanion(['check', '--json'], list).toString().trim().split('\n').map((l) => JSON.parse(l));
        const lines = v.readLines(list).toArray();
        assert.equal(lines.length, json.length);
        for (const [i, line] of lines.entries()) {
            const expected = json[i];
            assert.deepEqual(
                [line.line, line.input, line.number, line.valid, line.kind, line.category, line.gender,
                    line.reason, line.position, line.expectedCheckDigit],
                [expected.line, expected.input, expected.number, expected.valid, expected.kind, expected.category,
                    expected.gender, expected.reason, expected.position, expected.expected_check_digit]);
            assert.equal(line.region && `${line.region.name}(${line.region.letter})`, expected.region);
        }
    });
});

describe('the regions', () => {
    test('are the 26 of the window, in its order', () => {
        assert.equal(v.regions.length, 26);
        assert.deepEqual(v.regions[0], { letter: 'A', name: '台北市', text: '台北市(A)' });
        assert.deepEqual(v.regions[8], { letter: 'I', name: '嘉義市', text: '嘉義市(I)' });
        assert.equal(v.regions[25].text, '連江縣(Z)');
    });
});

describe('generate', () => {
    const cases = [
        ['defaults', {}, []],
        ['several regions, one gender', { regions: 'A,F,Z', gender: 'female' }, ['--region', 'A,F,Z', '--gender', '2']],
        ['regions as an array, male', { regions: ['k', 'W'], gender: 'male' }, ['--region', 'K,W', '--gender', '1']],
        ['resident certificates', { kind: 'resident_certificate' }, ['--kind', 'resident']],
        ['a category, which implies resident certificates', { category: 'hong_kong_or_macao' },
            ['--category', 'hong_kong_or_macao']],
        ['unique, one region and gender', { unique: true, regions: 'A', gender: 'male' },
            ['--unique', '--region', 'A', '--gender', '1']],
    ];
    for (const [name, options, args] of cases) {
        test(`gives what the companion prints: ${name}`, () => {
            for (const seed of [0, 1, 2 ** 53 - 1]) {
                const ours = v.generate({ ...options, count: 50, seed });
                const theirs = runCompanion(['generate', '--count', '50', '--seed', String(seed), ...args]);
                assert.equal(ours.join('\n') + '\n', theirs.toString());
            }
        });
    }

    test('a BigInt seed reaches the top of 64 bits', () => {
        const seed = 2n ** 64n - 1n;
        const theirs = runCompanion(['generate', '--count', '5', '--seed', seed.toString()]);
        assert.equal(v.generate({ count: 5, seed }).join('\n') + '\n', theirs.toString());
    });

    test('every number is valid and of the chosen region and gender', () => {
        for (const number of v.generate({ count: 2000, regions: 'BY', gender: 'female' })) {
            const reading = v.read(number);
            assert.ok(reading.valid, number);
            assert.ok(['B', 'Y'].includes(reading.region.letter), number);
            assert.equal(reading.gender, 'female', number);
        }
    });

    test('count 0 gives none, and no seed gives fresh numbers', () => {
        assert.deepEqual(v.generate({ count: 0 }), []);
        assert.notDeepEqual(v.generate({ count: 5 }), v.generate({ count: 5 }));
    });
});

describe('readLines and toCsv', () => {
    test('each line is a reading like read()\'s, made when asked for', () => {
        const lines = v.readLines('\n a123456789 \nA123456780\n');
        assert.equal(lines.length, 2);
        assert.deepEqual(lines.at(0).toJSON(), { line: 2, input: 'a123456789', ...v.read('a123456789') });
        assert.deepEqual(JSON.parse(JSON.stringify(lines)), lines.toArray());
        assert.deepEqual([...lines].map((line) => line.reason), [null, 'wrong_check_digit']);
        assert.equal(lines.at(-1).expectedCheckDigit, 9);
        assert.equal(lines.at(2), undefined);
    });

    test('released lines say so instead of reading freed memory', () => {
        const lines = v.readLines('A123456789\n');
        const first = lines.at(0);
        lines.release();
        lines.release();
        assert.throws(() => first.valid, /released/);
        assert.throws(() => v.toCsv(lines), /released/);
        // The next list reuses the released one's memory, and is its own.
        const next = v.readLines('\nB123456780\n');
        assert.equal(next.length, 1);
        assert.deepEqual(next.at(0).toJSON(), { line: 2, input: 'B123456780', ...v.read('B123456780') });
        assert.throws(() => first.valid, /released/);
    });

    test('a list of 10,000 lines gives the companion\'s CSV byte for byte, as readings or as plain objects', () => {
        const list = mixedList(v, 10_000, 5);
        const lines = v.readLines(list);
        const theirs = runCompanion(['check', '--csv'], list).toString();
        assert.equal(v.toCsv(lines), theirs);
        assert.equal(v.toCsv([...lines]), theirs);
        assert.equal(v.toCsv(lines.toArray()), theirs);
    });

    test('fields a spreadsheet would run are guarded as the companion guards them', () => {
        const list = '=1+2\n-A123456789\n+1\n@SUM(A1)\n-12.5\n=x,"y"\n';
        const theirs = runCompanion(['check', '--csv'], list).toString();
        assert.equal(v.toCsv(v.readLines(list)), theirs);
        assert.equal(v.toCsv(v.readLines(list).toArray()), theirs);
        assert.match(theirs, /^-,1,'=1\+2,/m);
    });

    test('a line whose fields no reading has is refused', () => {
        const [line] = v.readLines('A123456789\n').toArray();
        assert.throws(() => v.toCsv([{ ...line, reason: 'too_good' }]), { name: 'RangeError', message: /toCsv: .*out of its range/ });
        assert.throws(() => v.toCsv([{ ...line, input: 7 }]), { name: 'TypeError', message: /toCsv: expected a string/ });
    });

    test('a file\'s bytes and name, broken UTF-8 and a byte-order mark included', () => {
        const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-'));
        try {
            const file = path.join(folder, 'list, "one".txt');
            const bytes = Buffer.concat([
                Buffer.from('\xEF\xBB\xBF', 'latin1'),
                Buffer.from('A123456789\n\xFFB123456789\nC1234\xE5\x00\x01\n\n\n', 'latin1'),
                Buffer.from('D123456789'),
            ]);
            writeFileSync(file, bytes);
            assert.equal(v.toCsv(v.readFileBytes(bytes), { file }), runCompanion(['check', '--csv', file]).toString());
        } finally {
            rmSync(folder, { recursive: true });
        }
    });

    // The table every front end runs: lines of characters of one to four
    // bytes, cut at the kept length between characters.
    test('long lines are cut as the shared table and the companion cut them', () => {
        const table = (name) => readFileSync(path.join(root, 'tests/support', name), 'utf8');
        const list = table('line-cuts.txt');
        const shown = table('line-cuts.shown.txt').split('\n').slice(0, -1);
        const json = runCompanion(['check', '--json'], list).toString().trim().split('\n').map((l) => JSON.parse(l));
        assert.deepEqual(json.map((line) => line.input), shown);
        assert.deepEqual(v.readLines(list).toArray().map((line) => line.input), shown);
    });

    // Pieces cut characters, CR LF pairs, the mark and a line over the
    // kept length; the lines and the report are those of the whole list.
    test('listReader: any pieces give readFileBytes\'s lines, the counts and the companion\'s report', () => {
        const list = `\uFEFF${mixedList(v, 400, 9)}=1+1\r\n\r\nA123456789`;
        const bytes = new TextEncoder().encode(list);
        const dir = mkdtempSync(path.join(tmpdir(), 'varnolt-list-'));
        try {
            writeFileSync(path.join(dir, 'list.txt'), bytes);
            const theirs = runCompanion(['check', '--type', 'auto', '--csv', 'list.txt'], '', { cwd: dir });
            const whole = v.readFileBytes(bytes, { type: 'auto' }).toArray();
            for (const size of [1, 2, 3, 7, 4099, bytes.length]) {
                const reader = v.listReader({ type: 'auto', report: { file: 'list.txt' } });
                const lines = [];
                const report = [];
                for (let at = 0; at < bytes.length; at += size) {
                    lines.push(...reader.read(bytes.subarray(at, at + size)));
                    report.push(Buffer.from(reader.takeReport()));
                }
                lines.push(...reader.finish());
                report.push(Buffer.from(reader.takeReport()));
                assert.deepEqual(lines, whole, `pieces of ${size}`);
                assert.equal(Buffer.concat(report).toString('utf8'), theirs.toString('utf8'), `pieces of ${size}`);
            }
            const reader = v.listReader();
            const wrong = reader.read(bytes, { only: 'wrong' });
            assert.deepEqual(reader.finish({ only: 'none' }), []);
            const ids = v.readFileBytes(bytes).toArray();
            assert.deepEqual(wrong, ids.filter((line) => !line.valid).slice(0, wrong.length));
            assert.deepEqual(reader.counts, { lines: ids.length, valid: ids.filter((line) => line.valid).length,
                wrong: ids.length - ids.filter((line) => line.valid).length });
            assert.throws(() => reader.read(bytes), /after the list was finished/);
            // A reader finished, released unfinished or refused leaves the
            // module's memory as it was.
            const before = v.heapInUse();
            v.listReader().release();
            assert.throws(() => v.listReader().read(new Uint8Array([0xFF, 0xFE, 0x41, 0])), { name: 'TypeError', message: /UTF-16/ });
            assert.throws(() => v.listReader({ lines: 1 }), /no option 'lines'/);
            assert.equal(v.heapInUse(), before);
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
    });

    test('blank and empty input report nothing; UTF-16 is refused', () => {
        assert.equal(v.readLines('').length, 0);
        assert.equal(v.readLines(' \n\r\n\u3000\n').length, 0);
        assert.throws(() => v.readFileBytes(new Uint8Array([0xFF, 0xFE, 0x41, 0])), { name: 'TypeError', message: /UTF-16/ });
    });
});

describe('bad input', () => {
    const rows = [
        ['a number for text', () => v.read(1), TypeError, /expected a string, got number/],
        ['null for text', () => v.isValid(null), TypeError, /got null/],
        ['a lone surrogate', () => v.read('A12345678\uD800'), TypeError, /lone surrogate/],
        ['a lone surrogate in a list', () => v.readLines('A123456789\n\uDC00'), TypeError, /lone surrogate/],
        ['a huge text', () => v.isValid('A'.repeat(100_000)), RangeError, /more than the 65536 allowed/],
        ['a huge list', () => v.readLines(' '.repeat(2 ** 26 + 1)), RangeError, /more than/],
        ['no array for toCsv', () => v.toCsv('A123456789'), TypeError, /readLines/],
        ['options that are no object', () => v.generate(5), TypeError, /object of options/],
        ['a negative count', () => v.generate({ count: -1 }), RangeError, /count must be/],
        ['an absurd count', () => v.generate({ count: 1e12 }), RangeError, /count must be/],
        ['a count with a fraction', () => v.generate({ count: 1.5 }), RangeError, /count must be/],
        ['a negative seed', () => v.generate({ seed: -1 }), RangeError, /seed must be/],
        ['a seed past 64 bits', () => v.generate({ seed: 2n ** 64n }), RangeError, /seed must be/],
        ['a digit among the regions', () => v.generate({ regions: 'A1' }), RangeError, /region letters/],
        ['an unknown gender', () => v.generate({ gender: 'x' }), RangeError, /gender must be/],
        ['an unknown kind', () => v.generate({ kind: 'legacy_resident_certificate' }), RangeError, /kind must be/],
        ['an option generate does not know', () => v.generate({ count: 2, uniqe: true }), TypeError, /no option 'uniqe'/],
        ['the companion\'s flag spelling', () => v.generate({ region: 'A' }), TypeError, /no option 'region'/],
        ['an unknown category', () => v.generate({ category: 'tourist' }), RangeError, /category must be/],
        ['a category on national IDs', () => v.generate({ category: 'mainland_china', kind: 'national_id' }),
            RangeError, /category is for/],
        ['unique that is no boolean', () => v.generate({ unique: 'yes' }), TypeError, /unique must be/],
    ];
    for (const [name, call, type, message] of rows)
        test(name, () => assert.throws(call, (error) => error instanceof type && message.test(error.message)));

    test('leaves the module working', () => {
        assert.equal(v.isValid('A123456789'), true);
    });
});

test('millions of calls leave the module\'s memory as it was', () => {
    const texts = ['A123456789', 'ａ１２３４５６７８９', 'A12345678', 'x'.repeat(300)];
    v.readLines(mixedList(v, 1000, 1));
    v.generate({ count: 1000 });
    texts.forEach(v.read);
    const inUse = v.heapInUse();
    for (let i = 0; i < 2_000_000; ++i)
        v.read(texts[i & 3]);
    for (let i = 0; i < 500_000; ++i)
        v.generate({ count: 2, seed: i, regions: 'AB' });
    for (let i = 0; i < 20; ++i) {
        const lines = v.readLines(mixedList(v, 1000, i));
        assert.match(v.toCsv(lines), /^file,line,/);
        lines.release();
    }
    for (const bad of [() => v.read('\uD800x'), () => v.generate({ regions: 'A1' }), () => v.readFileBytes(new Uint8Array([0xFE, 0xFF]))])
        assert.throws(bad);
    assert.equal(v.heapInUse(), inUse);
});

describe('readColumn', () => {
    // The companion's CSV report, cut into rows of fields: quotes hold
    // commas, doubled quotes and line breaks.
    const csvRows = (text) => {
        const rows = [];
        let row = [];
        let field = '';
        let quoted = false;
        for (let i = 0; i < text.length; ++i) {
            const c = text[i];
            if (quoted) {
                if (c === '"' && text[i + 1] === '"')
                    field += text[++i];
                else if (c === '"')
                    quoted = false;
                else
                    field += c;
            } else if (c === '"') {
                quoted = true;
            } else if (c === ',') {
                row.push(field);
                field = '';
            } else if (c === '\n') {
                rows.push([...row, field]);
                row = [];
                field = '';
            } else {
                field += c;
            }
        }
        return rows;
    };

    // Each sheet is checked by the companion from a file of the given name
    // and by the package; the records must agree in line, record, number,
    // reason, position and expected check digit.
    const sheets = [
        ['quotes and line breaks in fields, header by name', 'sheet.csv',
            '姓名,身分證字號\r\n"Lin, Mei",A123456789\r\n"a\r\nb"," a123456788 "\r\n"say ""hi""",A12345678\r\n',
            { column: '身分證字號' }],
        ['lone CR ends, empty cells and short rows', 'sheet.csv',
            'A123456789,x\r\r,y\ronly\r  \rB123456780,z', { column: 1 }],
        ['a pasted range: tabs, a variant of the name', 'range.tsv',
            'no\t身份證字號\n1\tA123456789\n2\t\n', { column: '身分證字號' }],
        ['header by number after blank rows', 'sheet.csv',
            '\n\nid,name\nA123456789,x\nA12345678901234567890,y\n', { column: 1, header: true }],
        ['row over the limit', 'sheet.csv',
            `n,id\nx,${'y'.repeat(1 << 20)}\ny,A123456789\n`, { column: 'id' }],
    ];
    for (const [name, fileName, text, options] of sheets) {
        test(name, () => {
            const dir = mkdtempSync(path.join(tmpdir(), 'varnolt-column-'));
            try {
                const file = path.join(dir, fileName);
                writeFileSync(file, text);
                const args = ['check', '--csv', '--column', String(options.column), ...(options.header ? ['--header'] : []), file];
                const report = csvRows(runCompanion(args, '', { stdio: ['pipe', 'pipe', 'ignore'] }).toString('utf8')).slice(1);
                const expected = report.map((f) => f.slice(-11, -8).concat(f.slice(-3)).join(':'));
                const read = v.readColumn(text, { ...options, fileName });
                const got = read.records.map((r) =>
                    [r.line, r.record, r.number ?? '', r.reason ?? '', r.position ?? '', r.expectedCheckDigit ?? ''].join(':'));
                assert.deepEqual(got, expected);
                assert.equal(read.delimiter, fileName.endsWith('.tsv') ? '\t' : ',');
            } finally {
                rmSync(dir, { recursive: true, force: true });
            }
        });
    }

    // The pieces cut a character, a quote and a CR LF; the report is the
    // companion's file byte for byte, its formula guard included.
    test('columnReader: any pieces give readColumn\'s records, the counts and the companion\'s report', () => {
        const text = '\uFEFF姓名,身分證字號,備註\r\n"Lin, Mei",A123456789,=1+1\r\n"a\r\nb"," a123456788 ",@x\r\n陳,,-2\r\nonly\n' +
            '"say ""hi""",A12345678,"+a"\r\n';
        const bytes = new TextEncoder().encode(text);
        const dir = mkdtempSync(path.join(tmpdir(), 'varnolt-column-'));
        try {
            writeFileSync(path.join(dir, 'people.csv'), bytes);
            const theirs = runCompanion(['check', '--csv', '--column', '身分證字號', 'people.csv'], '', { cwd: dir }).toString('utf8');
            const whole = v.readColumn(text, { column: '身分證字號' });
            for (const size of [1, 2, 3, 7, bytes.length]) {
                const reader = v.columnReader({ column: '身分證字號', report: { file: 'people.csv' } });
                const records = [];
                let report = '';
                for (let at = 0; at < bytes.length; at += size) {
                    records.push(...reader.read(bytes.subarray(at, at + size)));
                    report += reader.takeReport();
                }
                records.push(...reader.finish());
                report += reader.takeReport();
                assert.deepEqual(records, whole.records, `pieces of ${size}`);
                assert.equal(report, theirs, `pieces of ${size}`);
                assert.deepEqual(reader.header, whole.header);
            }
            const reader = v.columnReader({ column: 2, header: true });
            const wrong = reader.read(bytes, { only: 'wrong' });
            assert.deepEqual(reader.counts, { records: 5, valid: 1, wrong: 3, empty: 1 });
            assert.deepEqual(wrong, whole.records.filter((r) => !r.valid && r.reason !== 'empty'));
            assert.deepEqual(reader.finish({ only: 'none' }), []);
            assert.throws(() => reader.read(bytes), /after the table was finished/);
            // A reader finished, released unfinished or stopped by its header
            // leaves the module's memory as it was.
            const before = v.heapInUse();
            v.columnReader({ column: 2 }).release();
            assert.throws(() => v.columnReader({ column: 'id' }).read(bytes), (error) => error.code === 'no_such_column');
            assert.equal(v.heapInUse(), before);
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
    });

    test('tells the header and the column the name chose', () => {
        const read = v.readColumn('姓名\t"身分證\n字號"\t身分證號\nx\t\tA123456789\n', { column: '身分證字號', delimiter: '\t' });
        assert.deepEqual(read.header, ['姓名', '身分證\n字號', '身分證號']);
        assert.equal(read.column, 3);
        assert.deepEqual(read.records.map((r) => [r.record, r.line, r.input, r.valid, r.fieldCount]),
            [[2, 3, 'A123456789', true, 3]]);
    });

    test('a header without the column is refused, with its names for a picker', () => {
        assert.throws(() => v.readColumn('a;b\nA123456789;x\n', { column: 'id', delimiter: ';' }),
            (error) => error instanceof RangeError && error.code === 'no_such_column' &&
                error.header.join('|') === 'a|b' && error.delimiter === ';');
        assert.throws(() => v.readColumn('身分證號,身分證字號\n', { column: '身分證統一編號' }),
            (error) => error.code === 'ambiguous_column' && /several columns/.test(error.message));
    });

    test('bad options get a clear message', () => {
        const cases = [
            [{ column: 0 }, RangeError, /column must be/],
            [{ column: ' ' }, RangeError, /column must be/],
            [{ delimiter: '"' }, RangeError, /delimiter must be/],
            [{ header: 'yes' }, TypeError, /header must be/],
            [{ sheet: 1 }, TypeError, /no option 'sheet'/],
        ];
        for (const [options, kind, message] of cases)
            assert.throws(() => v.readColumn('a\n', options), (error) => error instanceof kind && message.test(error.message));
        assert.throws(() => v.readColumn(42), TypeError);
        assert.throws(() => v.readColumn('\uD800'), /lone surrogate/);
    });
});
