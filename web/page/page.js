// The page's behaviour. It runs inside the bundle that web/tools/build-page.mjs
// makes, after the WebAssembly module's loader (createVarnoltModule), the
// module's bytes (wasmBase64) and the package's bind(); so it is one classic
// script that also runs from a page opened from disk.
//
// Every verdict, number and region comes from the module; this file only
// puts them into words.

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

    const check = () => {
        if (number.value.trim() === '') {
            say('請先輸入身份證字號', true);
            number.focus();
            return;
        }
        const reading = v.read(number.value);
        if (reading.valid)
            say(`身份證字號正確!（${detailsText(reading)}）`);
        else
            say(`身份證字號錯誤!（${reasonText(reading)}）`, true);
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

    setUpList(v, $);
    $('main').removeAttribute('aria-busy');
    performance.mark('varnolt-ready');
}

function setUpList(v, $) {
    const list = $('list');
    const file = $('file');
    const summary = $('list-summary');
    const download = $('download');
    const resultsPart = $('results-part');
    const body = $('results').tBodies[0];
    let csvAddress = null;
    let shown = null;

    const show = (lines, name) => {
        shown?.release();
        shown = lines;
        const rows = document.createDocumentFragment();
        let wrong = 0;
        for (const line of lines) {
            const row = document.createElement('tr');
            if (!line.valid) {
                row.className = 'wrong';
                ++wrong;
            }
            for (const text of [line.line, line.input, line.valid ? '正確' : '錯誤',
                line.valid ? detailsText(line) : reasonText(line)]) {
                const cell = document.createElement('td');
                cell.textContent = text;
                row.append(cell);
            }
            rows.append(row);
        }
        body.replaceChildren(rows);
        resultsPart.hidden = lines.length === 0;
        summary.textContent = lines.length === 0
            ? '清單裡沒有號碼'
            : `共 ${lines.length} 個號碼：正確 ${lines.length - wrong} 個，錯誤 ${wrong} 個`;
        if (csvAddress)
            URL.revokeObjectURL(csvAddress);
        csvAddress = URL.createObjectURL(new Blob([v.toCsv(lines, { file: name })], { type: 'text/csv' }));
        download.href = csvAddress;
        download.download = 'varnolt-check.csv';
        download.hidden = lines.length === 0;
    };

    const fail = (error) => {
        summary.textContent = `無法檢驗：${error.message}`;
        resultsPart.hidden = true;
        download.hidden = true;
    };

    $('check-list').addEventListener('click', () => {
        try {
            show(v.readLines(list.value), '-');
        } catch (error) {
            fail(error);
        }
    });

    const readFile = async (chosen) => {
        try {
            const bytes = new Uint8Array(await chosen.arrayBuffer());
            list.value = new TextDecoder().decode(bytes);
            show(v.readFileBytes(bytes), chosen.name);
        } catch (error) {
            fail(error);
        }
    };
    file.addEventListener('change', () => {
        if (file.files.length > 0)
            readFile(file.files[0]);
    });
    list.addEventListener('dragover', (event) => event.preventDefault());
    list.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length === 0)
            return;
        event.preventDefault();
        readFile(event.dataTransfer.files[0]);
    });
}

function startOrSay() {
    start().catch((error) => {
        document.getElementById('verdict').textContent = `無法載入：${error.message}`;
    });
}

if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', startOrSay);
else
    startOrSay();
