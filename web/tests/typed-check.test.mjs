// The list and column checks by type: a list of IDs, business numbers and
// other numbers mixed, as a clerk pastes one, gets each line's type and
// verdict as `varnolt-cli check --type` gives them, byte for byte in CSV.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { businessTable, loadBuiltPackage, mixedList, runCompanion } from './support.mjs';

const v = await loadBuiltPackage();

// IDs in every fault the ID list shows, the business numbers of the hand-
// worked table (a line break in a text would split it), and texts of other
// types and of none.
const businessTexts = businessTable().map((row) => row.text).filter((text) => !/[\r\n]/.test(text));
const others = ['830000199001010011', '/ABC+123', '12345', 'AB12345678901234', '4595257', 'foo', '統一編號', ''];
const mixed = (() => {
    const ids = mixedList(v, 160, 5).split('\n');
    const lines = [];
    for (let i = 0; i < Math.max(ids.length, businessTexts.length, others.length); ++i)
        lines.push(ids[i] ?? '', businessTexts[i % businessTexts.length], others[i % others.length]);
    return lines.join('\n') + '\n';
})();

const jsonOf = (output) => output.toString().trim().split('\n').map((line) => JSON.parse(line));

// A line as the companion's JSON names its fields.
const companionFields = (line) => ({
    line: line.line, input: line.input, type: line.type, number: line.number, valid: line.valid, kind: line.kind,
    category: line.category, region: line.region && `${line.region.name}(${line.region.letter})`, gender: line.gender,
    reason: line.reason, position: line.position, expected_check_digit: line.expectedCheckDigit,
    only_since_2023: line.onlySince2023,
});

describe('a list checked by type', () => {
    for (const type of ['auto', 'ubn']) {
        test(`${type}: every field and the CSV are the companion's`, () => {
            const lines = v.readLines(mixed, { type });
            const theirs = jsonOf(runCompanion(['check', '--type', type, '--json'], mixed));
            assert.deepEqual(lines.toArray().map(companionFields), theirs.map(({ file, ...rest }) => rest));
            assert.equal(v.toCsv(lines), runCompanion(['check', '--type', type, '--csv'], mixed).toString());
            // Plain copies of the lines write the same report.
            assert.equal(v.toCsv(lines.toArray()), v.toCsv(lines));
        });
    }

    test('auto tells IDs, business numbers and other numbers apart', () => {
        const got = v.readLines('A123456789\n04595257\n830000199001010011\nfoo\nA123456780\n', { type: 'auto' })
            .toArray().map((line) => [line.type, line.valid, line.number, line.reason, line.onlySince2023]);
        assert.deepEqual(got, [
            ['national_id', true, 'A123456789', null, null],
            ['business_number', true, '04595257', null, false],
            ['mainland_residence_permit', false, null, 'other_type', null],
            [null, false, null, 'unknown_type', null],
            ['national_id', false, null, 'wrong_check_digit', null],
        ]);
    });

    test('readFileBytes takes a type as readLines does', () => {
        const bytes = new TextEncoder().encode(mixed);
        assert.equal(v.toCsv(v.readFileBytes(bytes, { type: 'auto' })), v.toCsv(v.readLines(mixed, { type: 'auto' })));
    });

    test('without a type a list is checked as IDs, its lines as they were', () => {
        const plain = v.readLines(mixed);
        assert.deepEqual(plain.toArray(), v.readLines(mixed, { type: 'id' }).toArray());
        assert.equal(plain.at(0).type, undefined);
        assert.ok(!('type' in plain.at(0).toJSON()));
        assert.equal(v.toCsv(plain), runCompanion(['check', '--csv'], mixed).toString());
        // The state that checked by type checks IDs again when asked.
        v.readLines(mixed, { type: 'auto' });
        assert.deepEqual(v.readLines(mixed).toArray(), plain.toArray());
    });

    test('a type it does not know is refused', () => {
        for (const type of ['business', 'ID', 1, null])
            assert.throws(() => v.readLines('A123456789\n', { type }), /type must be 'id', 'ubn' or 'auto'/);
        assert.throws(() => v.readLines('A123456789\n', { kind: 'auto' }), /no option 'kind'/);
        assert.throws(() => v.readColumn('A123456789\n', { type: 'all' }), /type must be/);
    });
});

describe('a column checked by type', () => {
    test('records, and the report in any pieces, are the companion\'s `check --type auto --column`', () => {
        const rows = mixed.split('\n').slice(0, -1).map((text, i) => `"${i}","${text.replaceAll('"', '""')}",x`);
        const table = `no,統一編號或身分證字號,note\r\n${rows.join('\r\n')}\r\n`;
        const dir = mkdtempSync(path.join(tmpdir(), 'varnolt-typed-'));
        try {
            writeFileSync(path.join(dir, 'mixed.csv'), table);
            const args = ['check', '--type', 'auto', '--column', '2', '--header', 'mixed.csv'];
            const theirs = jsonOf(runCompanion([...args, '--json'], '', { cwd: dir }));
            const read = v.readColumn(table, { column: 2, header: true, type: 'auto' });
            // The companion's JSON leaves the empty cells out.
            assert.deepEqual(read.records.filter((record) => record.reason !== 'empty').map((record) =>
                [record.line, record.type, record.valid, record.number, record.reason, record.onlySince2023]),
            theirs.map((line) => [line.line, line.type, line.valid, line.number, line.reason, line.only_since_2023]));

            const csv = runCompanion([...args, '--csv'], '', { cwd: dir }).toString();
            const bytes = new TextEncoder().encode(table);
            for (const pieceSize of [bytes.length, 7]) {
                const reader = v.columnReader({ column: 2, header: true, type: 'auto', report: { file: 'mixed.csv' } });
                for (let at = 0; at < bytes.length; at += pieceSize)
                    reader.read(bytes.subarray(at, at + pieceSize), { only: 'none' });
                reader.finish();
                assert.equal(reader.takeReport(), csv, `pieces of ${pieceSize}`);
            }
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
    });

    test('without a type the records carry no type', () => {
        const [record] = v.readColumn('04595257\n').records;
        assert.equal(record.reason, 'wrong_length');
        assert.ok(!('type' in record));
    });
});
