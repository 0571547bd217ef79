// Where the tests find what the build made: the WebAssembly build's web
// folder (VARNOLT_WEB_BUILD, else build/wasm/web) and the companion of the
// normal build (VARNOLT_CLI, else build/default/cli/varnolt-cli).
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webBuild = process.env.VARNOLT_WEB_BUILD ?? path.join(root, 'build/wasm/web');
export const companion = process.env.VARNOLT_CLI ?? path.join(root, 'build/default/cli/varnolt-cli');

export async function loadBuiltPackage() {
    const { load } = await import(path.join(webBuild, 'npm/index.mjs'));
    return load();
}

// The companion's standard output for a command and an input.
export function runCompanion(args, input = '', options = {}) {
    if (!existsSync(companion))
        throw new Error(`no companion at ${companion}: build it with cmake --build build/default --target varnolt-cli`);
    try {
        return execFileSync(companion, args, { input, maxBuffer: 1 << 28, ...options });
    } catch (error) {
        // check exits with 1 when some line is invalid; its report is still whole.
        if (error.status === 1 && error.stdout)
            return error.stdout;
        throw error;
    }
}

// A list such as people paste: numbers valid and wrong in every way, typed
// in all the forms the rules accept, with blank lines between.
export function mixedList(v, count, seed) {
    const numbers = [
        ...v.generate({ count: Math.ceil(count / 2), seed }),
        ...v.generate({ count: Math.ceil(count / 4), seed: seed + 1, kind: 'resident_certificate' }),
    ];
    const changes = [
        (n) => n,
        (n) => n.toLowerCase(),
        (n) => `  ${n}\t`,
        (n) => n.slice(0, 9) + String((Number(n[9]) + 1) % 10),
        (n) => n.slice(0, 9),
        (n) => `${n}0`,
        (n) => `1${n.slice(1)}`,
        (n) => n.slice(0, 1) + '3' + n.slice(2),
        (n) => n.slice(0, 4) + 'x' + n.slice(5),
        (n) => [...n].map((c) => String.fromCharCode(c.charCodeAt(0) + 0xFEE0)).join(''),
        (n) => `\u3000${n}\r`,
        () => '',
        (n) => `${n},"x"`,
        (n) => `${n}\\${'y'.repeat(70)}`,
        (n) => `${n.slice(0, 5)}\u200b${n.slice(5)}`,
        (n) => `${n.slice(0, 3)}\u0663${n.slice(4)}`,
    ];
    const lines = [];
    for (let i = 0; lines.length < count; ++i)
        lines.push(changes[i % changes.length](numbers[i % numbers.length]));
    return lines.join('\n') + '\n';
}

// The memory of every process this one started, the browser's included:
// the most it grew by while watched, in bytes, or NaN where the system
// does not tell (it is read from /proc).
export function watchMemory() {
    const pageSize = 4096;
    const sample = () => {
        const parents = new Map();
        for (const name of readdirSync('/proc')) {
            if (!/^\d+$/.test(name))
                continue;
            try {
                const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
                parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
            } catch {
                // Ended while being looked at.
            }
        }
        const ours = (pid) => pid === process.pid || (parents.has(pid) && pid !== 1 && ours(parents.get(pid)));
        let bytes = 0;
        for (const pid of parents.keys()) {
            if (pid === process.pid || !ours(pid))
                continue;
            try {
                bytes += Number(readFileSync(`/proc/${pid}/statm`, 'utf8').split(' ')[1]) * pageSize;
            } catch {
                // Ended while being looked at.
            }
        }
        return bytes;
    };
    if (!existsSync('/proc/self/statm'))
        return { stop: () => NaN };
    const baseline = sample();
    let peak = baseline;
    let timer = setInterval(() => {
        peak = Math.max(peak, sample());
    }, 100);
    return {
        stop() {
            if (timer) {
                clearInterval(timer);
                timer = null;
                peak = Math.max(peak, sample());
            }
            return peak - baseline;
        },
    };
}

// The business numbers every front end is tested on, from the one table
// the C++ tests read too: { name, text, number, onlySince2023 } for a
// valid text, { name, text, reason, position } for any other.
export function businessTable() {
    const unescaped = (field) => field.replace(/\\(u[0-9A-Fa-f]{4}|.)/g, (_, escape) =>
        escape[0] === 'u' ? String.fromCharCode(parseInt(escape.slice(1), 16))
            : ({ t: '\t', r: '\r', n: '\n' })[escape] ?? escape);
    const lines = readFileSync(path.join(root, 'tests/support/business-numbers.tsv'), 'utf8')
        .split('\n').filter((line) => line !== '' && !line.startsWith('#'));
    return lines.slice(1).map((line) => {
        const [name, text, number, rules, reason, position] = line.split('\t');
        return reason === ''
            ? { name, text: unescaped(text), number, onlySince2023: rules === '2023' }
            : { name, text: unescaped(text), reason, position: Number(position) };
    });
}
