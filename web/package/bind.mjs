// The JavaScript face of the rules: turns the WebAssembly module's C
// exports into calls that take and give JavaScript values. Every verdict,
// code, region and number comes from the module; this file only carries
// texts in and results out, and checks that what it is given can be
// carried at all.
//
// The module's memory may grow during any call that allocates, and growing
// replaces the views of it: every call takes its view afresh, through
// bytes() or words(), which notice the old view's buffer gone (a grown
// memory detaches it, and its length drops to 0).
//
// Where each field of the header's structs lies is read from the module at
// load, never typed here.

// A number is ten characters; a text much longer than a line of a form is
// a mistake of the caller's, not a number to judge.
const MaxTextLength = 1 << 16;
// UTF-16 units of a list: a few million lines.
const MaxListLength = 1 << 26;
const MaxCount = 1_000_000;

// Results a call of the list check may write at once; a list's results are
// copied out after each call, so the module's memory holds no more.
const LineCapacity = 4096;
// Bytes of a list given to the module at a time.
const PieceSize = 1 << 20;

const LoneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

function isWellFormed(text) {
    return typeof text.isWellFormed === 'function' ? text.isWellFormed() : !LoneSurrogate.test(text);
}

function requireText(text, what, maxLength) {
    if (typeof text !== 'string')
        throw new TypeError(`${what}: expected a string, got ${text === null ? 'null' : typeof text}`);
    if (text.length > maxLength)
        throw new RangeError(`${what}: the text has ${text.length} characters, more than the ${maxLength} allowed`);
}

function requireWellFormed(text, what) {
    if (!isWellFormed(text))
        throw new TypeError(`${what}: the text holds a lone surrogate, which no UTF-8 text can carry`);
}

const Exports = [
    '_malloc', '_free', '_varnolt_is_valid', '_varnolt_read', '_varnolt_generate', '_varnolt_reason_code',
    '_varnolt_kind_code', '_varnolt_category_code', '_varnolt_gender_code', '_varnolt_status_message',
    '_varnolt_version', '_varnolt_region_count', '_varnolt_region_at', '_varnolt_lines_new',
    '_varnolt_lines_check', '_varnolt_lines_finish', '_varnolt_lines_free', '_varnolt_format_heading',
    '_varnolt_format_line', '_varnolt_format_heading_with', '_varnolt_lines_set_type', '_varnolt_web_layout',
    '_varnolt_web_printable', '_varnolt_web_heap_in_use',
    '_varnolt_columns_new', '_varnolt_columns_check', '_varnolt_columns_finish', '_varnolt_columns_free',
    '_varnolt_columns_texts', '_varnolt_columns_delimiter', '_varnolt_columns_column',
    '_varnolt_columns_header_count', '_varnolt_columns_header_name', '_varnolt_columns_report',
    '_varnolt_columns_report_text', '_varnolt_lines_report', '_varnolt_lines_report_text', '_varnolt_lines_carried',
    '_varnolt_read_business', '_varnolt_is_valid_business', '_varnolt_business_reason_code', '_varnolt_identify',
    '_varnolt_type_code', '_varnolt_mask',
    // The package's alone: the page's module leaves them out.
    '_varnolt_generate_business', '_varnolt_find', '_varnolt_pseudonymize',
];

export function bind(module) {
    // The exports, in an object of their own: the module object holds so
    // many names that looking one up would cost more than the call. The
    // module's first call of each export replaces a stand-in with the
    // export itself, so each is called once, with nothing to work on (every
    // one of them takes zeros), before it is taken.
    const present = Exports.filter((name) => typeof module[name] === 'function');
    for (const name of present) {
        const result = module[name](0, 0, 0, 0, 0, 0, 0, 0);
        if (name === '_malloc')
            module._free(result);
        if (name === '_varnolt_lines_new')
            module._varnolt_lines_free(result);
    }
    const m = Object.fromEntries(present.map((name) => [name, module[name]]));
    const requireExport = (name, what) => {
        if (m[name] === undefined)
            throw new TypeError(`${what}: not in this build of the rules`);
    };
    let u8 = module.HEAPU8;
    let i32 = module.HEAP32;
    let u32 = module.HEAPU32;
    const refresh = () => {
        u8 = module.HEAPU8;
        i32 = module.HEAP32;
        u32 = module.HEAPU32;
    };
    const bytes = () => {
        if (u8.length === 0)
            refresh();
        return u8;
    };
    const words = () => {
        if (u8.length === 0)
            refresh();
        return i32;
    };
    const unsignedWords = () => {
        if (u8.length === 0)
            refresh();
        return u32;
    };
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();

    // A C string of the module's, as JavaScript text.
    const cString = (pointer) => {
        const heap = bytes();
        const end = heap.indexOf(0, pointer);
        return decoder.decode(heap.subarray(pointer, end));
    };
    const orNull = (code) => (code === '' ? null : code);

    // "varnolt_line.input_start 8" and the like, as layout.varnolt_line.input_start.
    const layout = {};
    for (const row of cString(m._varnolt_web_layout()).trim().split('\n')) {
        const [name, value] = row.split(' ');
        const [struct, field] = name.split('.');
        (layout[struct] ??= {})[field] = Number(value);
    }
    const Reading = layout.varnolt_reading;
    const Generation = layout.varnolt_generation;
    const RegionLayout = layout.varnolt_region;
    const Line = layout.varnolt_line;
    const NumberSize = layout.number.size;
    const Status = layout.status;

    // The identifiers of each value, read once: index by the value.
    const codes = (codeOf, count) => Array.from({ length: count }, (_, value) => orNull(cString(codeOf(value))));
    const reasons = codes(m._varnolt_reason_code, layout.reason.last + 1);
    const types = codes(m._varnolt_type_code, layout.type.last + 1);
    const kinds = codes(m._varnolt_kind_code, 4);
    const categories = codes(m._varnolt_category_code, 5);
    const genders = codes(m._varnolt_gender_code, 3);

    // The regions in the window's order, and the same by letter. A
    // struct_size is a size_t: 32 bits in this module.
    const regions = [];
    const regionTexts = [];
    const regionsByLetter = new Map();
    const regionBlock = m._malloc(RegionLayout.size);
    for (let position = 0; position < m._varnolt_region_count(); ++position) {
        unsignedWords()[regionBlock >> 2] = RegionLayout.size;
        if (m._varnolt_region_at(position, regionBlock) !== 0)
            break;
        const letterCode = bytes()[regionBlock + RegionLayout.letter];
        const region = Object.freeze({
            letter: String.fromCharCode(letterCode),
            name: cString(regionBlock + RegionLayout.name),
        });
        regions.push(region);
        regionTexts.push(cString(regionBlock + RegionLayout.list_text));
        regionsByLetter.set(letterCode, region);
    }
    m._free(regionBlock);

    const reading = m._malloc(Reading.size);
    unsignedWords()[reading >> 2] = Reading.size;

    let scratch = m._malloc(256);
    let scratchSize = 256;

    // Copies a text into the scratch buffer as UTF-8; returns its bytes.
    // Most texts are ASCII and short, so they are copied a character at a
    // time; anything else goes through the encoder.
    const put = (text, what) => {
        requireText(text, what, MaxTextLength);
        const length = text.length;
        if (length * 3 > scratchSize) {
            m._free(scratch);
            scratchSize = length * 3;
            scratch = m._malloc(scratchSize);
        }
        const heap = bytes();
        for (let i = 0; i < length; ++i) {
            const c = text.charCodeAt(i);
            if (c >= 0x80) {
                requireWellFormed(text, what);
                return encoder.encodeInto(text, heap.subarray(scratch, scratch + scratchSize)).written;
            }
            heap[scratch + i] = c;
        }
        return length;
    };

    // Indexed by the letter's code; null where there is no region.
    const regionByCode = Array.from({ length: 128 }, (_, code) => regionsByLetter.get(code) ?? null);

    // The plain number of a reading; the text itself when it was typed so,
    // which spares making a string.
    const numberAt = (heap, at, text) => {
        if (text.length === 10) {
            let same = true;
            for (let i = 0; i < 10; ++i)
                same &&= heap[at + i] === text.charCodeAt(i);
            if (same)
                return text;
        }
        return String.fromCharCode(heap[at], heap[at + 1], heap[at + 2], heap[at + 3], heap[at + 4],
            heap[at + 5], heap[at + 6], heap[at + 7], heap[at + 8], heap[at + 9]);
    };

    // The reading's int fields, as indexes of 32-bit words.
    const validAt = (reading + Reading.valid) >> 2;
    const reasonAt = (reading + Reading.reason) >> 2;
    const positionAt = (reading + Reading.position) >> 2;
    const kindAt = (reading + Reading.kind) >> 2;
    const categoryAt = (reading + Reading.category) >> 2;
    const genderAt = (reading + Reading.gender) >> 2;
    const expectedAt = (reading + Reading.expected_check_digit) >> 2;
    const readFromHeap = (text) => {
        const fields = words();
        const heap = bytes();
        const valid = fields[validAt] === 1;
        const position = fields[positionAt];
        const expected = fields[expectedAt];
        return {
            valid,
            number: valid ? numberAt(heap, reading + Reading.number, text) : null,
            reason: reasons[fields[reasonAt]],
            position: position === 0 ? null : position,
            kind: kinds[fields[kindAt]],
            category: categories[fields[categoryAt]],
            region: regionByCode[heap[reading + Reading.region_letter] & 127],
            gender: genders[fields[genderAt]],
            expectedCheckDigit: expected < 0 ? null : expected,
        };
    };

    const generation = m._malloc(Generation.size);

    const nationalId = 1;
    const genderCodes = new Map([[undefined, 0], ['any', 0], [genders[1], 1], [genders[2], 2]]);
    const kindCodes = new Map([[undefined, nationalId], [kinds[1], 1], [kinds[2], 2]]);
    const categoryCodes = new Map([[undefined, 0], ...categories.slice(1).map((code, value) => [code, value + 1])]);

    const isValid = (text) => {
        const length = put(text, 'isValid');
        return m._varnolt_is_valid(scratch, length) === 1;
    };

    const read = (text) => {
        const length = put(text, 'read');
        m._varnolt_read(scratch, length, reading);
        return readFromHeap(text);
    };

    // A list is checked from its UTF-8 bytes, which its results keep: each
    // line's text is found there from the offsets the module gives.
    const readLines = (text, options = {}) => {
        requireText(text, 'readLines', MaxListLength);
        requireWellFormed(text, 'readLines');
        const type = checkTypeOf(options, 'readLines');
        // Into the bytes of a released list when they have room: fresh
        // memory costs more to touch than the encoding does.
        const spare = spares.input;
        spares.input = null;
        if (spare !== null && spare.length >= text.length) {
            const { read, written } = encoder.encodeInto(text, spare);
            if (read === text.length)
                return checkBytes(spare.subarray(0, written), 'readLines', type, spare);
        }
        return checkBytes(encoder.encode(text), 'readLines', type);
    };

    // Bytes as a file holds them: the companion reads files so, and a file
    // need not be valid UTF-8. They are copied, so that the caller may
    // change its array afterwards.
    const readFileBytes = (list, options = {}) => {
        const type = checkTypeOf(options, 'readFileBytes');
        if (!(list instanceof Uint8Array))
            throw new TypeError('readFileBytes: expected a Uint8Array');
        if (list.length > MaxListLength * 3)
            throw new RangeError(`readFileBytes: ${list.length} bytes, more than the ${MaxListLength * 3} allowed`);
        return checkBytes(list.slice(), 'readFileBytes', type);
    };

    // The rule a list is checked by, as the companion's --type names it.
    const checkTypeOf = (options, what) => {
        const { type = 'id' } = optionsOf(options, ['type'], what);
        if (!Object.hasOwn(layout.check_type, type))
            throw new RangeError(`${what}: type must be 'id', 'ubn' or 'auto', not ${JSON.stringify(type)}`);
        return type;
    };

    const allocate = (size, what) => {
        const pointer = m._malloc(size);
        if (pointer === 0)
            throw new RangeError(`${what}: not enough memory for ${size} bytes`);
        return pointer;
    };

    // The list check's state, its piece of input and its results: made
    // once, reused by every list, so that a list costs the module's memory
    // nothing once it is checked. The results are copied out of the module
    // after each call and live as long as the JavaScript that holds them.
    const lines = m._varnolt_lines_new();
    const piece = allocate(PieceSize, 'load');
    const results = allocate(LineCapacity * Line.size, 'load');
    const counts = allocate(8, 'load'); // consumed, then written: two size_t
    if (lines === 0)
        throw new RangeError('load: not enough memory');

    // The memory of the last list released, for the next list to reuse.
    const spares = { input: null, records: null };

    // whole is the buffer input lies at the start of, handed back to the
    // spares when the list is released.
    const checkBytes = (input, what, type, whole = input) => {
        m._varnolt_lines_set_type(lines, layout.check_type[type]);
        let records = spares.records ?? new Uint8Array(Math.min(LineCapacity, (input.length >> 3) + 16) * Line.size);
        spares.records = null;
        let count = 0;
        const copyOut = () => {
            const written = unsignedWords()[(counts >> 2) + 1];
            const size = written * Line.size;
            if ((count * Line.size) + size > records.length) {
                const grown = new Uint8Array(Math.max(records.length * 2, count * Line.size + size));
                grown.set(records.subarray(0, count * Line.size));
                records = grown;
            }
            records.set(bytes().subarray(results, results + size), count * Line.size);
            count += written;
        };
        const fail = (status) => {
            // The state must start the next list afresh.
            m._varnolt_lines_finish(lines, results, Line.size, LineCapacity, counts + 4);
            if (status === Status.utf16_text)
                throw new TypeError(`${what}: the text is UTF-16; save it as UTF-8`);
            throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
        };
        for (let from = 0; from < input.length; from += PieceSize) {
            const part = input.subarray(from, from + PieceSize);
            bytes().set(part, piece);
            for (let at = 0; at < part.length;) {
                const status = m._varnolt_lines_check(lines, piece + at, part.length - at, counts, results, Line.size,
                    LineCapacity, counts + 4);
                if (status !== 0)
                    fail(status);
                copyOut();
                at += unsignedWords()[counts >> 2];
            }
        }
        const status = m._varnolt_lines_finish(lines, results, Line.size, LineCapacity, counts + 4);
        if (status !== 0)
            fail(status);
        copyOut();
        return new LineReadings(lineTables, input, whole, records, count, type !== 'id');
    };

    // A line of visible ASCII but the backslash, which the printable form
    // doubles, is shown as it is; anything else as the module makes it
    // printable. The tests compare both with the companion's reports.
    const shown = (input, start, length, cut) => {
        let ascii = true;
        for (let i = start; i < start + length; ++i)
            ascii &&= input[i] >= 0x20 && input[i] < 0x7F && input[i] !== 0x5C;
        let text;
        if (ascii && length <= 16) {
            text = String.fromCharCode.apply(null, input.subarray(start, start + length));
        } else if (ascii) {
            text = decoder.decode(input.subarray(start, start + length));
        } else {
            bytes().set(input.subarray(start, start + length), scratch);
            text = cString(m._varnolt_web_printable(scratch, length));
        }
        return cut ? `${text}...` : text;
    };

    // A result's number, up to its NUL: an ID's ten characters or a
    // business number's eight digits.
    const numberOf = (heap, at) => {
        let end = at;
        while (end < at + NumberSize - 1 && heap[end] !== 0)
            ++end;
        return String.fromCharCode.apply(null, heap.subarray(at, end));
    };

    // What a list's line or a table's record says of its text, read from
    // the module's memory by the struct's offsets (made once, as plain
    // numbers) and added to the record after the fields it leads with.
    const addVerdict = (record, heap, at, offsets, valid) => {
        const expected = (heap[at + offsets.expected] << 24) >> 24;
        record.valid = valid;
        record.number = valid ? numberOf(heap, at + offsets.number) : null;
        record.reason = reasons[heap[at + offsets.reason]];
        record.position = heap[at + offsets.position] || null;
        record.kind = kinds[heap[at + offsets.kind]];
        record.category = categories[heap[at + offsets.category]];
        record.region = regionByCode[heap[at + offsets.region] & 127];
        record.gender = genders[heap[at + offsets.gender]];
        record.expectedCheckDigit = expected < 0 ? null : expected;
        return record;
    };
    const addType = (record, heap, at, offsets, valid) => {
        record.type = types[heap[at + offsets.type]];
        record.onlySince2023 = onlySince2023Of(record.type, valid, heap[at + offsets.onlySince2023]);
    };
    const verdictOffsets = (struct) => ({
        number: struct.number, reason: struct.reason, position: struct.position, kind: struct.kind,
        category: struct.category, region: struct.region_letter, gender: struct.gender,
        expected: struct.expected_check_digit, type: struct.type, onlySince2023: struct.only_since_2023,
    });

    const lineTables = { reasons, kinds, categories, genders, types, regionByCode, Line, shown, spares, numberOf };

    const generate = (options = {}) => {
        if (options === null || typeof options !== 'object')
            throw new TypeError('generate: expected an object of options');
        const unknown = Object.keys(options).filter((name) => !GenerateOptions.includes(name));
        if (unknown.length > 0)
            throw new TypeError(`generate: no option ${unknown.map((name) => `'${name}'`).join(', ')}; ` +
                `the options are ${GenerateOptions.join(', ')}`);
        const { count = 1, seed, regions: wanted, gender, category, unique = false } = options;
        if (category !== undefined && !categoryCodes.has(category))
            throw new RangeError(`generate: category must be one of ${categories.slice(1).map((c) => `'${c}'`).join(', ')}, ` +
                `not ${String(category)}`);
        // A category names a resident certificate's holder, as the
        // companion's --category does.
        const kind = options.kind ?? (category === undefined ? undefined : kinds[2]);
        if (category !== undefined && kind !== kinds[2])
            throw new RangeError(`generate: category is for '${kinds[2]}', not with kind '${kind}'`);
        if (typeof unique !== 'boolean')
            throw new TypeError(`generate: unique must be true or false, not ${String(unique)}`);
        if (!Number.isSafeInteger(count) || count < 0 || count > MaxCount)
            throw new RangeError(`generate: count must be a whole number from 0 to ${MaxCount}, not ${String(count)}`);
        if (!genderCodes.has(gender))
            throw new RangeError(`generate: gender must be '${genders[1]}', '${genders[2]}' or 'any', not ${String(gender)}`);
        if (!kindCodes.has(kind))
            throw new RangeError(`generate: kind must be '${kinds[1]}' or '${kinds[2]}', not ${String(kind)}`);
        const letters = regionLetters(wanted);
        const seedValue = seedOf(seed);
        const lettersSize = letters.length + 1;
        const block = m._malloc(lettersSize + count * NumberSize);
        if (block === 0)
            throw new RangeError(`generate: not enough memory for ${count} numbers`);
        try {
            const heap = bytes();
            for (let i = 0; i < letters.length; ++i)
                heap[block + i] = letters.charCodeAt(i);
            heap[block + letters.length] = 0;
            writeGeneration(unsignedWords(), Generation, generation, block, genderCodes.get(gender), kindCodes.get(kind),
                seedValue, categoryCodes.get(category), unique ? 1 : 0);
            const out = block + lettersSize;
            const status = m._varnolt_generate(generation, count, out, count * NumberSize);
            if (status === Status.not_enough_numbers)
                throw new RangeError(`generate: the options allow fewer than ${count} different numbers`);
            if (status === Status.bad_option)
                throw new RangeError(`generate: regions must be region letters A to Z, commas allowed, not ${JSON.stringify(wanted)}`);
            if (status !== 0)
                throw new RangeError(`generate: ${cString(m._varnolt_status_message(status))}`);
            const text = decoder.decode(bytes().subarray(out, out + count * NumberSize));
            const numbers = text.split('\0');
            numbers.length = count;
            return numbers;
        } finally {
            m._free(block);
        }
    };

    // The lines of readLines as `varnolt-cli check --csv` writes them: the
    // module writes every row, from a line's result and its kept text as
    // the list holds them. A line given as a plain object, such as
    // toArray() makes, carries only the text a report shows, which the
    // module then writes as it is.
    // lineOffset is added to every line's number: a list checked in
    // pieces reports each piece's lines as the whole list numbers them.
    const toCsv = (lines, { file = '-', lineOffset = 0, typed } = {}) => {
        requireExport('_varnolt_format_line', 'toCsv');
        if (!(lines instanceof LineReadings) && !Array.isArray(lines))
            throw new TypeError('toCsv: expected what readLines gives');
        if (!Number.isSafeInteger(lineOffset))
            throw new RangeError(`toCsv: lineOffset must be a whole number, not ${String(lineOffset)}`);
        if (lines instanceof LineReadings)
            lines._requireLive('toCsv');
        requireText(file, 'toCsv', MaxTextLength);
        requireWellFormed(file, 'toCsv');
        const name = encoder.encode(file);
        const Csv = 0;
        const InputShown = 2;
        // Lines checked by type are written with the type's columns, as
        // `check --type` writes them; so are plain lines that carry a type,
        // unless typed says otherwise (a heading alone has no lines to tell).
        if (typed !== undefined && typeof typed !== 'boolean')
            throw new TypeError(`toCsv: typed must be true or false, not ${String(typed)}`);
        const byType = typed ?? (lines instanceof LineReadings ? lines.typed : lines.some((line) => line?.type !== undefined));
        const TypeFlag = byType ? layout.format.type : 0;
        // The area: a line's result, the file's name, a line's text, then
        // the rows written, decoded whenever the room is used up.
        let textRoom = layout.line.kept;
        let room = 1 << 16;
        let area = 0;
        let head = 0; // the bytes before the rows: what a larger area keeps
        const textAt = () => area + Line.size + name.length;
        const outAt = () => textAt() + textRoom;
        const allocateArea = () => {
            const fresh = allocate(Line.size + name.length + textRoom + room, 'toCsv');
            if (area === 0)
                bytes().set(name, fresh + Line.size);
            else
                bytes().copyWithin(fresh, area, area + head);
            m._free(area);
            area = fresh;
            head = Line.size + name.length + textRoom;
        };
        const texts = [];
        let used = 0;
        const flush = () => {
            texts.push(decoder.decode(bytes().subarray(outAt(), outAt() + used)));
            used = 0;
        };
        // Calls the module until the row fits the room left, or a room of
        // its own.
        const write = (call) => {
            for (;;) {
                const status = call(outAt() + used, room - used);
                const needed = unsignedWords()[counts >> 2];
                if (status === 0) {
                    used += needed;
                    return;
                }
                if (needed < room - used)
                    throw new RangeError(`toCsv: ${cString(m._varnolt_status_message(status))}`);
                flush();
                if (needed >= room) {
                    room = needed + 1;
                    allocateArea();
                }
            }
        };
        try {
            allocateArea();
            write((out, size) => m._varnolt_format_heading_with(Csv, TypeFlag, out, size, counts));
            for (const line of lines) {
                let record;
                let text;
                let flags = TypeFlag;
                if (line instanceof LineReading) {
                    [record, text] = line._source();
                } else {
                    const input = line?.input;
                    requireText(input, 'toCsv', MaxTextLength);
                    requireWellFormed(input, 'toCsv');
                    record = recordOf(line);
                    text = encoder.encode(input);
                    flags |= InputShown;
                }
                if (text.length > textRoom) {
                    flush();
                    textRoom = text.length;
                    allocateArea();
                }
                const heap = bytes();
                heap.set(record, area);
                heap.set(text, textAt());
                if (lineOffset !== 0) {
                    const w = unsignedWords();
                    const at = (area + Line.line) >> 2;
                    const number = Math.max(0, w[at] + w[at + 1] * 2 ** 32 + lineOffset);
                    w[at] = number % 2 ** 32;
                    w[at + 1] = Math.floor(number / 2 ** 32);
                }
                write((out, size) => m._varnolt_format_line(Csv, flags, area, area + Line.size, name.length, textAt(),
                    text.length, out, size, counts));
            }
            flush();
        } finally {
            m._free(area);
        }
        return texts.join('');
    };

    // The result a line in the form of a reading stands for, as the module
    // writes one, so that the module can write its row; a field it does
    // not know makes the module refuse the line.
    const codeOf = (table, code) => (code === null || code === undefined ? 0 : (table.indexOf(code) + 256) % 256);
    const byteOf = (value, none) => (value === null || value === undefined ? none : Number.isInteger(value) ? value & 255 : 255);
    const recordOf = (line) => {
        const record = new Uint8Array(Line.size);
        const lineNumber = Number.isSafeInteger(line.line) && line.line >= 0 ? line.line : 0;
        const words = new DataView(record.buffer);
        words.setUint32(Line.line, lineNumber % 2 ** 32, true);
        words.setUint32(Line.line + 4, Math.floor(lineNumber / 2 ** 32), true);
        record[Line.valid] = line.valid === true ? 1 : 0;
        record[Line.reason] = codeOf(reasons, line.reason);
        record[Line.position] = byteOf(line.position, 0);
        record[Line.kind] = codeOf(kinds, line.kind);
        record[Line.category] = codeOf(categories, line.category);
        record[Line.gender] = codeOf(genders, line.gender);
        record[Line.expected_check_digit] = byteOf(line.expectedCheckDigit, 255);
        const letter = line.region?.letter;
        record[Line.region_letter] = typeof letter === 'string' && letter.length === 1 ? letter.charCodeAt(0) & 255 : 0;
        if (line.valid === true && typeof line.number === 'string')
            for (let i = 0; i < 10 && i < line.number.length; ++i)
                record[Line.number + i] = line.number.charCodeAt(i) & 255;
        record[Line.type] = codeOf(types, line.type);
        record[Line.only_since_2023] = line.onlySince2023 === true ? 1 : 0;
        return record;
    };

    // A column of a table, read by the library as the companion reads one.
    // A table read a piece at a time by the library's column reader, whose
    // state carries a quote, a row or a byte-order mark cut by a piece's
    // end into the next piece; readColumn is this reader given the whole
    // input at once.
    const columnReader = (options = {}, what = 'columnReader') => {
        if (options === null || typeof options !== 'object')
            throw new TypeError(`${what}: expected an object of options`);
        const known = what === 'readColumn' ? ColumnOptions : ReaderOptions;
        const unknown = Object.keys(options).filter((name) => !known.includes(name));
        if (unknown.length > 0)
            throw new TypeError(`${what}: no option ${unknown.map((name) => `'${name}'`).join(', ')}; ` +
                `the options are ${known.join(', ')}`);
        const { column = 1, header = false, delimiter, fileName, report } = options;
        const type = checkTypeOf({ type: options.type }, what);
        const typed = type !== 'id';
        const byName = typeof column === 'string';
        if (byName ? column.trim() === '' : !(Number.isSafeInteger(column) && column >= 1 && column <= 0xFFFFFFFF))
            throw new RangeError(`${what}: column must be a number from 1 or a header's name, not ${JSON.stringify(column)}`);
        if (typeof header !== 'boolean')
            throw new TypeError(`${what}: header must be true or false, not ${String(header)}`);
        if (delimiter !== undefined && !(typeof delimiter === 'string' && delimiter.length === 1 &&
            delimiter.charCodeAt(0) > 0 && delimiter.charCodeAt(0) < 0x80 && !'"\r\n'.includes(delimiter)))
            throw new RangeError(`${what}: delimiter must be one ASCII character other than a quote or a line break, ` +
                `not ${JSON.stringify(delimiter)}`);
        if (fileName !== undefined && typeof fileName !== 'string')
            throw new TypeError(`${what}: fileName must be a string`);
        if (report !== undefined) {
            if (report === null || typeof report !== 'object' || typeof report.file !== 'string')
                throw new TypeError(`${what}: report must be an object with the file's name, as { file: 'list.csv' }`);
            requireText(report.file, what, MaxTextLength);
            requireWellFormed(report.file, what);
        }
        const Record = layout.varnolt_record;
        const Options = layout.varnolt_column_options;
        const nameBytes = byName ? encoder.encode(column) : new Uint8Array(0);
        const fileBytes = encoder.encode(fileName ?? '');
        const reportBytes = encoder.encode(report?.file ?? '');
        const block = allocate(Options.size + 16 + nameBytes.length + 1 + fileBytes.length + 1 + reportBytes.length, what);
        // Words first, where they stay aligned: the state's address, then
        // consumed, written and a text's length; the texts after them.
        const state = block + Options.size;
        const countsAt = state + 4;
        const lengthAt = countsAt + 8;
        const nameAt = lengthAt + 4;
        const fileAt = nameAt + nameBytes.length + 1;
        const reportAt = fileAt + fileBytes.length + 1;
        let columns = 0;
        let ended = null; // what the table told, once its state is given back
        let reportText = [];
        const headerOf = () => {
            if (columns === 0 || m._varnolt_columns_header_count(columns) === 0)
                return null;
            const names = [];
            for (let i = 0; i < m._varnolt_columns_header_count(columns); ++i) {
                const at = m._varnolt_columns_header_name(columns, i, lengthAt);
                const length = unsignedWords()[lengthAt >> 2];
                names.push(decoder.decode(bytes().subarray(at, at + length)));
            }
            return names;
        };
        const told = () => {
            if (ended)
                return ended;
            const chosen = columns === 0 ? 0 : m._varnolt_columns_column(columns);
            return {
                delimiter: columns === 0 ? null : String.fromCharCode(m._varnolt_columns_delimiter(columns)),
                column: chosen === 0 ? null : chosen,
                header: headerOf(),
            };
        };
        const giveBack = () => {
            if (ended)
                return;
            ended = told();
            m._varnolt_columns_free(columns);
            m._free(block);
            columns = 0;
        };
        const fail = (status) => {
            const error = new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
            error.code = status === Status.no_such_column ? 'no_such_column'
                : status === Status.ambiguous_column ? 'ambiguous_column'
                    : status === Status.header_too_long ? 'header_too_long' : 'fault';
            error.header = headerOf();
            error.delimiter = columns === 0 ? null : String.fromCharCode(m._varnolt_columns_delimiter(columns));
            giveBack();
            throw error;
        };
        // Every row read is counted; only the records asked for are made,
        // which is what costs.
        const counts = { records: 0, valid: 0, wrong: 0, empty: 0 };
        const ValidAt = Record.valid;
        const ReasonAt = Record.reason;
        const Empty = layout.reason.empty;
        // The struct's offsets as plain numbers: a look-up in the layout,
        // made at load, costs more than the rest of a record.
        const [LineAt, RecordAt, StartAt, LengthAt, CutAt, FieldCountAt] = ['line', 'record', 'input_start',
            'input_length', 'cut', 'field_count'].map((field) => Record[field]);
        const Offsets = verdictOffsets(Record);
        const RecordSize = Record.size;
        const copyOut = (records, only) => {
            const written = unsignedWords()[(countsAt >> 2) + 1];
            if (report) {
                const at = m._varnolt_columns_report_text(columns, lengthAt);
                const length = unsignedWords()[lengthAt >> 2];
                if (length > 0)
                    reportText.push(decoder.decode(bytes().subarray(at, at + length)));
            }
            let texts = null;
            // Making a text printable may grow the memory: the view is
            // taken afresh after it.
            let heap = bytes();
            counts.records += written;
            for (let i = 0; i < written; ++i) {
                const at = results + i * RecordSize;
                const valid = heap[at + ValidAt] === 1;
                const empty = !valid && heap[at + ReasonAt] === Empty;
                if (valid)
                    ++counts.valid;
                else if (empty)
                    ++counts.empty;
                else
                    ++counts.wrong;
                if (only === 'none' || (only === 'wrong' && (valid || empty)))
                    continue;
                if (texts === null) {
                    const textsAt = m._varnolt_columns_texts(columns, lengthAt);
                    texts = bytes().slice(textsAt, textsAt + unsignedWords()[lengthAt >> 2]);
                }
                const input = shown(texts, wordAt(heap, at + StartAt), wordAt(heap, at + LengthAt),
                    heap[at + CutAt] === 1);
                heap = bytes();
                const record = addVerdict({
                    line: wideAt(heap, at + LineAt),
                    record: wideAt(heap, at + RecordAt),
                    input,
                }, heap, at, Offsets, valid);
                record.fieldCount = wordAt(heap, at + FieldCountAt);
                if (typed)
                    addType(record, heap, at, Offsets, valid);
                records.push(record);
            }
        };
        const requireOpen = (call) => {
            if (ended)
                throw new TypeError(`${what}: ${call} after the table was finished or released`);
        };
        try {
            const heap = bytes();
            heap.fill(0, block, block + Options.size);
            heap.set(nameBytes, nameAt);
            heap[nameAt + nameBytes.length] = 0;
            heap.set(fileBytes, fileAt);
            heap[fileAt + fileBytes.length] = 0;
            heap.set(reportBytes, reportAt);
            const w = unsignedWords();
            w[(block + Options.column) >> 2] = byName ? 0 : column;
            w[(block + Options.name) >> 2] = byName ? nameAt : 0;
            w[(block + Options.header) >> 2] = header ? 1 : 0;
            w[(block + Options.file_name) >> 2] = fileName === undefined ? 0 : fileAt;
            w[(block + Options.type) >> 2] = layout.check_type[type];
            w[block >> 2] = Options.size;
            bytes()[block + Options.delimiter] = delimiter === undefined ? 0 : delimiter.charCodeAt(0);
            const made = m._varnolt_columns_new(block, state);
            if (made !== 0)
                fail(made);
            columns = unsignedWords()[state >> 2];
            if (report) {
                const status = m._varnolt_columns_report(columns, report.formulaGuard === false ? 1 : 0,
                    reportAt, reportBytes.length);
                if (status !== 0)
                    fail(status);
            }
        } catch (error) {
            giveBack();
            throw error;
        }
        return {
            // The records of the rows that end in these bytes (UTF-8): all
            // of them, only the wrong ones (neither valid nor empty), or
            // none, the rows only counted.
            read(input, { only = 'all' } = {}) {
                requireOpen('read');
                if (!(input instanceof Uint8Array))
                    throw new TypeError(`${what}: read expects a Uint8Array`);
                if (!['all', 'wrong', 'none'].includes(only))
                    throw new RangeError(`${what}: only must be 'all', 'wrong' or 'none', not ${JSON.stringify(only)}`);
                const records = [];
                for (let from = 0; from < input.length; from += PieceSize) {
                    const part = input.subarray(from, from + PieceSize);
                    bytes().set(part, piece);
                    for (let at = 0; at < part.length;) {
                        const status = m._varnolt_columns_check(columns, piece + at, part.length - at, countsAt, results,
                            Record.size, ColumnCapacity, countsAt + 4);
                        if (status !== 0)
                            fail(status);
                        copyOut(records, only);
                        at += unsignedWords()[countsAt >> 2];
                    }
                }
                return records;
            },
            // The last row's record, if it has no line end; the state is
            // then given back.
            finish({ only = 'all' } = {}) {
                requireOpen('finish');
                const records = [];
                const status = m._varnolt_columns_finish(columns, results, Record.size, ColumnCapacity, countsAt + 4);
                if (status !== 0)
                    fail(status);
                copyOut(records, only);
                giveBack();
                return records;
            },
            // The report written since it was last taken.
            takeReport() {
                const text = reportText.join('');
                reportText = [];
                return text;
            },
            release: giveBack,
            // The rows read so far: all, valid, wrong and empty.
            get counts() { return { ...counts }; },
            get delimiter() { return told().delimiter; },
            get column() { return told().column; },
            get header() { return told().header; },
        };
    };

    // A list read a piece at a time by a state of the library's own, which
    // carries a line, a line end or a byte-order mark cut by a piece's end
    // into the next, and numbers the lines as the whole list does; it may
    // write the companion's CSV report as it reads, so that a list of any
    // length costs JavaScript nothing a line but the lines it asks for.
    const listReader = (options = {}) => {
        const what = 'listReader';
        const { report } = optionsOf(options, ['type', 'report'], what);
        const type = checkTypeOf({ type: options.type }, what);
        const typed = type !== 'id';
        if (report !== undefined) {
            if (report === null || typeof report !== 'object' || typeof report.file !== 'string')
                throw new TypeError(`${what}: report must be an object with the file's name, as { file: 'list.txt' }`);
            requireText(report.file, what, MaxTextLength);
            requireWellFormed(report.file, what);
        }
        const reportBytes = encoder.encode(report?.file ?? '');
        // Words first, where they stay aligned: consumed, written and a
        // text's length; the file's name after them.
        const block = allocate(12 + reportBytes.length, what);
        const countsAt = block;
        const lengthAt = block + 8;
        let state = m._varnolt_lines_new();
        if (state === 0) {
            m._free(block);
            throw new RangeError(`${what}: not enough memory`);
        }
        const giveBack = () => {
            if (state === 0)
                return;
            m._varnolt_lines_free(state);
            m._free(block);
            state = 0;
        };
        const fail = (status) => {
            giveBack();
            if (status === Status.utf16_text)
                throw new TypeError(`${what}: the text is UTF-16; give it as UTF-8`);
            throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
        };
        try {
            m._varnolt_lines_set_type(state, layout.check_type[type]);
            if (report) {
                bytes().set(reportBytes, block + 12);
                const status = m._varnolt_lines_report(state, report.formulaGuard === false ? 1 : 0, block + 12,
                    reportBytes.length);
                if (status !== 0)
                    fail(status);
            }
        } catch (error) {
            giveBack();
            throw error;
        }
        const counts = { lines: 0, valid: 0, wrong: 0 };
        // The report's bytes since it was last taken, in one buffer reused
        // from call to call: a fresh array for each call's rows cost the
        // browser more than writing them.
        let reportBuffer = new Uint8Array(0);
        let reportUsed = 0;
        let given = 0; // bytes handed to the state before the current call
        const [LineAt, StartAt, LengthAt, ValidAt, CutAt] = ['line', 'input_start', 'input_length', 'valid', 'cut']
            .map((field) => Line[field]);
        const Offsets = verdictOffsets(Line);
        const LineSize = Line.size;
        // The call's results, those asked for made into records; textAt is
        // where the call's piece lay in the module's memory.
        const copyOut = (records, only, textAt) => {
            const written = unsignedWords()[(countsAt >> 2) + 1];
            if (report) {
                const at = m._varnolt_lines_report_text(state, lengthAt);
                const length = unsignedWords()[lengthAt >> 2];
                if (reportUsed + length > reportBuffer.length) {
                    const grown = new Uint8Array(Math.max(reportBuffer.length * 2, reportUsed + length));
                    grown.set(reportBuffer.subarray(0, reportUsed));
                    reportBuffer = grown;
                }
                reportBuffer.set(bytes().subarray(at, at + length), reportUsed);
                reportUsed += length;
            }
            // Making a text printable may grow the memory: the view is
            // taken afresh after it.
            let heap = bytes();
            counts.lines += written;
            for (let i = 0; i < written; ++i) {
                const at = results + i * LineSize;
                const valid = heap[at + ValidAt] === 1;
                if (valid)
                    ++counts.valid;
                else
                    ++counts.wrong;
                if (only === 'none' || (only === 'wrong' && valid))
                    continue;
                const length = wordAt(heap, at + LengthAt);
                const carried = i === 0 ? m._varnolt_lines_carried(state, lengthAt) : 0;
                const input = carried !== 0
                    ? shown(heap, carried, length, heap[at + CutAt] === 1)
                    : shown(heap, textAt + wideAt(heap, at + StartAt) - given, length, heap[at + CutAt] === 1);
                heap = bytes();
                const record = addVerdict({ line: wideAt(heap, at + LineAt), input }, heap, at, Offsets, valid);
                if (typed)
                    addType(record, heap, at, Offsets, valid);
                records.push(record);
            }
        };
        const requireOpen = (call) => {
            if (state === 0)
                throw new TypeError(`${what}: ${call} after the list was finished or released`);
        };
        const requireOnly = (only) => {
            if (!['all', 'wrong', 'none'].includes(only))
                throw new RangeError(`${what}: only must be 'all', 'wrong' or 'none', not ${JSON.stringify(only)}`);
        };
        return {
            // The records of the non-blank lines that end in these bytes:
            // all of them, only the wrong ones, or none, the lines only
            // counted.
            read(input, { only = 'all' } = {}) {
                requireOpen('read');
                if (!(input instanceof Uint8Array))
                    throw new TypeError(`${what}: read expects a Uint8Array`);
                requireOnly(only);
                const records = [];
                for (let from = 0; from < input.length; from += PieceSize) {
                    const part = input.subarray(from, from + PieceSize);
                    bytes().set(part, piece);
                    for (let at = 0; at < part.length;) {
                        const status = m._varnolt_lines_check(state, piece + at, part.length - at, countsAt, results,
                            LineSize, LineCapacity, countsAt + 4);
                        if (status !== 0)
                            fail(status);
                        copyOut(records, only, piece + at);
                        const consumed = unsignedWords()[countsAt >> 2];
                        at += consumed;
                        given += consumed;
                    }
                }
                return records;
            },
            // The last line's record, if it has no line end; the state is
            // then given back.
            finish({ only = 'all' } = {}) {
                requireOpen('finish');
                requireOnly(only);
                const records = [];
                const status = m._varnolt_lines_finish(state, results, LineSize, LineCapacity, countsAt + 4);
                if (status !== 0)
                    fail(status);
                copyOut(records, only, 0);
                giveBack();
                return records;
            },
            // The report's UTF-8 bytes written since it was last taken: a
            // view of the reader's own buffer, which the next read or
            // finish writes over, so that a large report costs no fresh
            // memory a piece; copy it (a Blob does) to keep it.
            takeReport() {
                const taken = reportBuffer.subarray(0, reportUsed);
                reportUsed = 0;
                return taken;
            },
            release: giveBack,
            // The non-blank lines read so far: all, valid and wrong.
            get counts() { return { ...counts }; },
        };
    };

    const readColumn = (input, options = {}) => {
        const what = 'readColumn';
        let bytesIn;
        if (typeof input === 'string') {
            requireText(input, what, MaxListLength);
            requireWellFormed(input, what);
            bytesIn = encoder.encode(input);
        } else if (input instanceof Uint8Array) {
            if (input.length > MaxListLength * 3)
                throw new RangeError(`${what}: ${input.length} bytes, more than the ${MaxListLength * 3} allowed`);
            bytesIn = input;
        } else if (options === null || typeof options !== 'object') {
            throw new TypeError(`${what}: expected an object of options`);
        } else {
            throw new TypeError(`${what}: expected a string or a Uint8Array`);
        }
        const reader = columnReader(options, what);
        try {
            const records = reader.read(bytesIn);
            records.push(...reader.finish());
            return { delimiter: reader.delimiter, column: reader.column, header: reader.header, records };
        } finally {
            reader.release();
        }
    };

    // Business numbers (統一編號), read and made by the module.
    const BusinessReading = layout.varnolt_business_reading;
    const BusinessGeneration = layout.varnolt_business_generation;
    const businessReasons = codes(m._varnolt_business_reason_code, layout.business_reason.last + 1);
    const businessReading = allocate(BusinessReading.size, 'load');
    unsignedWords()[businessReading >> 2] = BusinessReading.size;
    const businessField = (field) => words()[(businessReading + BusinessReading[field]) >> 2];

    const isValidBusiness = (text) => {
        const length = put(text, 'isValidBusiness');
        return m._varnolt_is_valid_business(scratch, length) === 1;
    };

    const readBusiness = (text) => {
        const length = put(text, 'readBusiness');
        m._varnolt_read_business(scratch, length, businessReading);
        const valid = businessField('valid') === 1;
        const at = businessReading + BusinessReading.number;
        return {
            valid,
            number: valid ? decoder.decode(bytes().subarray(at, at + layout.business.size - 1)) : null,
            reason: businessReasons[businessField('reason')],
            position: businessField('position') || null,
            onlySince2023: businessField('only_since_2023') === 1,
        };
    };

    const generateBusiness = (options = {}) => {
        const what = 'generateBusiness';
        requireExport('_varnolt_generate_business', what);
        const { count = 1, seed, unique = false, oldRule = false } = optionsOf(options, BusinessGenerateOptions, what);
        if (!Number.isSafeInteger(count) || count < 0 || count > MaxCount)
            throw new RangeError(`${what}: count must be a whole number from 0 to ${MaxCount}, not ${String(count)}`);
        for (const [name, value] of [['unique', unique], ['oldRule', oldRule]])
            if (typeof value !== 'boolean')
                throw new TypeError(`${what}: ${name} must be true or false, not ${String(value)}`);
        const seedValue = seedOf(seed, what);
        const size = layout.business.size;
        const block = allocate(BusinessGeneration.size + count * size, what);
        try {
            const w = unsignedWords();
            bytes().fill(0, block, block + BusinessGeneration.size);
            w[block >> 2] = BusinessGeneration.size;
            w[(block + BusinessGeneration.unique) >> 2] = unique ? 1 : 0;
            w[(block + BusinessGeneration.old_rule_too) >> 2] = oldRule ? 1 : 0;
            w[(block + BusinessGeneration.seed) >> 2] = Number(seedValue & 0xFFFFFFFFn);
            w[(block + BusinessGeneration.seed + 4) >> 2] = Number(seedValue >> 32n);
            const out = block + BusinessGeneration.size;
            const status = m._varnolt_generate_business(block, count, out, count * size);
            if (status !== 0)
                throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
            const numbers = decoder.decode(bytes().subarray(out, out + count * size)).split('\0');
            numbers.length = count;
            return numbers;
        } finally {
            m._free(block);
        }
    };

    // What a text is: every type it has the shape of, most likely first.
    const Identification = layout.varnolt_identification;
    const Identity = layout.varnolt_identity;
    const checks = [];
    for (const [name, value] of Object.entries(layout.check))
        checks[value] = name;
    const identification = allocate(Identification.size, 'load');
    unsignedWords()[identification >> 2] = Identification.size;
    const identify = (text) => {
        const length = put(text, 'identify');
        m._varnolt_identify(scratch, length, identification);
        const heap = bytes();
        const fields = words();
        const found = [];
        for (let i = 0; i < unsignedWords()[(identification + Identification.count) >> 2]; ++i) {
            const at = identification + Identification.types + i * Identity.size;
            const expected = heap[at + Identity.expected_check];
            found.push({
                type: types[fields[(at + Identity.type) >> 2]],
                check: checks[fields[(at + Identity.check) >> 2]],
                expectedCheck: expected === 0 ? null : String.fromCharCode(expected),
                onlySince2023: fields[(at + Identity.only_since_2023) >> 2] === 1,
                leadingZeroLost: fields[(at + Identity.leading_zero_lost) >> 2] === 1,
            });
        }
        return found;
    };

    // A text of any size, or a file's bytes, put into the module's memory
    // with room bytes to spare after it; its UTF-8 is given back too, for
    // find to count characters in.
    const putLarge = (input, what, room) => {
        let encoded;
        if (typeof input === 'string') {
            requireText(input, what, MaxListLength);
            requireWellFormed(input, what);
            encoded = encoder.encode(input);
        } else if (input instanceof Uint8Array) {
            if (input.length > MaxListLength * 3)
                throw new RangeError(`${what}: ${input.length} bytes, more than the ${MaxListLength * 3} allowed`);
            encoded = input;
        } else {
            throw new TypeError(`${what}: expected a string or a Uint8Array, got ${input === null ? 'null' : typeof input}`);
        }
        const at = allocate(encoded.length + room, what);
        bytes().set(encoded, at);
        return { at, length: encoded.length, encoded };
    };

    // The result of mask or pseudonymize, in the form the input came in.
    const rewritten = (input, out, length) => {
        const result = bytes().subarray(out, out + length);
        return typeof input === 'string' ? decoder.decode(result) : result.slice();
    };

    const flagsOf = (validOnly, what, more = []) => {
        let flags = 0;
        for (const [name, value, flag] of [['validOnly', validOnly, layout.flag.valid_only], ...more]) {
            if (typeof value !== 'boolean')
                throw new TypeError(`${what}: ${name} must be true or false, not ${String(value)}`);
            flags |= value ? flag : 0;
        }
        return flags;
    };

    // Every number in a text, where it stands as JavaScript counts (so
    // that text.slice(index, index + length) is the number), whatever its
    // check digit says.
    const Found = layout.varnolt_found;
    const find = (text, options = {}) => {
        const what = 'find';
        requireExport('_varnolt_find', what);
        if (typeof text !== 'string')
            throw new TypeError(`${what}: expected a string, got ${text === null ? 'null' : typeof text}`);
        const { validOnly = false } = optionsOf(options, ['validOnly'], what);
        const flags = flagsOf(validOnly, what);
        const { at, length, encoded } = putLarge(text, what, 8);
        let results = 0;
        try {
            const countAt = at + ((length + 3) & ~3);
            const call = (capacity) => {
                const status = m._varnolt_find(at, length, flags, results, Found.size, capacity, countAt);
                if (status !== 0)
                    throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
                return unsignedWords()[countAt >> 2];
            };
            const count = call(0);
            if (count === 0)
                return [];
            results = allocate(count * Found.size, what);
            call(count);
            const heap = bytes();
            const w = unsignedWords();
            const numbers = new Array(count);
            // UTF-16 units counted from the UTF-8, rather than decoded,
            // which would make a string of every stretch: a character of
            // four bytes is two units, any other one.
            let byte = 0;
            let index = 0;
            const unitsTo = (end) => {
                for (; byte < end; ++byte) {
                    const b = encoded[byte];
                    index += (b & 0xC0) === 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
                }
                return index;
            };
            for (let i = 0; i < count; ++i) {
                const record = results + i * Found.size;
                const offset = w[(record + Found.offset) >> 2];
                const start = unitsTo(offset);
                const end = unitsTo(offset + w[(record + Found.length) >> 2]);
                numbers[i] = {
                    text: text.slice(start, end),
                    index: start,
                    length: end - start,
                    valid: heap[record + Found.valid] === 1,
                    kind: kinds[heap[record + Found.kind]],
                };
            }
            return numbers;
        } finally {
            m._free(results);
            m._free(at);
        }
    };

    const mask = (input, options = {}) => {
        const what = 'mask';
        const { keepFirst = 6, keepLast = 0, validOnly = false } = optionsOf(options, ['keepFirst', 'keepLast', 'validOnly'], what);
        for (const [name, value] of [['keepFirst', keepFirst], ['keepLast', keepLast]])
            if (!Number.isSafeInteger(value) || value < 0)
                throw new RangeError(`${what}: ${name} must be a whole number from 0, not ${String(value)}`);
        const flags = flagsOf(validOnly, what);
        const { at, length } = putLarge(input, what, 0);
        let out = 0;
        try {
            out = allocate(length + 1, what);
            // A count past ten is passed as ten, which the module refuses
            // as it refuses any pair that hides nothing, rather than
            // wrapped into a C int.
            const status = m._varnolt_mask(at, length, Math.min(keepFirst, 10), Math.min(keepLast, 10), flags, out, length + 1);
            if (status === Status.bad_option)
                throw new RangeError(`${what}: keepFirst and keepLast must leave a character hidden, not ${keepFirst} and ${keepLast}`);
            if (status !== 0)
                throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
            return rewritten(input, out, length);
        } finally {
            m._free(out);
            m._free(at);
        }
    };

    const pseudonymize = (input, key, options = {}) => {
        const what = 'pseudonymize';
        requireExport('_varnolt_pseudonymize', what);
        if (!(key instanceof Uint8Array))
            throw new TypeError(`${what}: the key must be a Uint8Array or a Buffer of its bytes`);
        const { reverse = false, keepRegion = false, validOnly = false } =
            optionsOf(options, ['reverse', 'keepRegion', 'validOnly'], what);
        const flags = flagsOf(validOnly, what, [['reverse', reverse, layout.flag.reverse],
            ['keepRegion', keepRegion, layout.flag.keep_region]]);
        const { at, length } = putLarge(input, what, 0);
        let out = 0;
        let keyAt = 0;
        try {
            out = allocate(length + 1, what);
            keyAt = allocate(Math.max(key.length, 1), what);
            bytes().set(key, keyAt);
            const status = m._varnolt_pseudonymize(keyAt, key.length, at, length, flags, out, length + 1);
            if (status === Status.bad_key)
                throw new RangeError(`${what}: the key has ${key.length} bytes; AES takes 16, 24 or 32`);
            if (status !== 0)
                throw new RangeError(`${what}: ${cString(m._varnolt_status_message(status))}`);
            return rewritten(input, out, length);
        } finally {
            // The key leaves no copy behind in memory another call reuses.
            if (keyAt !== 0)
                bytes().fill(0, keyAt, keyAt + key.length);
            m._free(keyAt);
            m._free(out);
            m._free(at);
        }
    };

    const regionTextsByLetter = new Map(regions.map((region, position) => [region.letter, regionTexts[position]]));
    const heapInUse = () => m._varnolt_web_heap_in_use();

    return Object.freeze({
        version: cString(m._varnolt_version()),
        regions: Object.freeze(regions.map((region, position) =>
            Object.freeze({ ...region, text: regionTexts[position] }))),
        isValid,
        read,
        readLines,
        readFileBytes,
        generate,
        toCsv,
        heapInUse,
        readColumn,
        columnReader: (options) => columnReader(options),
        listReader,
        isValidBusiness,
        readBusiness,
        generateBusiness,
        identify,
        find,
        mask,
        pseudonymize,
    });
}

// A little-endian field of the module's memory as a plain number: 32 bits,
// or 64 whose top byte a line or record number never reaches.
function wordAt(heap, at) {
    return heap[at] + heap[at + 1] * 2 ** 8 + heap[at + 2] * 2 ** 16 + heap[at + 3] * 2 ** 24;
}

function wideAt(heap, at) {
    return wordAt(heap, at) + (heap[at + 4] + heap[at + 5] * 2 ** 8 + heap[at + 6] * 2 ** 16) * 2 ** 32;
}

// As the companion reports it: whether a valid business number is valid
// only by the rule of 2023; null for anything else.
function onlySince2023Of(type, valid, flag) {
    return type === 'business_number' && valid ? flag === 1 : null;
}

// Checks that options are an object of known names; gives them back.
function optionsOf(options, known, what) {
    if (options === null || typeof options !== 'object')
        throw new TypeError(`${what}: expected an object of options`);
    const unknown = Object.keys(options).filter((name) => !known.includes(name));
    if (unknown.length > 0)
        throw new TypeError(`${what}: no option ${unknown.map((name) => `'${name}'`).join(', ')}; ` +
            `the options are ${known.join(', ')}`);
    return options;
}

// The options generateBusiness knows: oldRule is the companion's --old-rule.
const BusinessGenerateOptions = ['count', 'seed', 'unique', 'oldRule'];

// The options readColumn knows, as the companion's --column, --header and
// --delimiter, and the file's name that chooses the delimiter when none is.
const ColumnOptions = ['column', 'header', 'delimiter', 'fileName', 'type'];
// columnReader's, which may also write the companion's CSV report.
const ReaderOptions = [...ColumnOptions, 'report'];

// Results a call of the column check writes: each is larger than a line's,
// so the line check's room holds fewer of them.
const ColumnCapacity = 2048;

// The options generate knows, spelt as the companion's JSON spells them.
const GenerateOptions = ['count', 'seed', 'regions', 'gender', 'kind', 'category', 'unique'];

function writeGeneration(words, layout, at, letters, gender, kind, seed, category, unique) {
    words[at >> 2] = layout.size;
    words[(at + layout.regions) >> 2] = letters;
    words[(at + layout.gender) >> 2] = gender;
    words[(at + layout.kind) >> 2] = kind;
    words[(at + layout.seed) >> 2] = Number(seed & 0xFFFFFFFFn);
    words[(at + layout.seed + 4) >> 2] = Number(seed >> 32n);
    words[(at + layout.category) >> 2] = category;
    words[(at + layout.unique) >> 2] = unique;
}

function regionLetters(wanted) {
    if (wanted === undefined || wanted === null)
        return '';
    const text = Array.isArray(wanted) ? wanted.join(',') : wanted;
    if (typeof text !== 'string')
        throw new TypeError('generate: regions must be a string of letters or an array of them');
    if (text.length > 256 || /[^\x20-\x7e]/.test(text))
        throw new RangeError(`generate: regions must be region letters A to Z, commas allowed, not ${JSON.stringify(wanted)}`);
    return text;
}

function seedOf(seed, what = 'generate') {
    if (seed === undefined)
        return randomSeed();
    if (typeof seed === 'number' && Number.isSafeInteger(seed) && seed >= 0)
        return BigInt(seed);
    if (typeof seed === 'bigint' && seed >= 0n && seed < 1n << 64n)
        return seed;
    throw new RangeError(`${what}: seed must be a whole number from 0 to 2^64 - 1, not ${String(seed)}`);
}

function randomSeed() {
    const words = new Uint32Array(2);
    if (globalThis.crypto?.getRandomValues) {
        globalThis.crypto.getRandomValues(words);
    } else {
        words[0] = Math.random() * 2 ** 32;
        words[1] = Math.random() * 2 ** 32;
    }
    return (BigInt(words[1]) << 32n) | BigInt(words[0]);
}

// The lines of a list, as readLines gives them. A list may hold millions
// of lines, so its results stay compact, as the module wrote them, beside
// the list's bytes, and each line's reading is made only when asked for.
// Both live outside the module's memory, so a list dropped without
// release() costs only what the garbage collector takes back.
class LineReadings {
    #tables;
    #input;   // the list's UTF-8 bytes
    #whole;   // the buffer they begin
    #records; // the module's results, Line.size bytes each
    #words;
    #count;
    #typed;

    constructor(tables, input, whole, records, count, typed) {
        this.#tables = tables;
        this.#input = input;
        this.#whole = whole;
        this.#records = records;
        this.#words = new Uint32Array(records.buffer, records.byteOffset, records.length >> 2);
        this.#count = count;
        this.#typed = typed;
    }

    // Whether the list was checked by type ('ubn' or 'auto').
    get typed() {
        return this.#typed;
    }

    get length() {
        return this.#count;
    }

    at(index) {
        const i = index < 0 ? index + this.#count : index;
        return Number.isInteger(i) && i >= 0 && i < this.#count ? new LineReading(this, i) : undefined;
    }

    // A plain iterator rather than a generator: a loop over it then
    // compiles to little more than the readings it makes.
    [Symbol.iterator]() {
        const lines = this;
        const count = this.#count;
        let i = 0;
        return {
            next: () => (i < count ? { value: new LineReading(lines, i++), done: false } : { value: undefined, done: true }),
            [Symbol.iterator]() {
                return this;
            },
        };
    }

    toArray() {
        return Array.from(this, (line) => line.toJSON());
    }

    toJSON() {
        return this.toArray();
    }

    // The list's memory serves the next list: nothing reads it here again.
    release() {
        if (this.#records === null)
            return;
        this.#tables.spares.input = this.#whole;
        this.#tables.spares.records = this.#records;
        this.#input = null;
        this.#whole = null;
        this.#records = null;
        this.#words = null;
    }

    _requireLive(what) {
        if (this.#records === null)
            throw new Error(`${what}: these lines were released`);
    }

    _tables() {
        return this.#tables;
    }

    // For the readings' getters: a byte of line i's result at a field's
    // offset, and a 64-bit field that a list's size keeps below 2^53.
    _byte(i, offset) {
        this._requireLive('a line of readLines');
        return this.#records[i * this.#tables.Line.size + offset];
    }

    _wide(i, offset) {
        this._requireLive('a line of readLines');
        const at = (i * this.#tables.Line.size + offset) >> 2;
        return this.#words[at] + this.#words[at + 1] * 2 ** 32;
    }

    _input(i) {
        const Line = this.#tables.Line;
        const start = this._wide(i, Line.input_start);
        const length = this.#words[(i * Line.size + Line.input_length) >> 2];
        return this.#tables.shown(this.#input, start, length, this._byte(i, Line.cut) === 1);
    }

    // Line i's result and its kept text, as the module gave them.
    _source(i) {
        this._requireLive('toCsv');
        const Line = this.#tables.Line;
        const start = this._wide(i, Line.input_start);
        const length = this.#words[(i * Line.size + Line.input_length) >> 2];
        return [this.#records.subarray(i * Line.size, (i + 1) * Line.size), this.#input.subarray(start, start + length)];
    }

    _number(i) {
        return this.#tables.numberOf(this.#records, i * this.#tables.Line.size + this.#tables.Line.number);
    }
}

// One line's reading: the fields of read() with the line's number and its
// text as the companion shows it.
class LineReading {
    #lines;
    #index;

    constructor(lines, index) {
        this.#lines = lines;
        this.#index = index;
    }

    #field(name) {
        return this.#lines._byte(this.#index, this.#lines._tables().Line[name]);
    }

    get line() { return this.#lines._wide(this.#index, this.#lines._tables().Line.line); }
    get input() { return this.#lines._input(this.#index); }
    get valid() { return this.#field('valid') === 1; }
    get number() { return this.valid ? this.#lines._number(this.#index) : null; }
    get reason() { return this.#lines._tables().reasons[this.#field('reason')]; }
    get position() { return this.#field('position') || null; }
    get kind() { return this.#lines._tables().kinds[this.#field('kind')]; }
    get category() { return this.#lines._tables().categories[this.#field('category')]; }
    get region() { return this.#lines._tables().regionByCode[this.#field('region_letter') & 127]; }
    get gender() { return this.#lines._tables().genders[this.#field('gender')]; }
    get expectedCheckDigit() {
        const expected = (this.#field('expected_check_digit') << 24) >> 24;
        return expected < 0 ? null : expected;
    }
    // Only in a list checked by type: undefined otherwise.
    get type() { return this.#lines.typed ? this.#lines._tables().types[this.#field('type')] : undefined; }
    get onlySince2023() {
        return this.#lines.typed ? onlySince2023Of(this.type, this.valid, this.#field('only_since_2023')) : undefined;
    }

    _source() {
        return this.#lines._source(this.#index);
    }

    toJSON() {
        const { line, input, valid, number, reason, position, kind, category, region, gender, expectedCheckDigit } = this;
        const json = { line, input, valid, number, reason, position, kind, category, region, gender, expectedCheckDigit };
        if (this.#lines.typed) {
            json.type = this.type;
            json.onlySince2023 = this.onlySince2023;
        }
        return json;
    }

    [Symbol.for('nodejs.util.inspect.custom')]() {
        return this.toJSON();
    }
}
