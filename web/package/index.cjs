// The entry for require(): the same rules, loaded through the ES module.
'use strict';

function load() {
    return import('./index.mjs').then((entry) => entry.load());
}

module.exports = { load, default: load };
