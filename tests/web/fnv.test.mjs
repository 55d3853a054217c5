// fnv.test.mjs -- the JavaScript copies of FNV-1a 64, the browser backend's
// (platform/host_web.js, loaded here as Emscripten would merge it) and the
// page test's (fnv.mjs), give the vectors that the C++ hash gives
// (tests/support/fnv-vectors.txt, checked by tests/core/fnv_test.cpp).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { fnv1a64Hex } from './fnv.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const vectors = readFileSync(`${root}tests/support/fnv-vectors.txt`, 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => {
    const [hash, hex] = line.split(' ');
    return { hash, bytes: Uint8Array.from(hex === '-' ? [] : hex.match(/../g).map((b) => parseInt(b, 16))) };
  });

// The library object host_web.js hands to mergeInto.
function hostWeb() {
  const sandbox = { LibraryManager: { library: {} } };
  sandbox.mergeInto = (target, entries) => Object.assign(target, entries);
  vm.runInNewContext(readFileSync(`${root}platform/host_web.js`, 'utf8'), sandbox);
  return { host: sandbox['LibraryManager']['library'].$HostWeb, sandbox };
}

test('both JavaScript copies of FNV-1a 64 give the C++ values', () => {
  assert.ok(vectors.length >= 6);
  const { host, sandbox } = hostWeb();
  for (const { hash, bytes } of vectors) {
    assert.equal(fnv1a64Hex(bytes), hash, `fnv.mjs, ${bytes.length} bytes`);
    // The backend hashes HEAPU8[from, from + bytes): the input sits at 3 here.
    const heap = new Uint8Array(bytes.length + 5);
    heap.set(bytes, 3);
    sandbox.HEAPU8 = heap;
    assert.equal(host.hash.call(host, 3, bytes.length), hash, `host_web.js, ${bytes.length} bytes`);
  }
});
