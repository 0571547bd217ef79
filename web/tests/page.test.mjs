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

import { loadBuiltPackage, mixedList, root, runCompanion, webBuild } from './support.mjs';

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
    test('10,000 pasted lines show the companion\'s verdicts and download its CSV', async (t) => {
        const { page, context } = await openPage(t);
        const list = mixedList(v, 10_000, 23);
        const expected = runCompanion(['check', '--json'], list).toString().trim().split('\n').map((l) => JSON.parse(l));
        // Pasted, as a person brings a list from a spreadsheet.
        await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: origin(pageServer) });
        await page.evaluate((text) => navigator.clipboard.writeText(text), list);
        await page.getByLabel('清單', { exact: true }).focus();
        await page.keyboard.press('Control+V');
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        const summary = page.getByRole('status').filter({ hasText: '個號碼' });
        const wrong = expected.filter((line) => !line.valid).length;
        assert.equal(await summary.textContent(),
            `共 ${expected.length} 個號碼：正確 ${expected.length - wrong} 個，錯誤 ${wrong} 個`);
        const rows = await page.getByRole('table', { name: '每一行的結果' }).evaluate((table) =>
            [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)));
        assert.deepEqual(rows.map(([line, input, shown]) => [Number(line), input, shown]),
            expected.map((line) => [line.line, line.input, line.valid ? '正確' : '錯誤']));
        // Every wrong line names where it is wrong, as the companion does.
        for (const [i, line] of expected.entries()) {
            if (line.reason === 'not_a_digit')
                assert.equal(rows[i][3], `第 ${line.position} 個字不是數字`);
            if (line.reason === 'wrong_check_digit')
                assert.equal(rows[i][3], `最後一碼檢查碼不對，應該是 ${line.expected_check_digit}`);
        }
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('link', { name: '下載 CSV' }).click(),
        ]);
        const csv = readFileSync(await download.path(), 'utf8');
        assert.equal(csv, runCompanion(['check', '--csv'], list).toString());
    });

    test('a chosen file is checked as the companion checks it, by its name', async (t) => {
        const { page } = await openPage(t);
        const folder = mkdtempSync(path.join(tmpdir(), 'varnolt-page-'));
        t.after(() => rmSync(folder, { recursive: true }));
        const bytes = Buffer.from('\xEF\xBB\xBFA123456789\r\n\r\nB12345678\xFF\n\u3000C123456789', 'latin1');
        writeFileSync(path.join(folder, 'list.txt'), bytes);
        await page.getByLabel('或選擇文字檔', { exact: true }).setInputFiles({ name: 'list.txt', mimeType: 'text/plain', buffer: bytes });
        await page.getByRole('status').filter({ hasText: '個號碼' }).waitFor();
        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.getByRole('link', { name: '下載 CSV' }).click(),
        ]);
        const theirs = runCompanion(['check', '--csv', 'list.txt'], '', { cwd: folder }).toString();
        assert.equal(readFileSync(await download.path(), 'utf8'), theirs);
    });

    // The table every front end runs: long lines of characters of one to
    // four bytes, cut between characters.
    test('long lines are cut as the shared table says', async (t) => {
        const { page } = await openPage(t);
        const table = (name) => readFileSync(path.join(root, 'tests/support', name), 'utf8');
        await page.getByLabel('清單', { exact: true }).fill(table('line-cuts.txt'));
        await page.getByRole('button', { name: '檢驗清單', exact: true }).click();
        await page.getByRole('status').filter({ hasText: '個號碼' }).waitFor();
        const inputs = await page.getByRole('table', { name: '每一行的結果' }).evaluate((t) =>
            [...t.tBodies[0].rows].map((row) => row.cells[1].textContent));
        assert.deepEqual(inputs, table('line-cuts.shown.txt').split('\n').slice(0, -1));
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
        assert.deepEqual(requests.map((url) => new URL(url).pathname).sort(), ['/', '/page.css', '/page.js']);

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
            await new Promise((resolve) => setTimeout(resolve, 300));
            return { fetched, refused: [...new Set(refused)].sort() };
        }, away);
        assert.deepEqual(outcome, { fetched: 'refused', refused: ['connect-src', 'img-src', 'script-src-elem'] });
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
        assert.deepEqual(requests, [url]);
        assert.deepEqual(errors, []);
    });

    // The time to ready is printed, not judged: these machines are shared,
    // and a busy one must not fail the suite.
    test('is small, and tells how soon it is ready', async (t) => {
        const gzipped = readdirSync(pageFolder)
            .reduce((sum, name) => sum + gzipSync(readFileSync(path.join(pageFolder, name)), { level: 9 }).length, 0);
        t.diagnostic(`page files gzipped: ${gzipped} bytes`);
        assert.ok(gzipped <= 40 * 1024, `${gzipped} bytes gzipped`);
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
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
            assert.ok(overflow <= 0, `${overflow} pixels too wide`);
            if (name === '200 % zoom')
                return;
            mkdirSync(pictures, { recursive: true });
            await page.screenshot({ path: path.join(pictures, name === 'wide' ? 'web-page.png' : 'web-page-phone.png'), fullPage: true });
        });
    }
});
