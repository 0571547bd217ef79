// The page in Debian's chromium, driven as a person would: controls found
// by their role and their words, never by how they are styled. A server on
// 127.0.0.1 inside this process serves the page's own files; a second one
// stands for "anywhere else" and must never hear from the page.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { businessTable, loadBuiltPackage, mixedList, root, runCompanion, watchMemory, webBuild } from './support.mjs';

const v = await loadBuiltPackage();
const pageFolder = path.join(webBuild, 'page');
const singleFile = path.join(webBuild, 'varnolt.html');
const pictures = process.env.VARNOLT_PICTURES ?? path.join(webBuild, 'pictures');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };

function serve(handler) {
    return new Promise((resolve) => {
        const server = http.createServer(handler);
        server.listen(0, '127.0.0.1', () => resolve(server));
    });
}

const origin = (server) => `http://127.0.0.1:${server.address().port}`;

let browser;
let pageServer;
let elsewhere;
const heardElsewhere = [];

before(async () => {
    pageServer = await serve((request, response) => {
        const name = request.url === '/' ? 'index.html' : path.basename(new URL(request.url, 'http://x').pathname);
        try {
            const body = readFileSync(path.join(pageFolder, name));
            response.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    elsewhere = await serve((request, response) => {
        heardElsewhere.push(request.url);
        response.end('');
    });
    browser = await chromium.launch({
        executablePath: process.env.VARNOLT_CHROMIUM ?? '/usr/bin/chromium',
        args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
    });
});

after(async () => {
    await browser?.close();
    pageServer?.close();
    elsewhere?.close();
});

// A fresh page of the served site; every request it makes is kept.
async function openPage(t, { url = `${origin(pageServer)}/`, ...options } = {}) {
    const context = await browser.newContext({ locale: 'zh-TW', acceptDownloads: true, ...options });
    t.after(() => context.close());
    const page = await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    const errors = [];
    page.on('pageerror', (error) => errors.push(error));
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('varnolt-ready').length > 0);
    return { page, context, requests, errors };
}

async function generate(page, { region, gender, count }) {
    await page.getByLabel('戶籍地', { exact: true }).selectOption({ label: region });
    await page.getByRole('radio', { name: gender }).check();
    await page.getByLabel('產量', { exact: true }).selectOption(String(count));
    await page.getByRole('button', { name: '產生', exact: true }).click();
}

const verdict = (page) => page.getByRole('status').first();

describe('the window\'s part', () => {
    test('generates one number and a batch, for several regions and both genders', async (t) => {
        const { page, errors } = await openPage(t);
        const expectedGender = { 男: 'male', 女: 'female' };
        for (const [region, letter, gender] of [['台北市(A)', 'A', '男'], ['嘉義市(I)', 'I', '女'], ['連江縣(Z)', 'Z', '男']]) {
            await generate(page, { region, gender, count: 1 });
            const number = await page.getByLabel('身份證字號', { exact: true }).inputValue();
            const reading = v.read(number);
            assert.ok(reading.valid, number);
            assert.equal(reading.region.letter, letter);
            assert.equal(reading.gender, expectedGender[gender]);
        }
        for (const [region, letter, gender, count] of [['高雄市(E)', 'E', '女', 20], ['澎湖縣(X)', 'X', '男', 5]]) {
            await generate(page, { region, gender, count });
            const numbers = await page.getByRole('list', { name: '產生的號碼' }).getByRole('listitem').allTextContents();
            assert.equal(numbers.length, count);
            assert.equal(new Set(numbers).size, count);
            for (const number of numbers) {
                const reading = v.read(number);
                assert.ok(reading.valid && reading.region.letter === letter && reading.gender === expectedGender[gender], number);
            }
        }
        assert.deepEqual(errors, []);
    });

    test('the region list is the window\'s, in its order', async (t) => {
        const { page } = await openPage(t);
        const options = await page.getByLabel('戶籍地', { exact: true }).getByRole('option').allTextContents();
        assert.deepEqual(options, ['請選擇戶籍地', ...v.regions.map((region) => region.text)]);
    });

    test('asks for a region before generating', async (t) => {
        const { page } = await openPage(t);
        await page.getByRole('button', { name: '產生', exact: true }).click();
        assert.equal(await verdict(page).textContent(), '請先選擇戶籍地');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'region');
    });

    test('judges a valid number, a wrong one and a text that is no number', async (t) => {
        const { page } = await openPage(t);
        const cases = [
            ['A123456789', '身份證字號正確!（國民身分證，台北市(A)，男）'],
            ['ｆ２２３４５６７８６', '身份證字號正確!（國民身分證，台北縣(F)，女）'],
            ['A123456780', '身份證字號錯誤!（最後一碼檢查碼不對，應該是 9）'],
            ['A12345X789', '身份證字號錯誤!（第 7 個字不是數字）'],
            ['hello', '身份證字號錯誤!（長度不對：身份證字號是 10 個字）'],
        ];
        for (const [text, expected] of cases) {
            await page.getByLabel('身份證字號', { exact: true }).fill(text);
            await page.getByRole('button', { name: '檢驗', exact: true }).click();
            assert.equal(await verdict(page).textContent(), expected, text);
        }
    });

    // The box takes what the window's takes, but a script, an extension or
    // an input method can still put anything into it.
    test('a text that cannot be checked takes the old verdict away and says why', async (t) => {
        const { page, context, errors } = await openPage(t);
        const box = page.getByLabel('身份證字號', { exact: true });
        const check = page.getByRole('button', { name: '檢驗', exact: true });
        for (const [name, text, expected] of [
            ['a lone surrogate', 'A12345\uD800789', '無法檢驗：文字裡有無法讀取的字元（不成對的代理字元），請重新輸入或貼上'],
            ['70,000 characters', 'A'.repeat(70_000), '無法檢驗：文字太長了'],
        ]) {
            await box.fill('A123456789');
            await check.click();
            assert.match(await verdict(page).textContent(), /^身份證字號正確!/);
            await box.evaluate((element, value) => {
                element.value = value;
            }, text);
            await check.click();
            assert.equal(await verdict(page).textContent(), expected, name);
        }
        assert.deepEqual(errors, []);
        // Pasted, the long text is cut to the longest number's length.
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: origin(pageServer) });
        await page.evaluate(() => navigator.clipboard.writeText('A123456789'.repeat(7_000)));
        await box.fill('');
        await box.focus();
        await page.keyboard.press('Control+V');
        assert.equal(await box.inputValue(), 'A123456789A1234567');
    });

    test('copies the number to the clipboard', async (t) => {
        const { page, context } = await openPage(t);
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: origin(pageServer) });
        await generate(page, { region: '宜蘭縣(G)', gender: '女', count: 1 });
        const number = await page.getByLabel('身份證字號', { exact: true }).inputValue();
        await page.getByRole('button', { name: '複製', exact: true }).click();
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), number);
        assert.equal(await verdict(page).textContent(), `已複製 ${number}`);
    });

    test('works by keyboard alone, in a sensible order, and keeps the focus', async (t) => {
        const { page } = await openPage(t);
        const focused = () => page.evaluate(() => {
            const element = document.activeElement;
            return element.labels?.[0]?.textContent.trim() || element.textContent.trim();
        });
        const order = [];
        for (let i = 0; i < 7; ++i) {
            await page.keyboard.press('Tab');
            order.push(await focused());
        }
        assert.deepEqual(order, ['戶籍地', '男', '產量', '產生', '身份證字號', '檢驗', '複製']);
        // Back to the region list, choose one, and generate with Enter.
        await page.getByLabel('戶籍地', { exact: true }).focus();
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Tab');
        await page.keyboard.press('ArrowDown'); // 女
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
        assert.equal(await focused(), '產生');
        const number = await page.getByLabel('身份證字號', { exact: true }).inputValue();
        assert.equal(v.read(number).region.letter, 'A');
        assert.equal(v.read(number).gender, 'female');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
        assert.equal(await focused(), '檢驗');
        assert.match(await verdict(page).textContent(), /^身份證字號正確!/);
        assert.equal(await verdict(page).getAttribute('aria-live'), 'polite');
    });
});

describe('the list part', () => {
    // The rows without their type, which the test of a mixed list looks at.
    const withoutType = (rows) => rows.map((row) => [row[0], row[1], ...row.slice(3)]);
    // The companion's report of a list, one JSON object a line.
    const companionLines = (list) => runCompanion(['check', '--type', 'auto', '--json'], list).toString().trim().split('\n').map((l) => JSON.parse(l));
    const summaryText = (lines) => {
        const wrong = lines.filter((line) => !line.valid).length;
        return `共 ${lines.length} 個號碼：正確 ${lines.length - wrong} 個，錯誤 ${wrong} 個`;
    };
    const summary = (page) => page.getByRole('status').filter({ hasText: '個號碼' });
    const shownRows = (page) => page.getByRole('table', { name: '每一行的結果' }).evaluate((table) =>
        [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))).then(withoutType);
    const saveCsv = async (page) => {
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('button', { name: '下載 CSV', exact: true }).click(),
        ]);
        return readFileSync(await download.path());
    };
    const scratch = (t) => {
        const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-page-'));
        t.after(() => rmSync(folder, { recursive: true }));
        return folder;
    };

    test('10,000 pasted lines: the failures first, every line a page at a time, the companion\'s CSV', async (t) => {
        const { page, context, errors } = await openPage(t);
        const list = mixedList(v, 10_000, 23);
        const expected = companionLines(list);
        // Pasted, as a person brings a list from a spreadsheet.
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: origin(pageServer) });
        await page.evaluate((text) => navigator.clipboard.writeText(text), list);
        await page.getByLabel('清單', { exact: true }).focus();
        await page.keyboard.press('Control+V');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        assert.equal(await summary(page).textContent(), summaryText(expected));
        const asShown = (lines) => lines.map((line) => [String(line.line), line.input, line.valid ? '正確' : '錯誤']);
        const wrong = expected.filter((line) => !line.valid);
        const onlyWrong = page.getByRole('checkbox', { name: '只顯示錯誤' });
        assert.ok(await onlyWrong.isChecked());
        const pageNote = page.getByText(/^第 \d+ 頁，共 \d+ 頁$/);
        // The first failures, then a page further on, and back.
        for (const [action, first] of [[null, 0], ['下一頁', 100], ['下一頁', 200], ['上一頁', 100]]) {
            if (action) {
                await page.getByRole('button', { name: action, exact: true }).click();
                await pageNote.filter({ hasText: `第 ${first / 100 + 1} 頁` }).waitFor();
            }
            const rows = await shownRows(page);
            assert.deepEqual(rows.map((row) => row.slice(0, 3)), asShown(wrong.slice(first, first + 100)), action);
            // Every wrong line names where it is wrong, as the companion does.
            for (const [i, line] of wrong.slice(first, first + 100).entries()) {
                if (line.reason === 'not_a_digit')
                    assert.equal(rows[i][3], `第 ${line.position} 個字不是數字`);
                if (line.reason === 'wrong_check_digit')
                    assert.equal(rows[i][3], `最後一碼檢查碼不對，應該是 ${line.expected_check_digit}`);
            }
        }
        assert.equal(await pageNote.textContent(), `第 2 頁，共 ${Math.ceil(wrong.length / 100)} 頁`);
        // Every line, from the first page; the last page holds what is left.
        await onlyWrong.uncheck();
        await pageNote.filter({ hasText: `共 ${Math.ceil(expected.length / 100)} 頁` }).waitFor();
        assert.deepEqual((await shownRows(page)).map((row) => row.slice(0, 3)), asShown(expected.slice(0, 100)));
        for (const [i, row] of (await shownRows(page)).entries()) {
            if (expected[i].valid)
                assert.match(row[3], /^(國民身分證|居留證)，.+\([A-Z]\)，[男女]/);
        }
        const csv = await saveCsv(page);
        assert.deepEqual(csv, runCompanion(['check', '--type', 'auto', '--csv', '--bom'], list));
        assert.deepEqual(errors, []);
    });

    test('a chosen file is checked as the companion checks it, by its name, never put into the text box', async (t) => {
        const { page } = await openPage(t);
        const folder = scratch(t);
        const bytes = Buffer.from('\xEF\xBB\xBFA123456789\r\n\r\nB12345678\xFF\n\u3000C123456789', 'latin1');
        writeFileSync(path.join(folder, 'list.txt'), bytes);
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles({ name: 'list.txt', mimeType: 'text/plain', buffer: bytes });
        await summary(page).waitFor();
        assert.equal(await page.getByLabel('清單', { exact: true }).inputValue(), '');
        const theirs = runCompanion(['check', '--type', 'auto', '--csv', '--bom', 'list.txt'], '', { cwd: folder });
        assert.deepEqual(await saveCsv(page), theirs);
        assert.match(await page.getByText(/^檔案：/).textContent(), /^檔案：list\.txt，編碼：UTF-8。.*可能是 Big5/);
    });

    // The pieces the page reads a file in end inside these files, so a
    // line cut by a piece's end shows too.
    test('UTF-8 and UTF-16 files of several pieces read as the companion reads them', async (t) => {
        const { page } = await openPage(t);
        const folder = scratch(t);
        // A lone CR ends a line too, so only the module can count them.
        const list = 'A123456789\rB123456780\r\r' + mixedList(v, 200_000, 5) + 'D12345\uD83D\uDE00789\nE123456789';
        const utf16 = (text, littleEndian) => {
            const units = Buffer.from(text, 'utf16le');
            if (!littleEndian)
                units.swap16();
            return units;
        };
        const files = [
            ['utf-8.txt', Buffer.from(list), 'UTF-8'],
            // A lone surrogate and a unit cut short at the end, as broken
            // files hold them.
            ['utf-16le.txt', Buffer.concat([Buffer.from([0xFF, 0xFE]), utf16(list, true), Buffer.from([0x00, 0xD8, 0x41, 0x00, 0x0A, 0x00, 0x42])]), 'UTF-16（小端序）'],
            ['utf-16be.txt', Buffer.concat([Buffer.from([0xFE, 0xFF]), utf16(`${list}\nF1\uDC0023\n`, false)]), 'UTF-16（大端序）'],
        ];
        for (const [name, bytes, encoding] of files) {
            writeFileSync(path.join(folder, name), bytes);
            await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(path.join(folder, name));
            await page.getByText(`檔案：${name}，編碼：${encoding}`, { exact: true }).waitFor();
            const theirs = runCompanion(['check', '--type', 'auto', '--csv', '--bom', name], '', { cwd: folder });
            assert.ok((await saveCsv(page)).equals(theirs), name);
        }
    });

    test('a list of 50 MB: a progress bar, a page that answers, bounded memory, every line counted', async (t) => {
        const { page } = await openPage(t);
        const folder = scratch(t);
        const block = mixedList(v, 100_000, 41);
        const perBlock = companionLines(block);
        const blocks = Math.ceil(50e6 / Buffer.byteLength(block));
        const file = path.join(folder, 'large.txt');
        writeFileSync(file, block.repeat(blocks));
        const memory = watchMemory();
        t.after(() => memory.stop());
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(file);
        await page.getByRole('progressbar', { name: '進度' }).waitFor();
        mkdirSync(pictures, { recursive: true });
        await page.getByRole('region', { name: '檢驗整份清單' }).screenshot({ path: path.join(pictures, 'web-page-progress.png') });
        // The page answers while the list is checked.
        await generate(page, { region: '台東縣(V)', gender: '女', count: 1 });
        assert.match(await verdict(page).textContent(), /^已產生 V2/);
        assert.ok(await page.getByRole('progressbar', { name: '進度' }).isVisible(), 'the check ended before the click was answered');
        const started = Date.now();
        await summary(page).waitFor({ timeout: 300_000 });
        const wrong = perBlock.filter((line) => !line.valid).length * blocks;
        const lines = perBlock.length * blocks;
        assert.equal(await summary(page).textContent(), `共 ${lines} 個號碼：正確 ${lines - wrong} 個，錯誤 ${wrong} 個`);
        const used = memory.stop();
        t.diagnostic(`50 MB, ${lines} lines checked in about ${((Date.now() - started) / 1000).toFixed(1)} s after the click; the browser's memory grew by at most ${Math.round(used / 2 ** 20)} MiB`);
        assert.ok(!(used >= 400 * 2 ** 20), `the browser took ${Math.round(used / 2 ** 20)} MiB more`);
        // A later page is read again from the file.
        const wrongInBlock = perBlock.filter((line) => !line.valid);
        await page.getByRole('button', { name: '下一頁', exact: true }).click();
        await page.getByText(`第 2 頁，共 ${Math.ceil(wrong / 100)} 頁`).waitFor();
        assert.deepEqual((await shownRows(page))[0].slice(0, 2), [String(wrongInBlock[100].line), wrongInBlock[100].input]);
    });

    test('a check and a CSV can be cancelled, and what is left still works', async (t) => {
        const { page } = await openPage(t);
        const folder = scratch(t);
        const file = path.join(folder, 'large.txt');
        writeFileSync(file, 'A123456789\nA123456780\n'.repeat(1_000_000));
        const chooser = page.getByLabel('或選擇文字檔', { exact: true });
        const cancel = page.getByRole('button', { name: '取消', exact: true });
        await chooser.setInputFiles(file);
        await page.getByRole('progressbar', { name: '進度' }).waitFor();
        await cancel.click();
        assert.equal(await page.getByRole('status').filter({ hasText: '取消' }).textContent(), '已取消檢驗，沒有結果');
        assert.equal(await page.getByRole('progressbar').count(), 0);
        assert.equal(await page.getByRole('table').count(), 0);
        // The CSV of two million lines takes a while; cancelled, the
        // results stay, and their pages can still be read.
        await chooser.setInputFiles(file);
        await summary(page).waitFor();
        await page.getByRole('button', { name: '下載 CSV', exact: true }).click();
        await page.getByRole('progressbar', { name: '進度' }).waitFor();
        await cancel.click();
        assert.equal(await summary(page).textContent(), '共 2000000 個號碼：正確 1000000 個，錯誤 1000000 個（已取消下載 CSV）');
        await page.getByRole('button', { name: '下一頁', exact: true }).click();
        await page.getByText('第 2 頁，共 10000 頁').waitFor();
        assert.deepEqual((await shownRows(page))[0].slice(0, 2), ['202', 'A123456780']);
        await page.getByLabel('清單', { exact: true }).fill('A123456780\n');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        assert.equal(await summary(page).textContent(), '共 1 個號碼：正確 0 個，錯誤 1 個');
    });

    // The table every front end runs: long lines of characters of one to
    // four bytes, cut between characters.
    test('long lines are cut as the shared table says', async (t) => {
        const { page } = await openPage(t);
        const table = (name) => readFileSync(path.join(root, 'tests/support', name), 'utf8');
        await page.getByLabel('清單', { exact: true }).fill(table('line-cuts.txt'));
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await summary(page).waitFor();
        await page.getByRole('checkbox', { name: '只顯示錯誤' }).uncheck();
        const expected = table('line-cuts.shown.txt').split('\n').slice(0, -1);
        await page.getByRole('table', { name: '每一行的結果' }).getByRole('cell', { name: expected.at(-1), exact: true }).waitFor();
        const inputs = await shownRows(page);
        assert.deepEqual(inputs.map((row) => row[1]), expected);
    });

    test('a range pasted from a spreadsheet: the ID column its header names, the failures by record, another column', async (t) => {
        const { page, context, errors } = await openPage(t);
        const [right] = v.generate({ count: 1, seed: 23 });
        const wrong = `${right.slice(0, 9)}${(Number(right[9]) + 1) % 10}`;
        const range = `姓名\t身分證字號\n王小明\t${right}\n陳小華\t${wrong}\n林小美\t\n`;
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: origin(pageServer) });
        await page.evaluate((text) => navigator.clipboard.writeText(text), range);
        await page.getByLabel('清單', { exact: true }).focus();
        await page.keyboard.press('Control+V');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await page.getByText(/^讀到一份表格/).waitFor();
        const column = page.getByLabel('身分證字號所在的欄', { exact: true });
        assert.equal(await column.inputValue(), '2');
        assert.deepEqual(await column.locator('option').allTextContents(), ['第 1 欄：姓名', '第 2 欄：身分證字號']);
        assert.ok(await page.getByRole('checkbox', { name: '第一列是標題' }).isChecked());
        assert.equal(await page.getByRole('status').filter({ hasText: '表格共' }).textContent(),
            '表格共 3 列：正確 1 個，錯誤 1 個，空白 1 格');
        const rows = () => page.getByRole('table', { name: '每一列的結果' }).evaluate((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))).then(withoutType);
        const reason = `最後一碼檢查碼不對，應該是 ${v.read(wrong).expectedCheckDigit}`;
        // Only the failure, by its number in the spreadsheet: the header is row 1.
        assert.deepEqual(await rows(), [['3', wrong, '錯誤', reason]]);
        // The download is the companion's report of the range: each row whole, then the verdict.
        assert.deepEqual(await saveCsv(page), runCompanion(['check', '--type', 'auto', '--csv', '--bom', '--column', '身分證字號', '--delimiter', '\t'], range));
        await page.getByRole('checkbox', { name: '只顯示錯誤' }).uncheck();
        const all = await rows();
        assert.deepEqual(all.map((row) => row.slice(0, 3)), [['2', right, '正確'], ['3', wrong, '錯誤'], ['4', '', '不檢驗']]);
        assert.equal(all[2][3], '空白的儲存格');
        mkdirSync(pictures, { recursive: true });
        await page.getByRole('region', { name: '檢驗整份清單' }).screenshot({ path: path.join(pictures, 'web-page-range.png') });
        // The names are no numbers; the table follows the choice.
        await column.selectOption('1');
        await page.getByRole('status').filter({ hasText: '正確 0 個' }).waitFor();
        assert.deepEqual((await rows()).map((row) => row.slice(0, 3)),
            [['2', '王小明', '錯誤'], ['3', '陳小華', '錯誤'], ['4', '林小美', '錯誤']]);
        assert.deepEqual(errors, []);
    });

    // The companion's report of a table, and its counts, as the page words them.
    const companionTable = (args, input, options) => {
        const csv = runCompanion(['check', '--type', 'auto', '--csv', '--bom', ...args], input, options);
        const verdicts = v.readColumn(csv, { column: 'valid' }).records.map((record) => record.input);
        const right = verdicts.filter((text) => text === 'true').length;
        const wrong = verdicts.filter((text) => text === 'false').length;
        return { csv, text: `表格共 ${verdicts.length} 列：正確 ${right} 個，錯誤 ${wrong} 個，空白 ${verdicts.length - right - wrong} 格` };
    };
    const tableSummary = (page) => page.getByRole('status').filter({ hasText: '表格共' });

    // Quoted fields with commas and line breaks, a formula, a lone CR, rows
    // short and long, across the slices the page reads a file in.
    test('a chosen CSV file: its header picks the column, every record by its number, the companion\'s CSV', async (t) => {
        const { page, errors } = await openPage(t);
        const folder = scratch(t);
        const numbers = v.generate({ count: 40_000, seed: 7 });
        const rows = numbers.map((n, i) => {
            const id = i % 5 === 0 ? `${n.slice(0, 9)}${(Number(n[9]) + 1) % 10}` : i % 7 === 0 ? ` ${n.toLowerCase()} ` : n;
            const name = i % 3 === 0 ? `"林, 小美\r\n第 ${i} 號"` : i % 11 === 0 ? '=HYPERLINK("x")' : `王${i}`;
            return i % 13 === 0 ? `${name}\r` : i % 17 === 0 ? '' : `${name},"${id}",${'備註'.repeat(i % 4)},-1+1`;
        });
        const text = `\uFEFF姓名,身份證字號,備註\n${rows.join('\n')}\n`;
        writeFileSync(path.join(folder, 'people.csv'), text);
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(path.join(folder, 'people.csv'));
        await page.getByText(/^讀到一份表格（以逗號分隔），共 3 欄；標題說身分證字號在第 2 欄/).waitFor();
        const expected = companionTable(['--column', '身分證字號', 'people.csv'], '', { cwd: folder });
        await tableSummary(page).waitFor();
        assert.equal(await tableSummary(page).textContent(), expected.text);
        assert.equal(await page.getByLabel('身分證字號所在的欄', { exact: true }).inputValue(), '2');
        const shown = await page.getByRole('table', { name: '每一列的結果' }).evaluate((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent))).then(withoutType);
        const wrongRecords = v.readColumn(text, { column: 2, header: true }).records.filter((r) => !r.valid && r.reason !== 'empty');
        assert.deepEqual(shown.map((row) => row.slice(0, 3)), wrongRecords.slice(0, 100).map((r) => [String(r.record), r.input, '錯誤']));
        await page.getByRole('button', { name: '下一頁', exact: true }).click();
        await page.getByText(`第 2 頁，共 ${Math.ceil(wrongRecords.length / 100)} 頁`).waitFor();
        assert.equal((await page.getByRole('table', { name: '每一列的結果' }).getByRole('row').nth(1).getByRole('cell').first().textContent()),
            String(wrongRecords[100].record));
        assert.ok((await saveCsv(page)).equals(expected.csv));
        // Another column, and no header: the same file read again.
        await page.getByRole('checkbox', { name: '第一列是標題' }).uncheck();
        await page.getByLabel('身分證字號所在的欄', { exact: true }).selectOption('1');
        await tableSummary(page).filter({ hasText: '正確 0 個' }).waitFor();
        assert.equal(await tableSummary(page).textContent(), companionTable(['--column', '1', 'people.csv'], '', { cwd: folder }).text);
        assert.deepEqual(errors, []);
    });

    test('a CSV file of 50 MB: a progress bar, a page that answers, bounded memory, every record counted', async (t) => {
        const { page } = await openPage(t);
        const folder = scratch(t);
        const block = mixedList(v, 100_000, 43).split('\n').slice(0, -1).map((line, i) => `"${line.replaceAll('"', '""')}",${i},"x\ny"`).join('\n') + '\n';
        const blocks = Math.ceil(50e6 / Buffer.byteLength(block));
        const file = path.join(folder, 'large.csv');
        writeFileSync(file, `身分證字號,序號,說明\n${block.repeat(blocks)}`);
        const memory = watchMemory();
        t.after(() => memory.stop());
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(file);
        await page.getByRole('progressbar', { name: '進度' }).waitFor();
        await generate(page, { region: '台東縣(V)', gender: '女', count: 1 });
        assert.match(await verdict(page).textContent(), /^已產生 V2/);
        assert.ok(await page.getByRole('progressbar', { name: '進度' }).isVisible(), 'the check ended before the click was answered');
        const started = Date.now();
        await tableSummary(page).waitFor({ timeout: 300_000 });
        const used = memory.stop();
        const one = v.readColumn(block, { column: 1 }).records;
        const wrong = one.filter((r) => !r.valid && r.reason !== 'empty').length * blocks;
        const blank = one.filter((r) => r.reason === 'empty').length * blocks;
        const records = one.length * blocks;
        assert.equal(await tableSummary(page).textContent(), `表格共 ${records} 列：正確 ${records - wrong - blank} 個，錯誤 ${wrong} 個，空白 ${blank} 格`);
        t.diagnostic(`50 MB CSV, ${records} records checked in about ${((Date.now() - started) / 1000).toFixed(1)} s after the click; the browser's memory grew by at most ${Math.round(used / 2 ** 20)} MiB`);
        assert.ok(!(used >= 400 * 2 ** 20), `the browser took ${Math.round(used / 2 ** 20)} MiB more`);
    });

    // Every Big5 pair, inside a number and after one, so that a pair taken
    // for a digit, a letter, a blank or a line's end would change a verdict.
    test('a Big5 file, every pair of it, gets the companion\'s verdicts once Big5 is chosen', async (t) => {
        const { page, errors } = await openPage(t);
        const folder = scratch(t);
        const lines = [];
        for (let lead = 0x81; lead <= 0xFE; ++lead) {
            for (let trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                lines.push(Buffer.concat([Buffer.from('A1234'), Buffer.from([lead, trail]), Buffer.from('6789\n')]),
                    Buffer.concat([Buffer.from('A12345678'), Buffer.from([lead, trail]), Buffer.from('\n')]));
            }
        }
        // Bytes that begin no pair, a lead before a line's end, and a lead
        // at the very end.
        const odd = Buffer.from('A12\x80456789\nA123456789\xFF\nA12345678\x81\nB1\xA2\xB02345678\r\nA123456789\xA4', 'latin1');
        writeFileSync(path.join(folder, 'big5.txt'), Buffer.concat([...lines, odd]));
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(path.join(folder, 'big5.txt'));
        await page.getByText(/可能是 Big5/).waitFor();
        await page.getByLabel('檔案的編碼', { exact: true }).selectOption('Big5');
        await page.getByText('檔案：big5.txt，編碼：Big5', { exact: true }).waitFor();
        const ours = await saveCsv(page);
        const theirs = runCompanion(['check', '--type', 'auto', '--csv', '--bom', '--encoding', 'big5', 'big5.txt'], '', { cwd: folder });
        const heading = theirs.subarray(3, theirs.indexOf(10)).toString().split(',');
        assert.equal(ours.subarray(0, 3 + heading.join(',').length).toString('latin1'), theirs.subarray(0, 3 + heading.join(',').length).toString('latin1'));
        const field = (csv, name) => v.readColumn(new Uint8Array(csv), { column: name }).records.map((r) => r.input);
        for (const name of heading.filter((name) => name !== 'input'))
            assert.deepEqual(field(ours, name), field(theirs, name), name);
        const shownOurs = field(ours, 'input');
        const shownTheirs = field(theirs, 'input');
        const differ = shownOurs.filter((text, i) => text !== shownTheirs[i]).length;
        t.diagnostic(`${shownOurs.length} lines; ${differ} show a character otherwise than the companion's system decodes it, with the same verdict`);
        assert.deepEqual(errors, []);
    });

    // A small sheet saved by an older Traditional-Chinese Windows: read as
    // UTF-8 its header names nothing; read as Big5 it names the column.
    test('a Big5 CSV file read again as Big5 finds its header, at both widths', async (t) => {
        const { page, errors } = await openPage(t);
        const folder = scratch(t);
        const big5 = new Map();
        for (let lead = 0xA1; lead <= 0xF9; ++lead) {
            for (let trail = 0x40; trail <= 0xFE; ++trail)
                big5.set(new TextDecoder('big5').decode(new Uint8Array([lead, trail])), [lead, trail]);
        }
        const big5Bytes = (text) => Buffer.from([...text].flatMap((c) => big5.get(c) ?? [c.charCodeAt(0)]));
        const [right, other] = v.generate({ count: 2, seed: 9 });
        const sheet = `姓名,身分證字號,備註\r\n王小明,${right},\r\n陳小華,${other.slice(0, 9)}x,=1+1\r\n林小美,,\r\n`;
        writeFileSync(path.join(folder, 'people.csv'), big5Bytes(sheet));
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles(path.join(folder, 'people.csv'));
        await page.getByText(/可能是 Big5/).waitFor();
        await page.getByLabel('檔案的編碼', { exact: true }).selectOption('Big5');
        await page.getByText('檔案：people.csv，編碼：Big5', { exact: true }).waitFor();
        assert.equal(await page.getByLabel('身分證字號所在的欄', { exact: true }).inputValue(), '2');
        const expected = companionTable(['--encoding', 'big5', '--column', '身分證字號', 'people.csv'], '', { cwd: folder });
        assert.equal(await tableSummary(page).textContent(), expected.text);
        assert.ok((await saveCsv(page)).equals(expected.csv));
        await page.getByRole('checkbox', { name: '只顯示錯誤' }).uncheck();
        mkdirSync(pictures, { recursive: true });
        for (const [width, name] of [[1000, 'web-page-table.png'], [390, 'web-page-table-phone.png']]) {
            await page.setViewportSize({ width, height: 900 });
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), name);
            await page.getByRole('region', { name: '檢驗整份清單' }).screenshot({ path: path.join(pictures, name) });
        }
        assert.deepEqual(errors, []);
    });

    // Every list is checked by the type of each line, as a clerk's list
    // mixes IDs and business numbers; the CSV is `check --type auto`'s.
    test('a mixed list and a mixed column: each line\'s type and verdict, the companion\'s CSV, at both widths', async (t) => {
        const { page, errors } = await openPage(t);
        const [id] = v.generate({ count: 1, seed: 31 });
        const [resident] = v.generate({ count: 1, seed: 31, kind: 'resident_certificate' });
        const [business] = v.generateBusiness({ count: 1, seed: 31 });
        // Two more in the last digit moves every weighted sum off a multiple of 5.
        const wrongBusiness = `${business.slice(0, 7)}${(Number(business[7]) + 2) % 10}`;
        const newRuleOnly = businessTable().find((row) => row.onlySince2023).number;
        const wrongId = `${id.slice(0, 9)}${(Number(id[9]) + 1) % 10}`;
        const list = [id, resident, business, wrongBusiness, newRuleOnly, wrongId, '/ABC+123', '', '王小明'].join('\n') + '\n';
        await page.getByLabel('清單', { exact: true }).fill(list);
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await summary(page).waitFor();
        await page.getByRole('checkbox', { name: '只顯示錯誤' }).uncheck();
        const results = page.getByRole('table', { name: '每一行的結果' });
        await results.getByRole('cell', { name: id, exact: true }).waitFor();
        const rows = await results.evaluate((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)));
        assert.deepEqual(rows.map((row) => row.slice(1, 4)), [
            [id, '身分證字號', '正確'],
            [resident, '居留證號', '正確'],
            [business, '統一編號', '正確'],
            [wrongBusiness, '統一編號', '錯誤'],
            [newRuleOnly, '統一編號', '正確'],
            [wrongId, '身分證字號', '錯誤'],
            ['/ABC+123', '電子發票手機條碼', '錯誤'],
            ['王小明', '無法辨認', '錯誤'],
        ]);
        assert.deepEqual(rows.map((row) => row[0]), ['1', '2', '3', '4', '5', '6', '7', '9']);
        assert.match(rows[0][4], /^國民身分證，.+\([A-Z]\)，[男女]$/);
        assert.equal(rows[3][4], '不符合統一編號的檢查規則，可能打錯了');
        assert.match(rows[4][4], /2023 年 4 月起的新規則才正確/);
        assert.equal(rows[6][4], '這是電子發票手機條碼，不是身分證字號或統一編號');
        assert.equal(rows[7][4], '看不出是身分證字號或統一編號');
        assert.equal(await summary(page).textContent(), '共 8 個號碼：正確 4 個，錯誤 4 個');
        assert.deepEqual(await saveCsv(page), runCompanion(['check', '--type', 'auto', '--csv', '--bom'], list));
        mkdirSync(pictures, { recursive: true });
        for (const [width, name] of [[1000, 'web-page-types.png'], [390, 'web-page-types-phone.png']]) {
            await page.setViewportSize({ width, height: 900 });
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), name);
            await page.getByRole('region', { name: '檢驗整份清單' }).screenshot({ path: path.join(pictures, name) });
        }

        // A range whose ID column holds business numbers too.
        const range = `名稱\t身分證字號\n王小明\t${id}\n某公司\t${wrongBusiness}\n`;
        await page.getByLabel('清單', { exact: true }).fill(range);
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await page.getByRole('status').filter({ hasText: '表格共 2 列' }).waitFor();
        const records = await page.getByRole('table', { name: '每一列的結果' }).evaluate((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)));
        assert.deepEqual(records.map((row) => row.slice(0, 4)), [['2', id, '身分證字號', '正確'], ['3', wrongBusiness, '統一編號', '錯誤']]);
        assert.deepEqual(await saveCsv(page),
            runCompanion(['check', '--type', 'auto', '--csv', '--bom', '--column', '身分證字號', '--delimiter', '\t'], range));
        assert.deepEqual(errors, []);
    });

    test('a list that cannot be read clears the last results and says why', async (t) => {
        const { page } = await openPage(t);
        await page.getByLabel('清單', { exact: true }).fill('A123456780\n');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await summary(page).waitFor();
        await page.getByLabel('清單', { exact: true }).evaluate((box) => {
            box.value = 'A123456789\n\uD800\n';
        });
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        assert.match(await page.getByRole('status').filter({ hasText: '無法檢驗' }).textContent(), /不成對的代理字元/);
        assert.equal(await page.getByRole('table').count(), 0);
    });
});

describe('business numbers and look-alikes in the number box', () => {
    const judge = async (page, text) => {
        await page.getByLabel('身份證字號', { exact: true }).fill(text);
        await page.getByRole('button', { name: '檢驗', exact: true }).click();
        return verdict(page).textContent();
    };

    // The shared table: a valid number says how it is valid, a wrong sum
    // says so, and a text of the wrong length is judged as an ID.
    test('the business numbers of the shared table', async (t) => {
        const { page, errors } = await openPage(t);
        for (const row of businessTable()) {
            const said = await judge(page, row.text);
            if (row.number !== undefined)
                assert.equal(said, row.onlySince2023 ? '這是統一編號，正確!（依 2023 年 4 月起的新規則才正確，舊的系統可能不接受）'
                    : '這是統一編號，正確!', row.name);
            else if (row.reason === 'wrong_check_sum')
                assert.equal(said, '這是統一編號，錯誤!（不符合統一編號的檢查規則，可能打錯了）', row.name);
            else if (row.reason === 'not_a_digit')
                assert.match(said, new RegExp(`^身份證字號錯誤!.*；若是統一編號，第 ${row.position} 個字不是數字$`), row.name);
            else
                assert.doesNotMatch(said, /這是統一編號/, row.name);
        }
        assert.deepEqual(errors, []);
    });

    test('says what a number that is no ID is', async (t) => {
        const { page } = await openPage(t);
        const cases = [
            ['830000199001010011', '這不是台灣的身份證字號：這是大陸核發的港澳台居民居住證號碼，檢查碼不對，應該是 2'],
            ['4595257', '這是電子發票捐贈碼的格式（這種號碼沒有檢查碼，只能看格式）；也可能是少了開頭 0 的統一編號，補上 0 就正確'],
            ['/AB+-.12', '這是電子發票手機條碼的格式（這種號碼沒有檢查碼，只能看格式）'],
            ['A123456789', '身份證字號正確!（國民身分證，台北市(A)，男）'],
        ];
        for (const [text, expected] of cases)
            assert.equal(await judge(page, text), expected, text);
    });
});

describe('masking', () => {
    const masking = (page) => page.getByRole('region', { name: '遮蔽' });
    const save = async (page) => {
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            masking(page).getByRole('button', { name: '下載遮蔽後的檔案' }).click(),
        ]);
        return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
    };
    const text = '客戶 A123456789 已付款；Ｂ２２３４５６７８０ 退件\nxA123456789 C123456780\n';

    test('a pasted text: shown and downloaded as the companion masks it, with a house rule', async (t) => {
        const { page, errors } = await openPage(t);
        const part = masking(page);
        await part.getByLabel('要遮蔽的文字').fill(text);
        await part.getByLabel('前面保留幾碼').selectOption('1');
        await part.getByLabel('後面保留幾碼').selectOption('2');
        await part.getByRole('button', { name: '遮蔽', exact: true }).click();
        assert.equal(await part.getByRole('status').textContent(), '遮蔽了 3 個號碼。');
        const expected = runCompanion(['mask', '--keep-first', '1', '--keep-last', '2'], text);
        assert.equal(await part.getByLabel('遮蔽後').inputValue(), expected.toString());
        const { name, bytes } = await save(page);
        assert.equal(name, '遮蔽.txt');
        assert.deepEqual(bytes, expected);
        await part.getByLabel('前面保留幾碼').selectOption('6');
        await part.getByLabel('後面保留幾碼').selectOption('4');
        await part.getByRole('button', { name: '遮蔽', exact: true }).click();
        assert.match(await part.getByRole('status').textContent(), /加起來要少於 10/);
        assert.deepEqual(errors, []);
    });

    // Every byte but the numbers' stays, in UTF-16 of both orders and in a
    // file that is no UTF-8 at all, as the companion keeps them.
    test('chosen and dropped files come back in their own bytes', async (t) => {
        const { page, errors } = await openPage(t);
        const part = masking(page);
        const utf16 = (order) => {
            const bytes = Buffer.from(`\uFEFF${text}`, 'utf16le');
            return order === 'le' ? bytes : Buffer.from(bytes).swap16();
        };
        const files = [
            ['list.txt', Buffer.from(text)],
            ['unicode.csv', utf16('le')],
            ['big-endian.txt', utf16('be')],
            ['big5.txt', Buffer.from('\xABQ\xA4\xE1 A123456789\r\n\xA5\x5C B123456780\r\n', 'latin1')],
        ];
        const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-mask-'));
        t.after(() => rmSync(folder, { recursive: true }));
        for (const [index, [name, bytes]] of files.entries()) {
            const file = path.join(folder, name);
            writeFileSync(file, bytes);
            if (index % 2 === 0) {
                await part.getByLabel('或選擇檔案').setInputFiles(file);
            } else {
                // Dropped on the text box, as a file from the desktop.
                await part.getByLabel('要遮蔽的文字').evaluate((box, [fileName, content]) => {
                    const transfer = new DataTransfer();
                    transfer.items.add(new File([new Uint8Array(content)], fileName));
                    box.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
                }, [name, [...bytes]]);
            }
            await part.getByRole('status').filter({ hasText: name }).waitFor();
            const saved = await save(page);
            assert.equal(saved.name, name.replace('.', '-遮蔽.'));
            assert.deepEqual(saved.bytes, runCompanion(['mask', file]), name);
        }
        assert.match(await part.getByRole('status').textContent(), /不是 UTF-8（可能是 Big5）/);
        assert.deepEqual(errors, []);
    });

    test('a large file is masked in a worker: the page answers meanwhile, and the bytes are the companion\'s', async (t) => {
        const { page, errors } = await openPage(t);
        const part = masking(page);
        const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-mask-'));
        t.after(() => rmSync(folder, { recursive: true }));
        const file = path.join(folder, 'large.txt');
        writeFileSync(file, text.repeat(500_000));
        await part.getByLabel('或選擇檔案').setInputFiles(file);
        await generate(page, { region: '台東縣(V)', gender: '女', count: 1 });
        assert.match(await verdict(page).textContent(), /^已產生 V2/);
        assert.equal(await part.getByRole('status').textContent(), '遮蔽中…', 'the file was masked before the click was answered');
        await part.getByRole('status').filter({ hasText: 'large.txt' }).waitFor({ timeout: 120_000 });
        assert.equal(await part.getByRole('status').textContent(), `large.txt：遮蔽了 ${3 * 500_000} 個號碼。`);
        assert.ok(Buffer.from(runCompanion(['mask', file])).equals((await save(page)).bytes));
        assert.deepEqual(errors, []);
    });
});

describe('privacy and reach', () => {
    test('asks for nothing but its own files, and its policy blocks a request a script makes', async (t) => {
        const { page, requests } = await openPage(t);
        await generate(page, { region: '台北市(A)', gender: '男', count: 5 });
        await page.getByLabel('清單', { exact: true }).fill('A123456789\nB\n');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        const own = origin(pageServer);
        assert.deepEqual(requests.filter((url) => !url.startsWith(`${own}/`) && !url.startsWith('blob:')), []);
        // The workers (the one that checked and the one made ready for the
        // next list) are the page's own script again.
        const paths = requests.map((url) => new URL(url).pathname);
        assert.deepEqual([...new Set(paths)].sort(), ['/', '/page.css', '/page.js']);
        assert.ok(paths.filter((pathname) => pathname === '/page.js').length >= 2, paths.join(' '));

        const away = origin(elsewhere);
        const outcome = await page.evaluate(async (address) => {
            const refused = [];
            document.addEventListener('securitypolicyviolation', (event) => refused.push(event.effectiveDirective));
            let fetched = 'sent';
            try {
                await fetch(`${address}/fetch?number=A123456789`, { mode: 'no-cors' });
            } catch {
                fetched = 'refused';
            }
            const image = new Image();
            image.src = `${address}/image?number=A123456789`;
            const script = document.createElement('script');
            script.src = `${address}/script.js`;
            document.body.append(script);
            // A worker only from the page's own script, not from a blob.
            try {
                new Worker(URL.createObjectURL(new Blob(['postMessage(1)'], { type: 'text/javascript' })));
            } catch {
                refused.push('worker-src');
            }
            await new Promise((resolve) => setTimeout(resolve, 300));
            return { fetched, refused: [...new Set(refused)].sort() };
        }, away);
        assert.deepEqual(outcome, { fetched: 'refused', refused: ['connect-src', 'img-src', 'script-src-elem', 'worker-src'] });
        assert.deepEqual(heardElsewhere, []);
    });

    test('the single file opens from disk and works there, asking for nothing else', async (t) => {
        const url = pathToFileURL(singleFile).href;
        const { page, requests, errors } = await openPage(t, { url });
        await generate(page, { region: '花蓮縣(U)', gender: '女', count: 1 });
        const number = await page.getByLabel('身份證字號', { exact: true }).inputValue();
        assert.equal(v.read(number).region.letter, 'U');
        await page.getByRole('button', { name: '檢驗', exact: true }).click();
        assert.match(await verdict(page).textContent(), /^身份證字號正確!/);
        await page.getByLabel('清單', { exact: true }).fill(`${number}\nA123\n`);
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        assert.equal(await page.getByRole('status').filter({ hasText: '個號碼' }).textContent(), '共 2 個號碼：正確 1 個，錯誤 1 個');
        // The workers are made from the page's own script, as one blob.
        assert.deepEqual(requests.slice(0, 1), [url]);
        assert.deepEqual([...new Set(requests.slice(1))].map((address) => new URL(address).protocol), ['blob:']);
        assert.deepEqual(errors, []);
    });

    // The time to ready is printed, not judged: these machines are shared,
    // and a busy one must not fail the suite.
    test('is small, and tells how soon it is ready', async (t) => {
        const gzipped = readdirSync(pageFolder)
            .reduce((sum, name) => sum + gzipSync(readFileSync(path.join(pageFolder, name)), { level: 9 }).length, 0);
        t.diagnostic(`page files gzipped: ${gzipped} bytes`);
        // 56 KiB held the page until its number box learnt to tell what
        // any number of a form is and a section learnt to mask files: the
        // library's identification and masking weigh some 5 KiB of
        // WebAssembly, and their words and the masking part some 4 KiB of
        // script (and the CSV reader's places of fields some 2 KiB more).
        // A clerk told that a pasted number is a mainland permit, not an
        // ID of the wrong length, gains more than those bytes cost. 68 KiB
        // held it until the list check learnt to judge each line by its
        // own type: the typed reading and its report weigh some 2 KiB.
        assert.ok(gzipped <= 72 * 1024, `${gzipped} bytes gzipped`);
        const { page } = await openPage(t);
        // Reloads, as a returning reader gets the page, with the browser
        // warm; the median, since other work on the machine may slow one.
        const times = [];
        for (let i = 0; i < 5; ++i) {
            await page.reload();
            await page.waitForFunction(() => performance.getEntriesByName('varnolt-ready').length > 0);
            times.push(await page.evaluate(() => performance.getEntriesByName('varnolt-ready')[0].startTime));
        }
        const ready = times.sort((a, b) => a - b)[2];
        t.diagnostic(`ready after ${Math.round(ready)} ms (median of ${times.map(Math.round).join(', ')})`);
    });
});

describe('reading', () => {
    for (const [name, viewport] of [['wide', { width: 1000, height: 900 }], ['phone', { width: 390, height: 844 }],
        ['200 % zoom', { width: 640, height: 450 }]]) {
        test(`fits a ${name} screen without sideways scrolling`, async (t) => {
            const { page } = await openPage(t, { viewport });
            await generate(page, { region: '台中市(B)', gender: '女', count: 10 });
            await page.getByLabel('身份證字號', { exact: true }).fill('B12345678X');
            await page.getByRole('button', { name: '檢驗', exact: true }).click();
            await page.getByLabel('清單', { exact: true }).fill('A123456789\nB223456780\n\nC12345678\n');
            await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
            await page.getByRole('table', { name: '每一行的結果' }).getByRole('cell', { name: 'C12345678' }).waitFor();
            await page.getByLabel('要遮蔽的文字', { exact: true }).fill('王小明 A123456789\n陳美玲 B223456780\n');
            await page.getByRole('button', { name: '遮蔽', exact: true }).click();
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
            assert.ok(overflow <= 0, `${overflow} pixels too wide`);
            if (name === '200 % zoom')
                return;
            mkdirSync(pictures, { recursive: true });
            await page.screenshot({ path: path.join(pictures, name === 'wide' ? 'web-page.png' : 'web-page-phone.png'), fullPage: true });
        });
    }
});
