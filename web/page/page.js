// The page's behaviour. It runs inside the bundle that web/tools/build-page.mjs
// makes, after the WebAssembly module's loader (createVarnoltModule), the
// module's bytes (wasmBase64) and the package's bind(); so it is one classic
// script that also runs from a page opened from disk.
//
// Every verdict, number and region comes from the module; this file only
// puts them into words.
//
// The same script runs twice: in the page, and in the worker that checks
// lists, so that no list, however long, holds the page up.
const inWorker = typeof document === 'undefined';
// The page's own script, which the worker is made from.
const ownScript = inWorker ? null : document.currentScript;

const kindNames = {
    national_id: '國民身分證',
    resident_certificate: '居留證',
    legacy_resident_certificate: '舊式居留證',
};
const genderNames = { male: '男', female: '女' };
const categoryNames = {
    foreign_or_stateless: '外國人或無國籍',
    national_without_household_registration: '無戶籍國民',
    hong_kong_or_macao: '香港或澳門居民',
    mainland_china: '大陸地區人民',
};

// Why a number is wrong, in plain words.
function reasonText(reading) {
    switch (reading.reason) {
    case 'wrong_length': return '長度不對：身份證字號是 10 個字';
    case 'not_a_region_letter': return '第 1 個字不是戶籍地的英文字母';
    case 'second_character_not_allowed': return '第 2 個字不對：身分證是 1 或 2，居留證是 8、9 或 A 到 D';
    case 'not_a_digit': return `第 ${reading.position} 個字不是數字`;
    case 'wrong_check_digit': return `最後一碼檢查碼不對，應該是 ${reading.expectedCheckDigit}`;
    case 'empty': return '空白的儲存格';
    case 'row_too_short': return `這一列只有 ${reading.fieldCount} 欄，沒有這一欄`;
    case 'row_too_long': return '這一列太長，沒有讀';
    default: return '';
    }
}

// What a valid number says about its holder.
function detailsText(reading) {
    const parts = [kindNames[reading.kind], `${reading.region.name}(${reading.region.letter})`, genderNames[reading.gender]];
    if (reading.category)
        parts.push(categoryNames[reading.category]);
    return parts.join('，');
}

// The types of number a text can look like, as a clerk calls them.
const typeNames = {
    business_number: '統一編號',
    citizen_digital_certificate: '自然人憑證號碼',
    mobile_barcode: '電子發票手機條碼',
    donation_code: '電子發票捐贈碼',
    mainland_residence_permit: '大陸核發的港澳台居民居住證號碼',
    mainland_identity_card: '大陸居民身分證號碼',
};
const idTypes = ['national_id', 'resident_certificate', 'legacy_resident_certificate'];

// Why a business number is wrong, in plain words.
function businessReasonText(reading) {
    switch (reading.reason) {
    case 'wrong_length': return '長度不對：統一編號是 8 個數字';
    case 'not_a_digit': return `第 ${reading.position} 個字不是數字`;
    case 'wrong_check_sum': return '不符合統一編號的檢查規則，可能打錯了';
    default: return '';
    }
}

// One type a text looks like, and what that type's check says of it.
function typeText(type, business) {
    const name = typeNames[type.type];
    if (type.type === 'business_number') {
        if (type.leadingZeroLost)
            return `少了開頭 0 的${name}，補上 0 就正確`;
        if (type.check === 'fails')
            return `${name}，錯誤!（${businessReasonText(business)}）`;
        return type.onlySince2023 ? `${name}，正確!（依 2023 年 4 月起的新規則才正確，舊的系統可能不接受）` : `${name}，正確!`;
    }
    if (type.check === 'no_check_digit')
        return `${name}的格式（這種號碼沒有檢查碼，只能看格式）`;
    if (type.check === 'passes')
        return `${name}，檢查碼正確`;
    return type.expectedCheck ? `${name}，檢查碼不對，應該是 ${type.expectedCheck}` : `${name}，檢查碼不對`;
}

// The single box's verdict on any text: an ID as the window judges it;
// a business number, or a number that only looks like an ID, said to be
// what it is. Gives the words and whether they tell of a fault.
function verdictOf(v, text) {
    const reading = v.read(text);
    if (reading.valid)
        return [`身份證字號正確!（${detailsText(reading)}）`, false];
    const types = v.identify(text);
    const business = v.readBusiness(text);
    if (types.length === 0 || idTypes.includes(types[0].type)) {
        const asBusiness = types.length === 0 && business.reason === 'not_a_digit' ? `；若是統一編號，${businessReasonText(business)}` : '';
        return [`身份證字號錯誤!（${reasonText(reading)}）${asBusiness}`, true];
    }
    const [first, ...others] = types;
    const lookAlike = first.type.startsWith('mainland_') ? '這不是台灣的身份證字號：' : '';
    const words = lookAlike + '這是' + typeText(first, business) + others.map((type) => `；也可能是${typeText(type, business)}`).join('');
    return [words, first.check === 'fails'];
}

// Why a text could not be checked at all, in plain words: the package
// refuses what no UTF-8 text can carry and what is far too long to be a
// number or a list.
function unreadableText(error) {
    if (/lone surrogate/.test(error.message))
        return '文字裡有無法讀取的字元（不成對的代理字元），請重新輸入或貼上';
    if (error instanceof RangeError)
        return '文字太長了';
    return error.message;
}

function wasmBytes() {
    const text = atob(wasmBase64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
        bytes[i] = text.charCodeAt(i);
    return bytes;
}

async function start() {
    const $ = (id) => document.getElementById(id);
    const v = bind(await createVarnoltModule({ wasmBinary: wasmBytes() }));

    const region = $('region');
    const count = $('count');
    const number = $('number');
    const verdict = $('verdict');
    const batchPart = $('batch-part');
    const batch = $('batch');

    for (const listed of v.regions)
        region.add(new Option(listed.text, listed.letter));

    const say = (text, wrong = false) => {
        verdict.textContent = text;
        verdict.classList.toggle('wrong', wrong);
    };

    $('generate').addEventListener('click', () => {
        if (region.value === '') {
            say('請先選擇戶籍地', true);
            region.focus();
            return;
        }
        const gender = document.querySelector('input[name="gender"]:checked').value;
        const numbers = v.generate({ count: Number(count.value), regions: region.value, gender });
        if (numbers.length === 1) {
            number.value = numbers[0];
            batchPart.hidden = true;
            say(`已產生 ${numbers[0]}`);
            return;
        }
        batch.replaceChildren(...numbers.map((n) => {
            const item = document.createElement('li');
            item.textContent = n;
            return item;
        }));
        batchPart.hidden = false;
        say(`已產生 ${numbers.length} 個號碼，列在下方`);
    });

    // The old verdict goes first, so that whatever happens next no verdict
    // stands beside a text it was not given.
    const check = () => {
        say('');
        if (number.value.trim() === '') {
            say('請先輸入身份證字號或統一編號', true);
            number.focus();
            return;
        }
        try {
            say(...verdictOf(v, number.value));
        } catch (error) {
            say(`無法檢驗：${unreadableText(error)}`, true);
        }
    };
    $('check').addEventListener('click', check);
    number.addEventListener('keydown', (event) => {
        if (event.key === 'Enter')
            check();
    });

    $('copy').addEventListener('click', async () => {
        if (number.value === '') {
            say('沒有可以複製的號碼', true);
            number.focus();
            return;
        }
        number.select();
        try {
            await navigator.clipboard.writeText(number.value);
        } catch {
            // Without the clipboard interface, as on some pages opened
            // from disk, the selection is copied instead.
            document.execCommand('copy');
        }
        say(`已複製 ${number.value}`);
    });

    setUpList($, v);
    setUpMask($, v);
    $('main').removeAttribute('aria-busy');
    performance.mark('varnolt-ready');
}

// The list part of the page: a list of any size is checked by a worker,
// a piece at a time, while the page stays free; the page keeps only the
// counts and the rows on screen, and asks the worker for any other page
// of rows, or for the CSV, when the reader wants them.
function setUpList($, v) {
    const list = $('list');
    const chooser = $('file');
    const progressPart = $('progress-part');
    const progress = $('progress');
    const summary = $('list-summary');
    const notes = $('list-notes');
    const resultsPart = $('results-part');
    const onlyWrong = $('only-wrong');
    const noRows = $('no-rows');
    const table = $('results');
    const body = table.tBodies[0];
    const pager = $('pager');
    const previous = $('previous-page');
    const next = $('next-page');
    const pageNote = $('page-note');
    const download = $('download');
    const tablePart = $('table-part');
    const tableNote = $('table-note');
    const columnChoice = $('column');
    const hasHeader = $('has-header');
    const caption = $('results-caption');
    const whereHeading = $('where-heading');

    let worker = null;
    let workerAddress = null;
    let checked = null; // the finished check: its name and counts
    let shownPage = 0;
    let saving = false;
    let savedAddress = null;
    // A pasted range: its text and its records as shown, all or the wrong
    // ones; a range is what a person copies, small enough to keep.
    let sheet = null;

    // Served, the worker is the page's own script file; the single file
    // has no file to point at, so its inline script becomes a blob.
    const newWorker = () => {
        if (ownScript.src)
            return new Worker(ownScript.src);
        workerAddress ??= URL.createObjectURL(new Blob([ownScript.textContent], { type: 'text/javascript' }));
        return new Worker(workerAddress);
    };

    const stop = () => {
        worker?.terminate();
        worker = null;
        checked = null;
        sheet = null;
        saving = false;
        progressPart.hidden = true;
    };

    // Whatever happens to a list, the results of the one before it go
    // first: no row stays on screen beside a list it did not come from.
    const clear = () => {
        resultsPart.hidden = true;
        body.replaceChildren();
        notes.textContent = '';
        setTableLook(false);
    };

    // A table's rows are counted as a spreadsheet counts them, not by line.
    const setTableLook = (isTable) => {
        caption.textContent = isTable ? '每一列的結果' : '每一行的結果';
        whereHeading.textContent = isTable ? '列' : '行';
        download.hidden = isTable;
    };

    const fail = (message) => {
        stop();
        clear();
        tablePart.hidden = true;
        summary.textContent = `無法檢驗：${message}`;
    };

    const showProgress = (done, size) => {
        progressPart.hidden = false;
        progress.max = Math.max(size, 1);
        progress.value = done;
    };

    const pageCount = () => Math.ceil((onlyWrong.checked ? checked.wrong : checked.lines) / RowsPerPage);

    const showRows = (rows, page) => {
        shownPage = page;
        const fragment = document.createDocumentFragment();
        for (const line of rows) {
            const row = document.createElement('tr');
            const noVerdict = line.reason === 'empty';
            if (!line.valid && !noVerdict)
                row.className = 'wrong';
            for (const text of [line.record ?? line.line, line.input, line.valid ? '正確' : noVerdict ? '不檢驗' : '錯誤',
                line.valid ? detailsText(line) : reasonText(line)]) {
                const cell = document.createElement('td');
                cell.textContent = text;
                row.append(cell);
            }
            fragment.append(row);
        }
        body.replaceChildren(fragment);
        table.hidden = rows.length === 0;
        noRows.hidden = rows.length > 0;
        const pages = pageCount();
        pager.hidden = pages <= 1;
        pageNote.textContent = `第 ${page + 1} 頁，共 ${pages} 頁`;
        previous.disabled = page === 0;
        next.disabled = page + 1 >= pages;
    };

    const askForPage = (page) => {
        if (sheet)
            showRows((onlyWrong.checked ? sheet.wrong : sheet.all).slice(page * RowsPerPage, (page + 1) * RowsPerPage), page);
        else if (checked)
            worker.postMessage({ type: 'rows', page, wrongOnly: onlyWrong.checked });
    };

    const heard = {
        progress: ({ done, size }) => showProgress(done, size),
        done: ({ name, encoding, notUtf8, lines, wrong, rows }) => {
            performance.measure('varnolt-list-check', 'varnolt-list-start');
            progressPart.hidden = true;
            checked = { name, lines, wrong };
            summary.textContent = countsText(checked);
            const said = [];
            if (encoding)
                said.push(`檔案：${name}，編碼：${encodingNames[encoding]}`);
            if (notUtf8)
                said.push('有些行不是 UTF-8 文字，檔案可能是 Big5 編碼；這一頁還不能讀 Big5，請用 varnolt-cli check --encoding big5 檢驗');
            notes.textContent = said.join('。');
            resultsPart.hidden = lines === 0;
            showRows(onlyWrong.checked ? rows.wrong : rows.all, 0);
        },
        rows: ({ page, wrongOnly, rows }) => {
            if (checked && wrongOnly === onlyWrong.checked)
                showRows(rows, page);
        },
        csv: ({ csv }) => {
            if (!saving)
                return;
            saving = false;
            performance.measure('varnolt-csv', 'varnolt-csv-start');
            progressPart.hidden = true;
            if (savedAddress)
                URL.revokeObjectURL(savedAddress);
            savedAddress = URL.createObjectURL(csv);
            const link = document.createElement('a');
            link.href = savedAddress;
            link.download = 'varnolt-check.csv';
            link.click();
        },
        failed: ({ message }) => fail(message),
    };

    const run = (blob, name) => {
        stop();
        clear();
        tablePart.hidden = true;
        summary.textContent = '檢驗中…';
        showProgress(0, blob.size);
        // For the benchmark, which times the page as a reader meets it.
        performance.mark('varnolt-list-start');
        worker = newWorker();
        worker.addEventListener('message', ({ data }) => heard[data.type](data));
        worker.addEventListener('error', (event) => {
            event.preventDefault();
            fail(event.message || '檢驗的程式停了下來');
        });
        worker.postMessage({ type: 'check', file: blob, name });
    };

    $('check-list').addEventListener('click', () => {
        const text = list.value;
        // A blob would carry a lone surrogate as U+FFFD, a character the
        // list does not hold.
        if (/\p{Surrogate}/u.test(text)) {
            fail('清單裡有無法讀取的字元（不成對的代理字元），請重新貼上');
            return;
        }
        if (text.includes('\t') && isTable(text))
            readTable(text);
        else
            run(new Blob([text], { type: 'text/plain' }), '-');
    });

    // Whether the tabs part cells: at least two columns hold something, as
    // the library reads a cell. A tab beside a lone number is only a blank
    // to the list, as it is to the companion.
    const isTable = (text) => {
        try {
            const first = v.readColumn(text, { column: 1, delimiter: '\t' }).records;
            let widest = 0;
            for (const record of first)
                widest = Math.max(widest, record.fieldCount);
            if (widest > MostColumnsLooked)
                return true;
            let filled = first.some((record) => record.input !== '') ? 1 : 0;
            for (let column = 2; column <= widest && filled < 2; ++column) {
                if (v.readColumn(text, { column, delimiter: '\t' }).records.some((record) => record.input !== ''))
                    ++filled;
            }
            return filled >= 2;
        } catch {
            // What the library cannot read as a table, the list check reads
            // or explains.
            return false;
        }
    };

    // The table read again with the column and header the person chose.
    const showTable = (text, column, header) => {
        stop();
        clear();
        let read;
        try {
            read = v.readColumn(text, { column, header, delimiter: '\t' });
        } catch (error) {
            fail(unreadableText(error));
            return;
        }
        const wrong = read.records.filter((record) => !record.valid && record.reason !== 'empty');
        const blank = read.records.filter((record) => record.reason === 'empty').length;
        sheet = { text, all: read.records, wrong };
        checked = { lines: read.records.length, wrong: wrong.length };
        const right = read.records.length - wrong.length - blank;
        summary.textContent = read.records.length === 0 ? '表格裡沒有資料'
            : `表格共 ${read.records.length} 列：正確 ${right} 個，錯誤 ${wrong.length} 個，空白 ${blank} 格`;
        setTableLook(true);
        resultsPart.hidden = read.records.length === 0;
        askForPage(0);
    };

    // A pasted text with tabs is a range from a spreadsheet. Its column is
    // the one whose header names the number, as the library matches names;
    // without such a header, the first column and no header.
    const readTable = (text) => {
        let fields;
        let column = 1;
        let header = false;
        let found = false;
        try {
            const read = v.readColumn(text, { column: '身分證字號', header: true, delimiter: '\t' });
            fields = read.header;
            column = read.column;
            header = true;
            found = true;
        } catch (error) {
            if (error.code !== 'no_such_column' && error.code !== 'ambiguous_column') {
                fail(unreadableText(error));
                return;
            }
            fields = error.header ?? [];
            header = error.code === 'ambiguous_column';
        }
        columnChoice.replaceChildren(...(fields.length > 0 ? fields : ['']).map((field, i) => {
            const letters = [...field];
            const shown = field === '' ? '（空白）' : letters.length > 12 ? `${letters.slice(0, 12).join('')}…` : field;
            return new Option(`第 ${i + 1} 欄：${shown}`, String(i + 1));
        }));
        columnChoice.value = String(column);
        hasHeader.checked = header;
        const read = `讀到一份表格（以 Tab 分隔），共 ${fields.length} 欄`;
        tableNote.textContent = found ? `${read}；標題說身分證字號在第 ${column} 欄，可以改選。`
            : header ? `${read}；標題裡不只一欄叫身分證字號，請選擇要檢驗的一欄。`
                : `${read}；請選擇身分證字號所在的欄，並說明第一列是不是標題。`;
        tablePart.hidden = false;
        showTable(text, column, header);
    };
    const rereadTable = () => {
        if (sheet)
            showTable(sheet.text, Number(columnChoice.value), hasHeader.checked);
    };
    columnChoice.addEventListener('change', rereadTable);
    hasHeader.addEventListener('change', rereadTable);

    $('cancel').addEventListener('click', () => {
        if (saving) {
            saving = false;
            progressPart.hidden = true;
            worker.postMessage({ type: 'cancel' });
            summary.textContent = `${countsText(checked)}（已取消下載 CSV）`;
            return;
        }
        stop();
        clear();
        summary.textContent = '已取消檢驗，沒有結果';
    });

    onlyWrong.addEventListener('change', () => askForPage(0));
    previous.addEventListener('click', () => askForPage(shownPage - 1));
    next.addEventListener('click', () => askForPage(shownPage + 1));

    download.addEventListener('click', () => {
        if (!checked || sheet || saving)
            return;
        saving = true;
        showProgress(0, 1);
        performance.mark('varnolt-csv-start');
        worker.postMessage({ type: 'csv' });
    });

    const checkFile = (file) => run(file, file.name);
    // Emptied once taken, so that the same file, changed or not, can be
    // chosen again.
    chooser.addEventListener('change', () => {
        if (chooser.files.length === 0)
            return;
        checkFile(chooser.files[0]);
        chooser.value = '';
    });
    list.addEventListener('dragover', (event) => event.preventDefault());
    list.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length === 0)
            return;
        event.preventDefault();
        checkFile(event.dataTransfer.files[0]);
    });
}

// The masking part: a pasted text, or a chosen or dropped file, comes
// back with every number masked and every other byte as it was, to be
// downloaded. A file is masked as bytes, so that nothing but the numbers
// changes even where it is not UTF-8; a UTF-16 file, which the module
// does not read, goes through the browser's decoder and back.
function setUpMask($, v) {
    const input = $('mask-input');
    const chooser = $('mask-file');
    const keepFirst = $('keep-first');
    const keepLast = $('keep-last');
    const validOnly = $('mask-valid-only');
    const summary = $('mask-summary');
    const result = $('mask-result');
    const output = $('mask-output');
    const download = $('mask-download');
    for (let keep = 0; keep < 10; ++keep) {
        keepFirst.add(new Option(String(keep), String(keep), false, keep === 6));
        keepLast.add(new Option(String(keep), String(keep), false, keep === 0));
    }

    let file = null; // { name, bytes } of the file taken, until the box is typed in
    let masked = null; // { name, blob } to download
    let address = null;

    const options = () => ({ keepFirst: Number(keepFirst.value), keepLast: Number(keepLast.value), validOnly: validOnly.checked });
    const say = (text) => {
        summary.textContent = text;
    };

    const maskFile = ({ name, bytes }) => {
        const encoding = encodingOf(bytes);
        if (encoding !== 'utf-8') {
            const text = new TextDecoder(encoding, { fatal: true }).decode(bytes);
            const out = v.mask(text, options());
            return { text: out, count: maskedCount(text, out), bytes: utf16Bytes(out, encoding) };
        }
        const out = v.mask(bytes, options());
        let note = '';
        try {
            new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        } catch {
            note = '這個檔案不是 UTF-8（可能是 Big5）：號碼一樣遮好了，其他位元組一個也沒改，只是下面的預覽可能是亂碼。';
        }
        const text = new TextDecoder().decode(out);
        return { text, count: maskedCount(new TextDecoder().decode(bytes), text), bytes: out, note };
    };

    const run = () => {
        result.hidden = true;
        masked = null;
        const keep = options();
        if (keep.keepFirst + keep.keepLast >= 10) {
            say('前面和後面保留的字數加起來要少於 10，才遮得到東西');
            return;
        }
        if (file === null && input.value === '') {
            say('請先貼上文字，或選擇要遮蔽的檔案');
            input.focus();
            return;
        }
        let done;
        try {
            if (file !== null) {
                done = maskFile(file);
            } else {
                const text = v.mask(input.value, keep);
                done = { text, count: maskedCount(input.value, text), bytes: new TextEncoder().encode(text) };
            }
        } catch (error) {
            say(error instanceof TypeError && !/lone surrogate/.test(error.message) ? '無法遮蔽：檔案的 UTF-16 有誤' : `無法遮蔽：${unreadableText(error)}`);
            return;
        }
        const name = file === null ? '遮蔽.txt' : file.name.replace(/(\.[^.]*)?$/, '-遮蔽$1');
        masked = { name, blob: new Blob([done.bytes], { type: 'application/octet-stream' }) };
        const shown = done.text.length > PreviewLength ? `${done.text.slice(0, PreviewLength)}\n…` : done.text;
        output.value = shown;
        result.hidden = false;
        const counted = done.count === 0 ? '沒有找到要遮蔽的號碼' : `遮蔽了 ${done.count} 個號碼`;
        const where = file === null ? '' : `${file.name}：`;
        say(`${where}${counted}。${done.note ?? ''}`);
    };

    const take = async (chosen) => {
        file = { name: chosen.name, bytes: new Uint8Array(await chosen.arrayBuffer()) };
        input.value = '';
        run();
    };
    $('mask').addEventListener('click', run);
    input.addEventListener('input', () => {
        file = null;
    });
    chooser.addEventListener('change', () => {
        if (chooser.files.length > 0)
            take(chooser.files[0]);
        chooser.value = '';
    });
    input.addEventListener('dragover', (event) => event.preventDefault());
    input.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length === 0)
            return;
        event.preventDefault();
        take(event.dataTransfer.files[0]);
    });
    download.addEventListener('click', () => {
        if (masked === null)
            return;
        if (address)
            URL.revokeObjectURL(address);
        address = URL.createObjectURL(masked.blob);
        const link = document.createElement('a');
        link.href = address;
        link.download = masked.name;
        link.click();
    });
}

// How many numbers a mask hid, from the text before and after: each
// number masked is one unbroken run of changed characters (a letter or a
// digit became a mark), and two numbers never touch, so the runs are the
// numbers. Counting them costs a loop, where finding the numbers again
// would make an object of each, which a file of a million takes seconds
// over.
function maskedCount(before, after) {
    let count = 0;
    let changed = false;
    for (let i = 0; i < before.length; ++i) {
        const differs = before.charCodeAt(i) !== after.charCodeAt(i);
        if (differs && !changed)
            ++count;
        changed = differs;
    }
    return count;
}

// The box shows this much of a masked text; the download holds all of it.
const PreviewLength = 100_000;

// A text as UTF-16 bytes in the given order, with its byte-order mark,
// as the file it came from was.
function utf16Bytes(text, encoding) {
    const bytes = new Uint8Array((text.length + 1) * 2);
    const view = new DataView(bytes.buffer);
    const little = encoding === 'utf-16le';
    view.setUint16(0, 0xFEFF, little);
    for (let i = 0; i < text.length; ++i)
        view.setUint16(2 + i * 2, text.charCodeAt(i), little);
    return bytes;
}

function countsText({ lines, wrong }) {
    return lines === 0 ? '清單裡沒有號碼' : `共 ${lines} 個號碼：正確 ${lines - wrong} 個，錯誤 ${wrong} 個`;
}

const encodingNames = { 'utf-8': 'UTF-8', 'utf-16le': 'UTF-16（小端序）', 'utf-16be': 'UTF-16（大端序）' };

// The worker's side. It reads a list a slice at a time, so that neither
// the list nor its results are ever whole in memory: a slice is cut after
// its last line's end, and the rest goes with the next one. For each
// piece it keeps only where it lies in the file and what it counted; any
// page of rows, and the CSV, come from reading the pieces again.
const SliceSize = 2 << 20;
const RowsPerPage = 100;
// Past this many columns a pasted text is taken for a table unasked.
const MostColumnsLooked = 32;
const CsvRows = 10_000;
const Newline = 10;

// UTF-16 is known by its mark, as the companion knows it; any other file
// is UTF-8 to the page.
function encodingOf(start) {
    if (start[0] === 0xFF && start[1] === 0xFE)
        return 'utf-16le';
    if (start[0] === 0xFE && start[1] === 0xFF)
        return 'utf-16be';
    return 'utf-8';
}

// Where the last line of the bytes ends, just after its newline; 0 when
// no line ends there. In UTF-16 a newline is a whole unit.
function lineEnd(bytes, encoding) {
    if (encoding === 'utf-8')
        return bytes.lastIndexOf(Newline) + 1;
    const [low, high] = encoding === 'utf-16le' ? [Newline, 0] : [0, Newline];
    for (let i = (bytes.length & ~1) - 2; i >= 0; i -= 2) {
        if (bytes[i] === low && bytes[i + 1] === high)
            return i + 2;
    }
    return 0;
}

function joined(first, second) {
    const bytes = new Uint8Array(first.length + second.length);
    bytes.set(first);
    bytes.set(second, first.length);
    return bytes;
}

// The pieces of a file, each ending at a line's end, with where each lies
// in the file and whether another comes after it.
async function* piecesOf(file, encoding) {
    const markSize = encoding === 'utf-8' ? 0 : 2;
    let start = markSize;
    let carried = new Uint8Array(0);
    for (let at = markSize; at < file.size;) {
        const end = Math.min(at + SliceSize, file.size);
        const read = new Uint8Array(await file.slice(at, end).arrayBuffer());
        const bytes = carried.length === 0 ? read : joined(carried, read);
        at = end;
        const cut = at === file.size ? bytes.length : lineEnd(bytes, encoding);
        carried = bytes.subarray(cut);
        if (cut > 0) {
            yield { start, end: start + cut, bytes: bytes.subarray(0, cut), last: at === file.size };
            start += cut;
        }
    }
}

const utf8Encoder = new TextEncoder();

// A piece as the module reads it: UTF-8. A file in UTF-8 is handed on
// byte for byte, so that a byte that is not UTF-8 reaches the module and
// is shown as the companion shows it; UTF-16 is read by the browser's
// decoder, which follows the same standard as the companion's.
//
// A piece after the first begins with a newline of its own, which the
// module counts as a blank line: what the piece begins with is then the
// middle of a list to the module, never its start, where a mark is taken
// off. A piece before the last ends with a line of its own, whose number
// tells how many lines the piece held, as the module counts line ends.
const ClosingLine = utf8Encoder.encode('-\n');

function moduleBytes(bytes, encoding, { prefixed, closed }) {
    const text = encoding === 'utf-8' ? bytes
        : utf8Encoder.encode(new TextDecoder(encoding, { ignoreBOM: true }).decode(bytes));
    const before = prefixed ? 1 : 0;
    const whole = new Uint8Array(before + text.length + (closed ? ClosingLine.length : 0));
    if (prefixed)
        whole[0] = Newline;
    whole.set(text, before);
    if (closed)
        whole.set(ClosingLine, before + text.length);
    return whole;
}

// Whether any byte is beyond ASCII: only then may the bytes not be UTF-8,
// which is dearer to find out.
function beyondAscii(bytes) {
    let any = 0;
    for (let i = 0; i < bytes.length; ++i)
        any |= bytes[i];
    return any >= 0x80;
}

// A line's reading as the page shows it, numbered in the whole file.
function rowOf(line, offset) {
    const row = line.toJSON();
    row.line += offset;
    return row;
}

class Cancelled extends Error {}

function startWorker() {
    const loaded = createVarnoltModule({ wasmBinary: wasmBytes() }).then(bind);
    const utf8 = new TextDecoder('utf-8', { fatal: true });
    let list = null; // the file, its encoding and its pieces
    let cancelled = false;

    const linesOf = async (v, piece) => {
        const bytes = new Uint8Array(await list.file.slice(piece.start, piece.end).arrayBuffer());
        return v.readFileBytes(moduleBytes(bytes, list.encoding, piece));
    };
    // The lines of a piece's readings, less its closing line.
    const countOf = (readings, piece) => readings.length - (piece.closed ? 1 : 0);

    const check = async (v, { file, name }) => {
        const encoding = encodingOf(new Uint8Array(await file.slice(0, 2).arrayBuffer()));
        const pieces = [];
        const rows = { all: [], wrong: [] };
        let lines = 0;
        let wrong = 0;
        let notUtf8 = false;
        let linesBefore = 0;
        for await (const piece of piecesOf(file, encoding)) {
            const layout = { prefixed: encoding !== 'utf-8' || pieces.length > 0, closed: !piece.last };
            const offset = linesBefore - (layout.prefixed ? 1 : 0);
            if (encoding === 'utf-8' && !notUtf8 && beyondAscii(piece.bytes)) {
                try {
                    utf8.decode(piece.bytes);
                } catch {
                    notUtf8 = true;
                }
            }
            const readings = v.readFileBytes(moduleBytes(piece.bytes, encoding, layout));
            try {
                const count = countOf(readings, layout);
                let wrongHere = 0;
                for (let i = 0; i < count; ++i) {
                    const line = readings.at(i);
                    if (rows.all.length < RowsPerPage)
                        rows.all.push(rowOf(line, offset));
                    if (line.valid)
                        continue;
                    ++wrongHere;
                    if (rows.wrong.length < RowsPerPage)
                        rows.wrong.push(rowOf(line, offset));
                }
                pieces.push({ start: piece.start, end: piece.end, ...layout, offset, lines: count, wrong: wrongHere });
                lines += count;
                wrong += wrongHere;
                if (layout.closed)
                    linesBefore = readings.at(-1).line + offset - 1;
            } finally {
                readings.release();
            }
            postMessage({ type: 'progress', done: piece.end, size: file.size });
        }
        list = { file, name, encoding, pieces };
        postMessage({ type: 'done', name, encoding: name === '-' ? null : encoding, notUtf8, lines, wrong, rows });
    };

    // The rows of a page, of every line or of the wrong ones alone.
    const rowsOf = async (v, { page, wrongOnly }) => {
        const shownOf = (piece) => (wrongOnly ? piece.wrong : piece.lines);
        let skip = page * RowsPerPage;
        const rows = [];
        for (const piece of list.pieces) {
            if (rows.length === RowsPerPage)
                break;
            if (skip >= shownOf(piece)) {
                skip -= shownOf(piece);
                continue;
            }
            const readings = await linesOf(v, piece);
            try {
                for (let i = 0; i < countOf(readings, piece); ++i) {
                    const line = readings.at(i);
                    if (wrongOnly && line.valid)
                        continue;
                    if (skip > 0) {
                        --skip;
                        continue;
                    }
                    rows.push(rowOf(line, piece.offset));
                    if (rows.length === RowsPerPage)
                        break;
                }
            } finally {
                readings.release();
            }
        }
        postMessage({ type: 'rows', page, wrongOnly, rows });
    };

    // The companion's CSV of the whole list, after the byte-order mark
    // that spreadsheet programs on Windows need to read UTF-8. Each piece
    // becomes a blob of its own at once, so the text is never whole in
    // the worker's memory.
    const csv = async (v) => {
        cancelled = false;
        // The heading goes once, at the top: it is what toCsv gives for no
        // lines, and the start of what it gives for any.
        const heading = v.toCsv([], { file: list.name });
        const parts = [new Uint8Array([0xEF, 0xBB, 0xBF]), heading];
        for (const piece of list.pieces) {
            if (cancelled)
                throw new Cancelled();
            const readings = await linesOf(v, piece);
            const texts = [];
            try {
                // A few thousand rows at a time: the CSV of a whole piece at
                // once costs the garbage collector several times more.
                const count = countOf(readings, piece);
                for (let first = 0; first < count; first += CsvRows) {
                    const rows = [];
                    for (let i = first; i < Math.min(first + CsvRows, count); ++i)
                        rows.push(rowOf(readings.at(i), piece.offset));
                    texts.push(v.toCsv(rows, { file: list.name }).slice(heading.length));
                }
            } finally {
                readings.release();
            }
            parts.push(new Blob(texts));
            postMessage({ type: 'progress', done: piece.end, size: list.file.size });
        }
        postMessage({ type: 'csv', csv: new Blob(parts, { type: 'text/csv' }) });
    };

    const tasks = { check, rows: rowsOf, csv };
    self.addEventListener('message', ({ data }) => {
        if (data.type === 'cancel') {
            cancelled = true;
            return;
        }
        loaded.then((v) => tasks[data.type](v, data)).catch((error) => {
            if (!(error instanceof Cancelled))
                postMessage({ type: 'failed', message: error.message });
        });
    });
}

function startOrSay() {
    start().catch((error) => {
        document.getElementById('verdict').textContent = `無法載入：${error.message}`;
    });
}

if (inWorker)
    startWorker();
else if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', startOrSay);
else
    startOrSay();
