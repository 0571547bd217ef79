// The package's entry: loads the WebAssembly module once and gives the
// rules as JavaScript calls. In Node the .wasm is read from beside this
// file; a browser fetches it from there, with no bundler needed.
import createVarnoltModule from './varnolt.mjs';
import { bind } from './bind.mjs';

let loading;

async function wasmBytesInNode() {
    const { readFile } = await import('node:fs/promises');
    return readFile(new URL('./varnolt.wasm', import.meta.url));
}

const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';

/**
 * Loads the rules. Every call gives the same object; its functions are
 * synchronous.
 */
export function load() {
    loading ??= (async () => {
        const options = inNode ? { wasmBinary: await wasmBytesInNode() } : {};
        return bind(await createVarnoltModule(options));
    })();
    return loading;
}

export default load;
