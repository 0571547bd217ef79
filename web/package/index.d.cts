// The package's types, declared once here for require(); index.d.ts gives
// the same to import.

/** A region of household registration, such as { letter: 'A', name: '台北市' }. */
export interface Region {
    readonly letter: string;
    readonly name: string;
}

/** A region as the desktop window's list shows it: text is "台北市(A)". */
export interface ListedRegion extends Region {
    readonly text: string;
}

export type Reason =
    | 'wrong_length'
    | 'not_a_region_letter'
    | 'second_character_not_allowed'
    | 'not_a_digit'
    | 'wrong_check_digit';
export type Kind = 'national_id' | 'resident_certificate' | 'legacy_resident_certificate';
export type Category =
    | 'foreign_or_stateless'
    | 'national_without_household_registration'
    | 'hong_kong_or_macao'
    | 'mainland_china';
export type Gender = 'male' | 'female';

/**
 * What a strict reading of a text found, named as the companion's JSON
 * names it. A value not read far enough to be known is null.
 */
export interface Reading {
    valid: boolean;
    /** The plain form, capitals and ASCII digits; null unless valid. */
    number: string | null;
    /** The first fault; null for a valid number. */
    reason: Reason | null;
    /** The 1-based character of the fault; null for none or a wrong length. */
    position: number | null;
    kind: Kind | null;
    category: Category | null;
    region: Region | null;
    gender: Gender | null;
    expectedCheckDigit: number | null;
}

/** The rule a list or a column is checked by, as `varnolt-cli check --type`: 'id' when left out. */
export type CheckType = 'id' | 'ubn' | 'auto';

/** Why a line checked by type is wrong when the ID's reasons do not say it. */
export type TypeReason = 'wrong_check_sum' | 'other_type' | 'unknown_type';

export interface CheckOptions {
    /**
     * 'ubn' checks every line as a business number (統一編號); 'auto' checks each by the
     * rule of the type its shape tells, and any other type is wrong ('other_type').
     */
    type?: CheckType;
}

/** One non-blank line of a list. */
export interface LineReading extends Omit<Reading, 'reason'> {
    /** The line's number, blank lines counted. */
    line: number;
    /** The line without the blanks around it, as the companion shows it. */
    input: string;
    /** A business number's eight digits too, in a check by type. */
    number: string | null;
    reason: Reason | TypeReason | null;
    /** Only in a check by type: the type the line was judged as, or null for none known. */
    type?: NumberType | null;
    /** Only in a check by type: for a valid business number, whether only the rule of 2023 takes it; else null. */
    onlySince2023?: boolean | null;
}

/**
 * The lines of a list. Their results stay compact in the module's memory
 * and each line's reading is made when asked for, so a list of millions of
 * lines costs little. release() frees that memory at once; a list dropped
 * without it is freed when the garbage collector takes it.
 */
export interface LineReadings extends Iterable<LineReading> {
    readonly length: number;
    /** The reading of the line at an index (negative counts from the end), or undefined. */
    at(index: number): LineReading | undefined;
    /** Every line as a plain object. */
    toArray(): LineReading[];
    toJSON(): LineReading[];
    /** Whether the list was checked by type ('ubn' or 'auto'): its lines then carry type and onlySince2023. */
    readonly typed: boolean;
    /** Frees the results; reading a line afterwards throws. */
    release(): void;
}

export interface GenerateOptions {
    /** How many numbers, 0 to 1,000,000; 1 when left out. */
    count?: number;
    /** The same seed and options give the same numbers as `varnolt-cli generate --seed`. */
    seed?: number | bigint;
    /** Region letters such as 'AFZ', 'A,F,Z' or ['A', 'F', 'Z']; all 26 when left out. */
    regions?: string | readonly string[];
    /** Either when left out or 'any'. */
    gender?: Gender | 'any';
    /** 'national_id' when left out, or 'resident_certificate' when a category is given. */
    kind?: 'national_id' | 'resident_certificate';
    /** The holder's category of a resident certificate, as `varnolt-cli generate --category`; any when left out. */
    category?: Category;
    /** Never the same number twice in one call, as `varnolt-cli generate --unique`; false when left out. */
    unique?: boolean;
}

/** Why a row of a table gave no reading, as the companion's CSV report says. */
export type RowReason = 'row_too_short' | 'row_too_long' | 'empty';

/** One row of a table after its header, blank rows included. */
export interface ColumnRecord extends Omit<LineReading, 'reason'> {
    /** The line of the text the row starts on. */
    line: number;
    /** The row's number as a spreadsheet counts it: the header is 1, and a row over several lines counts once. */
    record: number;
    /** The field without the blanks around it, as the companion shows it; '' for a row not read. */
    input: string;
    /** A reading's reason, or why the row was not read: 'empty' is no verdict, neither valid nor invalid. */
    reason: Reason | TypeReason | RowReason | null;
    /** The row's count of fields. */
    fieldCount: number;
}

export interface ColumnOptions {
    /** The column from 1, or a header's name (implies header); 1 when left out. 身分證字號 and its variants are one name. */
    column?: number | string;
    /** The first non-blank row names the columns and is not read; false when left out. */
    header?: boolean;
    /** One ASCII character such as ',', ';' or '\t'; when left out, a tab for a fileName ending in .tsv, else a comma. */
    delimiter?: string;
    /** The file's name, only to choose the delimiter as the companion does. */
    fileName?: string;
    /** As readLines's: the records then carry type and onlySince2023, and the report the type's columns. */
    type?: CheckType;
}

export interface ColumnResult {
    /** The delimiter the table was read with. */
    delimiter: string;
    /** The column read, from 1: the one asked for, or the one the name chose. */
    column: number | null;
    /** The header's fields, byte for byte as in the table, or null without a header. */
    header: string[] | null;
    records: ColumnRecord[];
}

/** What readColumn throws when the header does not give the column: a RangeError with these. */
export interface ColumnError extends RangeError {
    code: 'no_such_column' | 'ambiguous_column' | 'header_too_long' | 'fault';
    /** The header's fields, for the user to pick one, or null when none were read. */
    header: string[] | null;
    delimiter: string | null;
}

export interface ColumnReaderOptions extends ColumnOptions {
    /** Also write the companion's CSV report (`check --csv --column`) as the table is read; formulaGuard false as its --no-formula-guard. */
    report?: { file: string; formulaGuard?: boolean };
}

/** A table given a piece at a time; its delimiter, column and header read as ColumnResult's. */
export interface ColumnReader {
    /**
     * The records of the rows that end in these UTF-8 bytes; throws a ColumnError as readColumn does.
     * only: 'wrong' gives those neither valid nor empty, 'none' none; every row is counted either way.
     */
    read(bytes: Uint8Array, options?: { only?: 'all' | 'wrong' | 'none' }): ColumnRecord[];
    /** The last row's record, if it has no line end; the reader's memory is then given back. */
    finish(options?: { only?: 'all' | 'wrong' | 'none' }): ColumnRecord[];
    /** The rows read so far, empty ones (no verdict) apart. */
    readonly counts: { records: number; valid: number; wrong: number; empty: number };
    /** The report's text written since the last call, the heading row first. */
    takeReport(): string;
    /** Gives the reader's memory back unfinished; finish, a ColumnError and a second call do too. */
    release(): void;
    readonly delimiter: string | null;
    readonly column: number | null;
    readonly header: string[] | null;
}

export interface ListReaderOptions extends CheckOptions {
    /** Also write the companion's CSV report (`check --csv`, with `--type` as checked) as the list is read; formulaGuard false as its --no-formula-guard. */
    report?: { file: string; formulaGuard?: boolean };
}

/**
 * A list given a piece at a time, cut anywhere, read as readFileBytes reads
 * it whole: the library carries a line cut by a piece's end into the next
 * and numbers the lines as the whole list does.
 */
export interface ListReader {
    /**
     * The lines that end in these bytes, as plain objects; throws a TypeError for a list that begins as UTF-16.
     * only: 'wrong' gives the invalid ones, 'none' none; every line is counted either way.
     */
    read(bytes: Uint8Array, options?: { only?: 'all' | 'wrong' | 'none' }): LineReading[];
    /** The last line, if it has no line end; the reader's memory is then given back. */
    finish(options?: { only?: 'all' | 'wrong' | 'none' }): LineReading[];
    /** The non-blank lines read so far. */
    readonly counts: { lines: number; valid: number; wrong: number };
    /**
     * The report's UTF-8 bytes written since the last call, the heading row first: a view of the
     * reader's own buffer, which the next read() or finish() writes over; copy it (a Blob does) to keep it.
     */
    takeReport(): Uint8Array;
    /** Gives the reader's memory back unfinished; finish and a second call do too. */
    release(): void;
}

/** Why a text is no business number (統一編號). */
export type BusinessReason = 'wrong_length' | 'not_a_digit' | 'wrong_check_sum';

/** What reading a text as a business number found. */
export interface BusinessReading {
    valid: boolean;
    /** Eight ASCII digits; null unless valid. */
    number: string | null;
    reason: BusinessReason | null;
    /** The 1-based character of the first non-digit; null otherwise. */
    position: number | null;
    /** Valid under the rule since 1 April 2023 only: a system that still follows the older rule refuses it. */
    onlySince2023: boolean;
}

export interface BusinessGenerateOptions {
    /** How many numbers, 0 to 1,000,000; 1 when left out. */
    count?: number;
    /** The same seed gives the same numbers as `varnolt-cli generate --type ubn --seed`. */
    seed?: number | bigint;
    /** Never the same number twice in one call; false when left out. */
    unique?: boolean;
    /** Only numbers the rule before 2023 takes too, as `--old-rule`; false when left out. */
    oldRule?: boolean;
}

export type NumberType =
    | 'national_id'
    | 'resident_certificate'
    | 'legacy_resident_certificate'
    | 'business_number'
    | 'citizen_digital_certificate'
    | 'mobile_barcode'
    | 'donation_code'
    | 'mainland_residence_permit'
    | 'mainland_identity_card';

/** One type a text has the shape of, and what that type's check says of it. */
export interface Identity {
    type: NumberType;
    /** 'no_check_digit' for a type that carries none: only the shape is known. */
    check: 'no_check_digit' | 'passes' | 'fails';
    /** The check character an ID or a mainland number should end with; null for other types. */
    expectedCheck: string | null;
    /** A valid business number that the rule before 2023 refuses. */
    onlySince2023: boolean;
    /** Seven digits that are a valid business number once a lost leading 0 is back. */
    leadingZeroLost: boolean;
}

/** A number found in a text: text.slice(index, index + length) is it. */
export interface FoundNumber {
    text: string;
    index: number;
    length: number;
    /** Whether its check digit holds. */
    valid: boolean;
    kind: Kind;
}

export interface MaskOptions {
    /** Characters left readable at the start; 6 when left out, so A12345****. */
    keepFirst?: number;
    /** Characters left readable at the end; 0 when left out. At least one of ten stays hidden. */
    keepLast?: number;
    /** Only numbers whose check digit holds; false when left out. */
    validOnly?: boolean;
}

export interface PseudonymizeOptions {
    /** Turns pseudonyms made with the same key back into the numbers. */
    reverse?: boolean;
    /** The pseudonym keeps the region letter, as `--keep region`. */
    keepRegion?: boolean;
    /** Only numbers whose check digit holds. */
    validOnly?: boolean;
}

export interface Varnolt {
    /** The version of the rules, as `varnolt-cli --version` prints it. */
    readonly version: string;
    /** The 26 regions in the desktop window's order. */
    readonly regions: readonly ListedRegion[];
    /** Whether a text is a valid number; blanks around it, small letters and full-width forms are accepted. */
    isValid(text: string): boolean;
    read(text: string): Reading;
    /** Reads every line of a list at once; blank lines are skipped but counted. */
    readLines(text: string, options?: CheckOptions): LineReadings;
    /** The same for a file's bytes, which need not be valid UTF-8. */
    readFileBytes(bytes: Uint8Array, options?: CheckOptions): LineReadings;
    /** Throws a TypeError naming any option it does not know. */
    generate(options?: GenerateOptions): string[];
    /**
     * The lines as `varnolt-cli check --csv` writes them; file names the input, '-' when left out.
     * lineOffset is added to each line's number, for a list read in pieces. Lines checked by type are
     * written as `check --type` writes them; typed says so for a list that cannot tell, such as none.
     */
    toCsv(lines: LineReadings | readonly LineReading[],
        options?: { file?: string; lineOffset?: number; typed?: boolean }): string;
    /** Bytes of the module's memory in use, to watch for leaks. */
    heapInUse(): number;
    /**
     * Checks one column of a table (CSV, TSV or a pasted range), read as
     * `varnolt-cli check --csv --column` reads a file; throws a ColumnError
     * when the header does not give the column.
     */
    readColumn(input: string | Uint8Array, options?: ColumnOptions): ColumnResult;
    /** The same column read a piece at a time, for a file too large to hold; call finish() or release(). */
    columnReader(options?: ColumnReaderOptions): ColumnReader;
    /** A list read a piece at a time, for a file too large to hold; call finish() or release(). */
    listReader(options?: ListReaderOptions): ListReader;
    /** Whether a text is a valid business number (統一編號) under the rule since 2023; blanks around it and full-width digits are accepted. */
    isValidBusiness(text: string): boolean;
    readBusiness(text: string): BusinessReading;
    /** Valid business numbers for test data; throws a TypeError naming any option it does not know. */
    generateBusiness(options?: BusinessGenerateOptions): string[];
    /** Every type the text has the shape of, most likely first; empty for none. */
    identify(text: string): Identity[];
    /** Every ID-shaped number of a text standing as a word of its own, whatever its check digit. */
    find(text: string, options?: { validOnly?: boolean }): FoundNumber[];
    /** The text with every number masked and all else as it was; bytes in, bytes out. */
    mask(input: string, options?: MaskOptions): string;
    mask(input: Uint8Array, options?: MaskOptions): Uint8Array;
    /**
     * The text with every number replaced by its pseudonym under the key
     * (16, 24 or 32 bytes), the same as `varnolt-cli pseudonymize --key`
     * gives with a key file of those bytes; all else as it was.
     */
    pseudonymize(input: string, key: Uint8Array, options?: PseudonymizeOptions): string;
    pseudonymize(input: Uint8Array, key: Uint8Array, options?: PseudonymizeOptions): Uint8Array;
}

export function load(): Promise<Varnolt>;
export default load;
