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
// An ID's type as the list names it beside the others.
const idTypeNames = {
    national_id: '身分證字號',
    resident_certificate: '居留證號',
    legacy_resident_certificate: '舊式居留證號',
};

// What a line of the list was judged as; an empty cell is none.
function lineTypeText(line) {
    if (line.reason === 'empty')
        return '';
    return idTypeNames[line.type] ?? typeNames[line.type] ?? '無法辨認';
}

// Why a line of the list is wrong, by the rule of its type.
function lineReasonText(line) {
    switch (line.reason) {
    case 'other_type': return `這是${typeNames[line.type]}，不是身分證字號或統一編號`;
    case 'unknown_type': return '看不出是身分證字號或統一編號';
    default: return line.type === 'business_number' ? businessReasonText(line) : reasonText(line);
    }
}

// What a valid line of the list says.
function lineDetailsText(line) {
    if (line.type !== 'business_number')
        return detailsText(line);
    return line.onlySince2023 ? '依 2023 年 4 月起的新規則才正確，舊的系統可能不接受' : '新舊規則都正確';
}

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
    // By name: an error that a worker reports arrives as its name and message.
    if (error.name === 'RangeError')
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
// Served, a worker is the page's own script file; the single file has no
// file to point at, so its inline script becomes a blob, made once.
let workerAddress = null;
function newWorker() {
    if (ownScript.src)
        return new Worker(ownScript.src);
    workerAddress ??= URL.createObjectURL(new Blob([ownScript.textContent], { type: 'text/javascript' }));
    return new Worker(workerAddress);
}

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
    const encodingPart = $('encoding-part');
    const encodingChoice = $('encoding');

    let worker = null;
    let checked = null; // the finished check: its name and counts
    let shownPage = 0;
    let saving = false;
    let savedAddress = null;
    // What is being checked: the file or pasted text, its name, and, for a
    // table, the delimiter found; a choice of column reads it again.
    let current = null;


    // A worker made ahead of need has its module loaded by the time a list
    // comes, so the list is read at once; one is made when the page has
    // started and again after each check.
    let spare = null;
    const makeSpare = () => {
        spare ??= newWorker();
    };
    const takeWorker = () => {
        const taken = spare ?? newWorker();
        spare = null;
        return taken;
    };
    setTimeout(makeSpare, 0);

    const stop = () => {
        worker?.terminate();
        worker = null;
        checked = null;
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
            for (const text of [line.record ?? line.line, line.input, lineTypeText(line),
                line.valid ? '正確' : noVerdict ? '不檢驗' : '錯誤', line.valid ? lineDetailsText(line) : lineReasonText(line)]) {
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
        if (checked)
            worker.postMessage({ type: 'rows', page, wrongOnly: onlyWrong.checked });
    };

    const heard = {
        progress: ({ done, size }) => showProgress(done, size),
        // A table was found: the column its header names is read first,
        // and the person may choose another.
        table: ({ fields, column, header, found, delimiter }) => {
            current.delimiter = delimiter;
            showColumnChoice(fields, column, header, found, delimiter);
        },
        done: ({ name, encoding, notUtf8, lines, wrong, blank, rows, table }) => {
            performance.measure('varnolt-list-check', 'varnolt-list-start');
            progressPart.hidden = true;
            checked = { name, lines, wrong, blank, table };
            summary.textContent = countsText(checked);
            setTableLook(Boolean(table));
            const said = [];
            if (encoding) {
                said.push(`檔案：${name}，編碼：${encodingNames[encoding]}`);
                encodingChoice.value = encoding.startsWith('utf-16') ? 'utf-16' : encoding;
            }
            encodingPart.hidden = !encoding;
            if (notUtf8)
                said.push('有些行不是 UTF-8 文字，檔案可能是 Big5 編碼：可以在「檔案的編碼」改選 Big5');
            notes.textContent = said.join('。');
            resultsPart.hidden = lines === 0;
            showRows(onlyWrong.checked ? rows.wrong : rows.all, 0);
            makeSpare();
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

    const run = (blob, name, table = null, encoding = null) => {
        stop();
        clear();
        if (!table) {
            tablePart.hidden = true;
            if (encoding === null)
                encodingPart.hidden = true;
            current = { blob, name, delimiter: null, encoding };
        }
        summary.textContent = '檢驗中…';
        showProgress(0, blob.size);
        // For the benchmark, which times the page as a reader meets it.
        performance.mark('varnolt-list-start');
        worker = takeWorker();
        worker.addEventListener('message', ({ data }) => heard[data.type](data));
        worker.addEventListener('error', (event) => {
            event.preventDefault();
            fail(event.message || '檢驗的程式停了下來');
        });
        worker.postMessage({ type: 'check', file: blob, name, table, encoding: current.encoding });
    };

    $('check-list').addEventListener('click', () => {
        const text = list.value;
        // A blob would carry a lone surrogate as U+FFFD, a character the
        // list does not hold.
        if (/\p{Surrogate}/u.test(text)) {
            fail('清單裡有無法讀取的字元（不成對的代理字元），請重新貼上');
            return;
        }
        run(new Blob([text], { type: 'text/plain' }), '-');
    });

    const delimiterNames = { '\t': ' Tab ', ',': '逗號', ';': '分號' };

    // The first row's fields as the choice of the ID column, the one the
    // header names already chosen.
    const showColumnChoice = (fields, column, header, found, delimiter) => {
        columnChoice.replaceChildren(...(fields.length > 0 ? fields : ['']).map((field, i) => {
            const letters = [...field];
            const shown = field === '' ? '（空白）' : letters.length > 12 ? `${letters.slice(0, 12).join('')}…` : field;
            return new Option(`第 ${i + 1} 欄：${shown}`, String(i + 1));
        }));
        columnChoice.value = String(column);
        hasHeader.checked = header;
        const read = `讀到一份表格（以${delimiterNames[delimiter] ?? ` ${delimiter} `}分隔），共 ${fields.length} 欄`;
        tableNote.textContent = found ? `${read}；標題說身分證字號在第 ${column} 欄，可以改選。`
            : header ? `${read}；標題裡不只一欄叫身分證字號，請選擇要檢驗的一欄。`
                : `${read}；請選擇身分證字號所在的欄，並說明第一列是不是標題。`;
        tablePart.hidden = false;
    };
    const rereadTable = () => {
        if (current?.delimiter)
            run(current.blob, current.name, { column: Number(columnChoice.value), header: hasHeader.checked, delimiter: current.delimiter });
    };
    columnChoice.addEventListener('change', rereadTable);
    // Another encoding reads the file again from the start: its header,
    // its delimiter and its column may read otherwise.
    encodingChoice.addEventListener('change', () => {
        if (current && current.name !== '-')
            run(current.blob, current.name, null, encodingChoice.value);
    });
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
        if (!checked || saving)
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

    let file = null; // the file taken, until the box is typed in
    let masker = null; // the worker masking it
    let masked = null; // { name, blob } to download
    let address = null;

    const options = () => ({ keepFirst: Number(keepFirst.value), keepLast: Number(keepLast.value), validOnly: validOnly.checked });
    const say = (text) => {
        summary.textContent = text;
    };
    const sayFailed = ({ name, message }) => {
        say(name === 'TypeError' && !/lone surrogate/.test(message) ? '無法遮蔽：檔案的 UTF-16 有誤'
            : `無法遮蔽：${unreadableText({ message, name })}`);
    };

    const show = (done) => {
        const name = file === null ? '遮蔽.txt' : file.name.replace(/(\.[^.]*)?$/, '-遮蔽$1');
        masked = { name, blob: new Blob([done.bytes], { type: 'application/octet-stream' }) };
        output.value = done.text.length > PreviewLength ? `${done.text.slice(0, PreviewLength)}\n…` : done.text;
        result.hidden = false;
        const counted = done.count === 0 ? '沒有找到要遮蔽的號碼' : `遮蔽了 ${done.count} 個號碼`;
        const where = file === null ? '' : `${file.name}：`;
        say(`${where}${counted}。${done.note ?? ''}`);
    };

    // A file is masked in a worker of its own, so that the page answers
    // while a large one is read; a pasted text is at hand already.
    const maskInWorker = (keep) => {
        say('遮蔽中…');
        const taken = file;
        masker = newWorker();
        masker.addEventListener('message', ({ data }) => {
            masker.terminate();
            masker = null;
            if (data.type === 'failed')
                sayFailed(data);
            else if (file === taken)
                show(data);
        });
        masker.addEventListener('error', (event) => {
            event.preventDefault();
            masker?.terminate();
            masker = null;
            say(`無法遮蔽：${event.message || '遮蔽的程式停了下來'}`);
        });
        masker.postMessage({ type: 'mask', file: taken, options: keep });
    };

    const run = () => {
        result.hidden = true;
        masked = null;
        masker?.terminate();
        masker = null;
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
        if (file !== null) {
            maskInWorker(keep);
            return;
        }
        try {
            const text = v.mask(input.value, keep);
            show({ text, count: maskedCount(input.value, text), bytes: new TextEncoder().encode(text) });
        } catch (error) {
            sayFailed(error);
        }
    };

    const take = (chosen) => {
        file = chosen;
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

// A file's bytes masked as the companion masks them: a file in UTF-16
// (told by its mark) as its text, written back in its own order; any
// other as its bytes, so that one that is not UTF-8 (a Big5 file) keeps
// every byte but the numbers'. The text shown is cut to what the box
// shows, so that a large file's is never whole in a message.
function maskedFile(v, bytes, options) {
    const encoding = encodingOf(bytes);
    const preview = (text) => text.slice(0, PreviewLength + 1);
    if (encoding !== 'utf-8') {
        const text = new TextDecoder(encoding, { fatal: true }).decode(bytes);
        const out = v.mask(text, options);
        return { text: preview(out), count: maskedCount(text, out), bytes: utf16Bytes(out, encoding) };
    }
    const out = v.mask(bytes, options);
    let note = '';
    try {
        new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
        note = '這個檔案不是 UTF-8（可能是 Big5）：號碼一樣遮好了，其他位元組一個也沒改，只是下面的預覽可能是亂碼。';
    }
    const text = new TextDecoder().decode(out);
    return { text: preview(text), count: maskedCount(new TextDecoder().decode(bytes), text), bytes: out, note };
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

function countsText({ lines, wrong, blank, table }) {
    if (table)
        return lines === 0 ? '表格裡沒有資料' : `表格共 ${lines} 列：正確 ${lines - wrong - blank} 個，錯誤 ${wrong} 個，空白 ${blank} 格`;
    return lines === 0 ? '清單裡沒有號碼' : `共 ${lines} 個號碼：正確 ${lines - wrong} 個，錯誤 ${wrong} 個`;
}

const encodingNames = { 'utf-8': 'UTF-8', 'utf-16le': 'UTF-16（小端序）', 'utf-16be': 'UTF-16（大端序）', big5: 'Big5' };

// The worker's side. It reads a file a slice at a time, so that neither
// the file nor its results are ever whole in memory; the library's reader
// carries a line or a row cut by a slice's end into the next. For each
// slice it keeps only what it counted; any page of rows, and the CSV, come
// from reading the file again.
const SliceSize = 2 << 20;
const SlicesAhead = 3;
const RowsPerPage = 100;
// Past this many columns a pasted text is taken for a table unasked.
const MostColumnsLooked = 32;
const Newline = 10;

// A mark tells the encoding, as it tells the companion, whatever was
// chosen; any other file is read as chosen, UTF-8 unless said otherwise.
// UTF-16 without a mark is taken to be Windows's own, little-endian.
function encodingOf(start, chosen) {
    if (start[0] === 0xFF && start[1] === 0xFE)
        return 'utf-16le';
    if (start[0] === 0xFE && start[1] === 0xFF)
        return 'utf-16be';
    if (start[0] === 0xEF && start[1] === 0xBB && start[2] === 0xBF)
        return 'utf-8';
    return chosen === 'utf-16' ? 'utf-16le' : chosen ?? 'utf-8';
}

// The bytes a file's text starts after: its mark, if its encoding has one.
function markSizeOf(start, encoding) {
    const marked = (start[0] === 0xFF && start[1] === 0xFE) || (start[0] === 0xFE && start[1] === 0xFF);
    return encoding.startsWith('utf-16') && marked ? 2 : 0;
}

// Big5 read as the companion reads it. A character that could be taken
// for part of a number, or for a line's or a field's end, comes only from
// the exact pairs of the companion's own table (and ASCII from its single
// bytes); a pair the browser decodes to anything else of that kind, or to
// no single character, becomes U+FFFD, as it does in the companion. Every
// other pair is shown as the browser decodes it, which may show a rare
// character otherwise than the companion's system does, never with
// another verdict.
const Replacement = '\uFFFD';
const big5NumberRuns = [
    [0xA1, 0x40, 0x40, 0x3000], // the ideographic space
    [0xA2, 0xAF, 0xB8, 0xFF10], // ０ to ９
    [0xA2, 0xCF, 0xE8, 0xFF21], // Ａ to Ｚ
    [0xA2, 0xE9, 0xFE, 0xFF41], // ａ to ｖ
    [0xA3, 0x40, 0x43, 0xFF57], // ｗ to ｚ
];
const isBig5Lead = (byte) => byte >= 0x81 && byte <= 0xFE;
const isBig5Trail = (byte) => (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
const couldBeMistaken = (c) => c < 0x80 || c === 0x3000 || c === 0xA0 || (c >= 0xFF10 && c <= 0xFF5A);
let big5Pairs = null;

// Every pair's character, indexed by (lead - 0x81) * 256 + trail; the
// browser decodes them all at once, a line each.
function big5PairTable() {
    if (big5Pairs)
        return big5Pairs;
    const pairs = [];
    for (let lead = 0x81; lead <= 0xFE; ++lead) {
        for (let trail = 0x40; trail <= 0xFE; ++trail) {
            if (isBig5Trail(trail))
                pairs.push(lead, trail, Newline);
        }
    }
    const decoded = new TextDecoder('big5').decode(new Uint8Array(pairs)).split('\n');
    big5Pairs = new Array((0xFE - 0x81 + 1) * 256).fill(Replacement);
    for (let i = 0; i < pairs.length / 3; ++i) {
        const text = decoded[i];
        const c = text.codePointAt(0);
        if (text.length === String.fromCodePoint(c).length && !couldBeMistaken(c))
            big5Pairs[(pairs[3 * i] - 0x81) * 256 + pairs[3 * i + 1]] = text;
    }
    for (const [lead, first, last, character] of big5NumberRuns) {
        for (let trail = first; trail <= last; ++trail)
            big5Pairs[(lead - 0x81) * 256 + trail] = String.fromCodePoint(character + trail - first);
    }
    return big5Pairs;
}

// Decodes Big5 a slice at a time: a lead byte at a slice's end waits for
// its trail in the next.
class Big5Decoder {
    constructor() {
        this.pending = -1;
        this.table = big5PairTable();
    }

    decode(bytes, { stream = false } = {}) {
        const parts = [];
        let ascii = 0; // where a run of ASCII bytes began
        const flushAscii = (end) => {
            if (end > ascii)
                parts.push(latin1.decode(bytes.subarray(ascii, end)));
        };
        for (let i = 0; i < bytes.length; ++i) {
            const byte = bytes[i];
            if (this.pending >= 0) {
                const lead = this.pending;
                this.pending = -1;
                if (isBig5Trail(byte)) {
                    parts.push(this.table[(lead - 0x81) * 256 + byte]);
                    ascii = i + 1;
                    continue;
                }
                // A lead byte without its trail stands for nothing; the
                // byte after it is read afresh.
                parts.push(Replacement);
                ascii = i;
            }
            if (byte < 0x80)
                continue;
            flushAscii(i);
            if (isBig5Lead(byte))
                this.pending = byte;
            else
                parts.push(Replacement);
            ascii = i + 1;
        }
        flushAscii(bytes.length);
        if (!stream && this.pending >= 0) {
            this.pending = -1;
            parts.push(Replacement);
        }
        return parts.join('');
    }
}
const latin1 = new TextDecoder('latin1');

// A file's slices from a place on, each with where it ends. The browser
// reads a file's slice more slowly than the module checks it, so a few are
// read ahead while one is checked.
async function* slicesOf(file, from) {
    const ahead = [];
    let at = from;
    const readAhead = () => {
        while (ahead.length < SlicesAhead && at < file.size) {
            const end = Math.min(at + SliceSize, file.size);
            const slice = file.slice(at, end).arrayBuffer().then((buffer) => ({ end, read: new Uint8Array(buffer) }));
            // A reader that stops early leaves the slices read ahead unread.
            slice.catch(() => {});
            ahead.push(slice);
            at = end;
        }
    };
    readAhead();
    while (ahead.length > 0) {
        const slice = await ahead.shift();
        readAhead();
        yield slice;
    }
}

const utf8Encoder = new TextEncoder();

// A file's text as the module reads it: UTF-8. A file in UTF-8 is handed
// on byte for byte, so that a byte that is not UTF-8 reaches the module
// and is shown as the companion shows it; UTF-16 is read by the browser's
// decoder, which follows the same standard as the companion's, and Big5
// by the page's own.
function decoderOf(encoding) {
    return encoding === 'big5' ? new Big5Decoder() : new TextDecoder(encoding, { ignoreBOM: true });
}

// Whether any byte is beyond ASCII: only then may the bytes not be UTF-8,
// which is dearer to find out.
function beyondAscii(bytes) {
    let any = 0;
    for (let i = 0; i < bytes.length; ++i)
        any |= bytes[i];
    return any >= 0x80;
}

class Cancelled extends Error {}

// What of a file is looked at to tell a table from a list, and to find
// its header: enough rows for any header a clerk's table has.
const SampleSize = 64 << 10;

// A file's name tells its delimiter as the companion tells it; a comma
// or semicolon file from a spreadsheet saved in another locale is told by
// its first row.
function delimiterOf(name, sample) {
    if (/\.tsv$/i.test(name))
        return '\t';
    if (!/\.csv$/i.test(name))
        return null;
    const firstRow = sample.subarray(0, (sample.indexOf(Newline) + 1 || sample.length + 1) - 1);
    const count = (code) => firstRow.reduce((n, byte) => n + (byte === code ? 1 : 0), 0);
    return count(0x3B) > count(0x2C) ? ';' : ',';
}

// A file's text in the module's UTF-8, a slice at a time, however the
// slices cut its characters.
async function* textOf(file, encoding, markSize) {
    const decoder = encoding === 'utf-8' ? null : decoderOf(encoding);
    for await (const { end, read } of slicesOf(file, markSize)) {
        yield { end, bytes: decoder ? utf8Encoder.encode(decoder.decode(read, { stream: end < file.size })) : read };
    }
}

// Every list is checked by the type each line's shape tells, as the
// number box does: a clerk's list mixes IDs and business numbers, and an
// ID list loses nothing, since a mistyped ID keeps the fault it has as one.
const ByType = { type: 'auto' };

function startWorker() {
    const loaded = createVarnoltModule({ wasmBinary: wasmBytes() }).then(bind);
    let list = null; // the file, its encoding, the table's settings if it is one, and each slice's counts
    let cancelled = false;

    // A list's lines or a table's records through the library's readers,
    // whose state carries what a slice leaves open into the next; each
    // slice's records go to use(), as many of them as only(slice) asks for
    // ('all', 'wrong' or 'none'); the last "slice" is the file's end,
    // which may close a line or a row.
    const readFile = async (v, { file, encoding, markSize, table, report }, { only = () => 'all', use }) => {
        const reportOption = report ? { report: { file: list.name } } : {};
        const reader = table ? v.columnReader({ ...table, ...ByType, ...reportOption })
            : v.listReader({ ...ByType, ...reportOption });
        try {
            let slice = 0;
            for await (const { end, bytes } of textOf(file, encoding, markSize)) {
                if (report && cancelled)
                    throw new Cancelled();
                if (use(reader.read(bytes, { only: only(slice) }), reader, end, bytes) === false)
                    return;
                ++slice;
            }
            use(reader.finish({ only: only(slice) }), reader, file.size, new Uint8Array(0));
        } finally {
            reader.release();
        }
    };
    // What a reader has read: a list's non-blank lines, a table's records.
    const countsOf = (reader) => {
        const counts = reader.counts;
        return { all: counts.records ?? counts.lines, wrong: counts.wrong, empty: counts.empty ?? 0 };
    };

    // Whether the sample is a table by its tabs: at least two columns hold
    // something, as the library reads a cell. A tab beside a lone number
    // is only a blank to the list, as it is to the companion.
    const isTable = (v, sample, delimiter) => {
        try {
            const first = v.readColumn(sample, { column: 1, delimiter }).records;
            let widest = 0;
            for (const record of first)
                widest = Math.max(widest, record.fieldCount);
            if (widest > MostColumnsLooked)
                return true;
            let filled = first.some((record) => record.input !== '') ? 1 : 0;
            for (let column = 2; column <= widest && filled < 2; ++column) {
                if (v.readColumn(sample, { column, delimiter }).records.some((record) => record.input !== ''))
                    ++filled;
            }
            return filled >= 2;
        } catch {
            // What the library cannot read as a table, the list check reads
            // or explains.
            return false;
        }
    };

    // The column a table's header names, as the library matches names;
    // without such a header, the first column and no header.
    const tableOf = (v, sample, delimiter) => {
        try {
            const read = v.readColumn(sample, { column: '身分證字號', header: true, delimiter });
            return { fields: read.header, column: read.column, header: true, found: true, delimiter };
        } catch (error) {
            if (error.code !== 'no_such_column' && error.code !== 'ambiguous_column')
                return { fields: [], column: 1, header: false, found: false, delimiter };
            return { fields: error.header ?? [], column: 1, header: error.code === 'ambiguous_column', found: false, delimiter };
        }
    };

    // Only the first rows of each kind are kept, and only made while
    // some are still wanted; each slice's counts are kept too, so that a
    // later page passes over what comes before it without making it.
    const checkFile = async (v, { file, name, encoding, markSize, table }) => {
        list = { file, name, encoding, markSize, table, slices: [] };
        const rows = { all: [], wrong: [] };
        let counts = { all: 0, wrong: 0, empty: 0 };
        let notUtf8 = false;
        const utf8Stream = new TextDecoder('utf-8', { fatal: true });
        const only = () => (rows.all.length < RowsPerPage ? 'all' : rows.wrong.length < RowsPerPage ? 'wrong' : 'none');
        await readFile(v, list, { only, use: (read, reader, end, bytes) => {
            if (encoding === 'utf-8' && !notUtf8 && (beyondAscii(bytes) || end === file.size)) {
                try {
                    utf8Stream.decode(bytes, { stream: end < file.size });
                } catch {
                    notUtf8 = true;
                }
            }
            for (const record of read) {
                if (rows.all.length < RowsPerPage)
                    rows.all.push(record);
                if (!record.valid && record.reason !== 'empty' && rows.wrong.length < RowsPerPage)
                    rows.wrong.push(record);
            }
            const before = counts;
            counts = countsOf(reader);
            list.slices.push({ all: counts.all - before.all, wrong: counts.wrong - before.wrong });
            postMessage({ type: 'progress', done: end, size: file.size });
        } });
        postMessage({ type: 'done', name, encoding: name === '-' ? null : encoding, notUtf8, lines: counts.all,
            wrong: counts.wrong, blank: counts.empty, rows, table: Boolean(table) });
    };

    // A page of rows: the file is read again from its start, as only the
    // reader knows where a line or a row ends, up to the page's last row.
    const rowsOf = async (v, { page, wrongOnly }) => {
        let skip = page * RowsPerPage;
        const rows = [];
        const shownIn = (slice) => (wrongOnly ? list.slices[slice].wrong : list.slices[slice].all);
        let skipHere = 0;
        const only = (slice) => {
            if (skip >= shownIn(slice)) {
                skip -= shownIn(slice);
                return 'none';
            }
            skipHere = skip;
            skip = 0;
            return wrongOnly ? 'wrong' : 'all';
        };
        await readFile(v, list, { only, use: (read) => {
            rows.push(...read.slice(skipHere, skipHere + RowsPerPage - rows.length));
            skipHere = 0;
            return rows.length < RowsPerPage;
        } });
        postMessage({ type: 'rows', page, wrongOnly, rows });
    };

    // The companion's CSV, `check --type auto --csv` of a list or with
    // --column of a table, as the library writes it while it reads, after
    // the byte-order mark that spreadsheet programs on Windows need to
    // read UTF-8. Each slice's rows become a part of their own at once.
    const csv = async (v) => {
        cancelled = false;
        const parts = [new Uint8Array([0xEF, 0xBB, 0xBF])];
        await readFile(v, { ...list, report: true }, { only: () => 'none', use: (read, reader, end) => {
            // A list reader's bytes are its own buffer's, written over by
            // the next slice: the Blob keeps a copy.
            parts.push(new Blob([reader.takeReport()]));
            postMessage({ type: 'progress', done: end, size: list.file.size });
        } });
        postMessage({ type: 'csv', csv: new Blob(parts, { type: 'text/csv' }) });
    };

    const check = async (v, { file, name, table, encoding: chosen }) => {
        const start = new Uint8Array(await file.slice(0, 3).arrayBuffer());
        const encoding = encodingOf(start, chosen);
        const markSize = markSizeOf(start, encoding);
        if (table)
            return checkFile(v, { file, name, encoding, markSize, table });
        const sample = (await textOf(file.slice(0, SampleSize + markSize), encoding, markSize).next()).value?.bytes
            ?? new Uint8Array(0);
        const delimiter = delimiterOf(name, sample) ?? (sample.includes(9) && isTable(v, sample, '\t') ? '\t' : null);
        if (!delimiter)
            return checkFile(v, { file, name, encoding, markSize, table: null });
        const found = tableOf(v, sample, delimiter);
        postMessage({ type: 'table', ...found });
        return checkFile(v, { file, name, encoding, markSize, table: { column: found.column, header: found.header, delimiter } });
    };

    const mask = async (v, { file, options }) => {
        const done = maskedFile(v, new Uint8Array(await file.arrayBuffer()), options);
        postMessage({ type: 'masked', ...done }, [done.bytes.buffer]);
    };

    const tasks = { check, rows: rowsOf, csv, mask };
    self.addEventListener('message', ({ data }) => {
        if (data.type === 'cancel') {
            cancelled = true;
            return;
        }
        loaded.then((v) => tasks[data.type](v, data)).catch((error) => {
            if (!(error instanceof Cancelled))
                postMessage({ type: 'failed', message: error.message, name: error.name });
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
