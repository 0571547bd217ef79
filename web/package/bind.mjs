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

// A number is ten characters; a text much longer than a line of a form is
// a mistake of the caller's, not a number to judge.
const MaxTextLength = 1 << 16;
// UTF-16 units of a list: a few million lines.
const MaxListLength = 1 << 26;
const MaxCount = 1_000_000;

const NumberSize = 11;
const GenerationSize = 24;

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
    '_varnolt_version', '_varnolt_web_region_text', '_varnolt_web_region_letter', '_varnolt_web_region_name',
    '_varnolt_web_check_lines', '_varnolt_web_line_records', '_varnolt_web_line_text',
    '_varnolt_web_line_input', '_varnolt_web_release_lines', '_varnolt_web_printable',
    '_varnolt_web_heap_in_use',
];

export function bind(module) {
    // The exports, in an object of their own: the module object holds so
    // many names that looking one up would cost more than the call. The
    // module's first call of each export replaces a stand-in with the
    // export itself, so each is called once, with nothing to work on (every
    // one of them takes zeros), before it is taken.
    for (const name of Exports) {
        const result = module[name](0, 0, 0, 0);
        if (name === '_malloc')
            module._free(result);
    }
    const m = Object.fromEntries(Exports.map((name) => [name, module[name]]));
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

    // The identifiers of each value, read once: index by the value.
    const codes = (codeOf, count) => Array.from({ length: count }, (_, value) => orNull(cString(codeOf(value))));
    const reasons = codes(m._varnolt_reason_code, 6);
    const kinds = codes(m._varnolt_kind_code, 4);
    const categories = codes(m._varnolt_category_code, 5);
    const genders = codes(m._varnolt_gender_code, 3);

    // The regions in the window's order, and the same by letter.
    const regions = [];
    const regionTexts = [];
    const regionsByLetter = new Map();
    for (let position = 0; ; ++position) {
        const text = m._varnolt_web_region_text(position);
        if (text === 0)
            break;
        const letterCode = m._varnolt_web_region_letter(position);
        const region = Object.freeze({
            letter: String.fromCharCode(letterCode),
            name: cString(m._varnolt_web_region_name(position)),
        });
        regions.push(region);
        regionTexts.push(cString(text));
        regionsByLetter.set(letterCode, region);
    }

    const reading = m._malloc(64);
    unsignedWords()[reading >> 2] = 64;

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

    const readFromHeap = (text) => {
        const fields = words();
        const at = reading >> 2;
        const heap = bytes();
        const valid = fields[at + 1] === 1;
        const position = fields[at + 3];
        const expected = fields[at + 7];
        return {
            valid,
            number: valid ? numberAt(heap, reading + 49, text) : null,
            reason: reasons[fields[at + 2]],
            position: position === 0 ? null : position,
            kind: kinds[fields[at + 4]],
            category: categories[fields[at + 5]],
            region: regionByCode[heap[reading + 32] & 127],
            gender: genders[fields[at + 6]],
            expectedCheckDigit: expected < 0 ? null : expected,
        };
    };

    const generation = m._malloc(GenerationSize);

    const nationalId = 1;
    const genderCodes = new Map([[undefined, 0], ['any', 0], [genders[1], 1], [genders[2], 2]]);
    const kindCodes = new Map([[undefined, nationalId], [kinds[1], 1], [kinds[2], 2]]);

    const isValid = (text) => {
        const length = put(text, 'isValid');
        return m._varnolt_is_valid(scratch, length) === 1;
    };

    const read = (text) => {
        const length = put(text, 'read');
        m._varnolt_read(scratch, length, reading);
        return readFromHeap(text);
    };

    // A list is encoded straight into the module's memory. A list of ASCII
    // takes as many bytes as it has characters; only another list needs
    // room for three bytes a character.
    const readLines = (text) => {
        requireText(text, 'readLines', MaxListLength);
        requireWellFormed(text, 'readLines');
        for (const bytesPerCharacter of [1, 3]) {
            const size = text.length * bytesPerCharacter;
            const input = allocate(size + 1, 'readLines');
            const { read, written } = encoder.encodeInto(text, bytes().subarray(input, input + size));
            if (read === text.length)
                return checkAt(input, written, 'readLines');
            m._free(input);
        }
        throw new Error('readLines: the text did not fit three bytes a character');
    };

    // Bytes as a file holds them: the companion reads files so, and a file
    // need not be valid UTF-8.
    const readFileBytes = (list) => {
        if (!(list instanceof Uint8Array))
            throw new TypeError('readFileBytes: expected a Uint8Array');
        if (list.length > MaxListLength * 3)
            throw new RangeError(`readFileBytes: ${list.length} bytes, more than the ${MaxListLength * 3} allowed`);
        const input = allocate(list.length + 1, 'readFileBytes');
        bytes().set(list, input);
        return checkAt(input, list.length, 'readFileBytes');
    };

    const allocate = (size, what) => {
        const pointer = m._malloc(size);
        if (pointer === 0)
            throw new RangeError(`${what}: not enough memory for ${size} bytes`);
        return pointer;
    };

    // Where the module puts the handle of a list's results.
    const handleOut = m._malloc(4);

    // Checks the list at input, which the results take over. The lines end
    // where the companion's do only when the last one ends with a newline
    // too.
    const checkAt = (input, length, what) => {
        bytes()[input + length] = 10;
        const count = m._varnolt_web_check_lines(input, length + 1, handleOut);
        if (count === -2)
            throw new TypeError(`${what}: the text is UTF-16; save it as UTF-8`);
        if (count < 0)
            throw new RangeError(`${what}: not enough memory for the results`);
        return new LineReadings(lineMemory, unsignedWords()[handleOut >> 2], count);
    };

    // Lines that their holder forgets without releasing them are released
    // once the garbage collector has taken them.
    const forgotten = new FinalizationRegistry((handle) => m._varnolt_web_release_lines(handle));
    const lineMemory = {
        reasons, kinds, categories, genders, regions, decoder, bytes, words, forgotten,
        recordsOf: (handle) => m._varnolt_web_line_records(handle),
        textOf: (handle) => m._varnolt_web_line_text(handle),
        inputOf: (handle) => m._varnolt_web_line_input(handle),
        release: (handle) => m._varnolt_web_release_lines(handle),
    };

    const generate = (options = {}) => {
        if (options === null || typeof options !== 'object')
            throw new TypeError('generate: expected an object of options');
        const { count = 1, seed, regions: wanted, gender, kind } = options;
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
            writeGeneration(unsignedWords(), generation, block, genderCodes.get(gender), kindCodes.get(kind), seedValue);
            const out = block + lettersSize;
            const status = m._varnolt_generate(generation, count, out, count * NumberSize);
            if (status === 5)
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

    // The library's own reading of the file name, so that a report names
    // the input exactly as the companion does.
    const printable = (text) => {
        const length = put(text, 'toCsv');
        return cString(m._varnolt_web_printable(scratch, length));
    };

    // The lines of readLines as `varnolt-cli check --csv` writes them.
    const toCsv = (lines, { file = '-' } = {}) => {
        if (!(lines instanceof LineReadings) && !Array.isArray(lines))
            throw new TypeError('toCsv: expected what readLines gives');
        if (lines instanceof LineReadings)
            lines._requireLive('toCsv');
        const name = csvField(printable(file));
        const rows = ['file,line,input,number,valid,kind,category,region,gender,reason,position,expected_check_digit\n'];
        for (const l of lines) {
            rows.push(`${name},${l.line},${csvField(l.input)},${l.number ?? ''},${l.valid},${l.kind ?? ''},` +
                `${l.category ?? ''},${l.region ? regionTextsByLetter.get(l.region.letter) : ''},` +
                `${l.gender ?? ''},${l.reason ?? ''},${l.position ?? ''},${l.expectedCheckDigit ?? ''}\n`);
        }
        return rows.join('');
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
    });
}

function writeGeneration(words, at, letters, gender, kind, seed) {
    words[at >> 2] = GenerationSize;
    words[(at >> 2) + 1] = letters;
    words[(at >> 2) + 2] = gender;
    words[(at >> 2) + 3] = kind;
    words[(at >> 2) + 4] = Number(seed & 0xFFFFFFFFn);
    words[(at >> 2) + 5] = Number(seed >> 32n);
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

function seedOf(seed) {
    if (seed === undefined)
        return randomSeed();
    if (typeof seed === 'number' && Number.isSafeInteger(seed) && seed >= 0)
        return BigInt(seed);
    if (typeof seed === 'bigint' && seed >= 0n && seed < 1n << 64n)
        return seed;
    throw new RangeError(`generate: seed must be a whole number from 0 to 2^64 - 1, not ${String(seed)}`);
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
// of lines, so its results stay where the module wrote them, compact, and
// each line's reading is made only when asked for. release() gives the
// module its memory back at once; a list forgotten without it is released
// when the garbage collector takes it.
class LineReadings {
    #memory;
    #handle;
    #count;
    #records; // index of the first record's first word
    #text;    // address of the text stream
    #input;   // address of the input

    constructor(memory, handle, count) {
        this.#memory = memory;
        this.#handle = handle;
        this.#count = count;
        this.#records = memory.recordsOf(handle) >> 2;
        this.#text = memory.textOf(handle);
        this.#input = memory.inputOf(handle);
        memory.forgotten.register(this, handle, this);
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

    release() {
        if (this.#handle === 0)
            return;
        this.#memory.forgotten.unregister(this);
        this.#memory.release(this.#handle);
        this.#handle = 0;
    }

    _requireLive(what) {
        if (this.#handle === 0)
            throw new Error(`${what}: these lines were released`);
    }

    // For the readings' getters: a word of line i's record, and the text
    // at an offset of the text stream.
    _word(i, word) {
        this._requireLive('a line of readLines');
        return this.#memory.words()[this.#records + (i << 2) + word];
    }

    _tables() {
        return this.#memory;
    }

    // Where the text after the one at an offset of the text stream begins.
    _nextLine(offset) {
        return this.#memory.bytes().indexOf(10, this.#text + offset) + 1 - this.#text;
    }

    // The text from an offset, of the input or of the text stream, to the
    // next newline; a short ASCII text, the usual case, is made without the
    // decoder.
    _textFrom(offset, inInput) {
        this._requireLive('a line of readLines');
        const text = this.#memory.bytes();
        const start = (inInput ? this.#input : this.#text) + offset;
        const end = text.indexOf(10, start);
        if (end - start <= 16) {
            let ascii = true;
            for (let i = start; i < end; ++i)
                ascii &&= text[i] < 0x80;
            if (ascii)
                return String.fromCharCode.apply(null, text.subarray(start, end));
        }
        return this.#memory.decoder.decode(text.subarray(start, end));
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

    #fields() {
        return this.#lines._word(this.#index, 1);
    }

    get line() { return this.#lines._word(this.#index, 0); }
    get input() {
        return this.#lines._textFrom(this.#lines._word(this.#index, 3), (this.#fields() >> 21) & 1);
    }
    get valid() { return (this.#fields() & 1) === 1; }
    get number() {
        if (!this.valid)
            return null;
        // After the line's text, unless the number reads the same.
        if ((this.#fields() >> 20) & 1)
            return this.input;
        // The shown text is then in the text stream, and the number next.
        const start = this.#lines._word(this.#index, 3);
        return this.#lines._textFrom(this.#lines._nextLine(start), false);
    }
    get reason() { return this.#lines._tables().reasons[(this.#fields() >> 1) & 7]; }
    get position() { return this.#lines._word(this.#index, 2) || null; }
    get kind() { return this.#lines._tables().kinds[(this.#fields() >> 4) & 3]; }
    get category() { return this.#lines._tables().categories[(this.#fields() >> 6) & 7]; }
    get region() {
        const position = (this.#fields() >> 15) & 31;
        return position === 0 ? null : this.#lines._tables().regions[position - 1];
    }
    get gender() { return this.#lines._tables().genders[(this.#fields() >> 9) & 3]; }
    get expectedCheckDigit() {
        const expected = ((this.#fields() >> 11) & 15) - 1;
        return expected < 0 ? null : expected;
    }

    toJSON() {
        const { line, input, valid, number, reason, position, kind, category, region, gender, expectedCheckDigit } = this;
        return { line, input, valid, number, reason, position, kind, category, region, gender, expectedCheckDigit };
    }

    [Symbol.for('nodejs.util.inspect.custom')]() {
        return this.toJSON();
    }
}

// A field of the companion's CSV: quoted only when it holds a comma or a
// quote; what the module has made printable holds no line break.
function csvField(text) {
    if (!/[",]/.test(text))
        return text;
    return `"${text.replaceAll('"', '""')}"`;
}
