// Puts the page together from its sources and the WebAssembly module:
//
//   node build-page.mjs LOADER PAGE_FOLDER SINGLE_FILE
//
// LOADER is the module's classic-script loader, with its .wasm beside it.
// PAGE_FOLDER gets index.html, page.css and page.js, to be served by any
// static server. SINGLE_FILE gets the same page with everything inside it,
// which opens from disk; its policy allows its inline script and style by
// their hashes, and its worker from a blob of that script, and still
// nothing from anywhere.
//
// page.js is one classic script: the loader, the module's bytes, the
// package's bind() with its export taken off, and the page's own code.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [loaderFile, pageFolder, singleFile] = process.argv.slice(2);
if (!singleFile) {
    console.error('usage: build-page.mjs LOADER PAGE_FOLDER SINGLE_FILE');
    process.exit(2);
}

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const source = (name) => readFileSync(path.join(web, name), 'utf8');

function fail(message) {
    console.error(`build-page: ${message}`);
    process.exit(1);
}

// bind.mjs is an ES module so that the package can import it; the page's
// classic script takes its declarations as they are, without "export".
function withoutExports(code, name) {
    const stripped = code.replace(/^export (function|const|class) /gm, '$1 ');
    if (/^\s*(import|export)\b/m.test(stripped))
        fail(`${name} has an import or export that a classic script cannot hold`);
    return stripped;
}

// The page is read over the network and counted by its size: the lines
// that hold only a comment, and the indents, are for the reader of the
// source, not for the browser. A template that runs over several lines
// would hold them as text, so none may.
function withoutCommentLines(code, name) {
    if (code.split('\n').some((line) => (line.match(/`/g) ?? []).length % 2 === 1))
        fail(`${name} has a template over several lines, whose lines must not be taken for comments`);
    return code.split('\n').filter((line) => !/^\s*\/\//.test(line)).map((line) => line.trimStart()).join('\n');
}

const loader = readFileSync(loaderFile, 'utf8');
const wasm = readFileSync(loaderFile.replace(/\.js$/, '.wasm'));
const script = [
    '(function () {',
    loader,
    `var wasmBase64 = "${wasm.toString('base64')}";`,
    withoutCommentLines(withoutExports(source('package/bind.mjs'), 'bind.mjs'), 'bind.mjs'),
    withoutCommentLines(source('page/page.js'), 'page.js'),
    '})();',
    '',
].join('\n');
const style = source('page/page.css');
const html = source('page/index.html');

mkdirSync(pageFolder, { recursive: true });
writeFileSync(path.join(pageFolder, 'index.html'), html);
writeFileSync(path.join(pageFolder, 'page.css'), style);
writeFileSync(path.join(pageFolder, 'page.js'), script);

// The single file: the same page, its style and script inline.
if (/<\/(script|style)/i.test(script + style))
    fail('the script or the style holds a closing tag that would end it early');
const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
const replaceOnce = (text, from, to) => {
    if (text.split(from).length !== 2)
        fail(`index.html should hold ${from} exactly once`);
    return text.replace(from, () => to);
};
let single = html;
single = replaceOnce(single, "script-src 'self'", `script-src ${hash(script)}`);
single = replaceOnce(single, "style-src 'self'", `style-src ${hash(style)}`);
single = replaceOnce(single, "img-src 'self'", "img-src 'none'");
// The worker is made from the inline script, as a blob.
single = replaceOnce(single, "worker-src 'self'", 'worker-src blob:');
single = replaceOnce(single, '<link rel="stylesheet" href="page.css">', `<style>${style}</style>`);
single = replaceOnce(single, '<script src="page.js" defer></script>', `<script>${script}</script>`);
writeFileSync(singleFile, single);
