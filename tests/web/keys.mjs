// keys.mjs -- every row of the show's key table (tests/support/keys.tsv)
// pressed through the page's own key handling, and every page button clicked,
// in headless Chromium: the key the show reads is the row's, and the page
// presents the recorder's frames and starts the recorder's sounds for the keys
// where the show read them, which differ from the run without the row's key.
// Its own ctest test (web_keys), beside the page's files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { useBrowser } from './session.mjs';
import {
  kCanvasHash, recorderFrames, recorderSounds, soundLines, waitForStill,
} from './reference.mjs';

const kPointer = [100, 60];
const kOther = 0x70;   // the one code of a key that maps to no character
const kMainScene = 140; // presents before the main scene runs: start-up, tones and the first fade
const kGap = 12;        // presents between two keys, so that each is a step of its own

const kTable = readFileSync(new URL('../support/keys.tsv', import.meta.url), 'utf8').split('\n')
  .filter((line) => line && !line.startsWith('#'))
  .map((line) => {
    const [row, press, key, check, before, after, effect] = line.split('\t');
    const list = (field) => (field === '-' ? [] : field.split(','));
    return { row, press, key, check, before: list(before), after: list(after), effect };
  });

// Each page button with data-key, by its label (Mute's as the page starts),
// and the row of the key table it stands for.
const kButtons = [
  ['Next part', 'space'], ['Pause', 'P'], ['End', 'Escape'], ['Mute', 'M'],
  ['Scroller', '1'], ['Raster bars', '4'], ['Blur', 'B'], ['Trails', 'F'], ['Glow', 'G'],
  ['Background', 'Q'], ['Clear mode', 'W'], ['Loop music', '0'], ['30 fps', '5'], ['60 fps', '6'], ['Frame rate', '8'],
];

// The recorder's name of a key as the virtual-key code the show reads.
const codeOf = (key) => (key === 'SPACE' ? 32 : key === 'ESC' ? 27 : key.charCodeAt(0));

// A recorder key as the browser's key event: [key, code, keyCode].
function domKey(key) {
  if (key === 'SPACE') return [' ', 'Space', 32];
  if (key === 'ESC') return ['Escape', 'Escape', 27];
  if (/^[0-9]$/.test(key)) return [key, `Digit${key}`, codeOf(key)];
  return [key.toLowerCase(), `Key${key}`, codeOf(key)];
}

const session = useBrowser();

const presents = (page) => page.evaluate('Module.hostWebTest.frames.length');
const taken = (page) => page.evaluate('Module.hostWebTest.taken');

async function startShow() {
  const page = await session.browser.newPage();
  await page.open(`${session.server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  await page.evaluate(`Module.hostWebTest = { pointer: ${JSON.stringify(kPointer)} }`);
  const [x, y] = await page.centre('#overlay');
  await page.click(x, y);
  await page.waitFor(`document.body.dataset.state === 'running'`);
  await page.waitFor(`Module.hostWebTest.frames.length >= ${kMainScene}`, 60);
  return page;
}

// Presses a row's key the way a person does; Alt+Enter carries its modifier.
async function pressRow(page, row) {
  if (row.row === 'Alt+Enter') {
    for (const type of ['keyDown', 'keyUp'])
      await page.send('Input.dispatchKeyEvent', { type, key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 });
  } else if (row.row === 'F11') {
    await page.press('F11', 'F11', 122);
  } else {
    await page.press(...domKey(row.key));
  }
}

// Clicks the button labelled `label` (Mute whatever its label says now),
// opening the switches' panel if it holds it.
async function clickButton(page, label) {
  const find = `(label === 'Mute' ? document.getElementById('mute') : [...document.querySelectorAll('button[data-key]')]
    .find((e) => e.textContent === ${JSON.stringify(label)}))`.replace('label ===', `${JSON.stringify(label)} ===`);
  if (await page.evaluate(`(() => { const b = ${find}; return !!b && !!b.closest('details') && !b.closest('details').open; })()`)) {
    const [x, y] = await page.centre('#switches summary');
    await page.click(x, y);
    await page.waitFor(`document.getElementById('switches').open`);
  }
  const box = await page.evaluate(`(() => { const b = ${find}; if (!b) return null;
    const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  assert.ok(box, `no button labelled ${label}`);
  await page.click(box[0], box[1]);
}

// One step: `act` delivers a key; waits for the show to read it (a key it
// never reads, a few presents), then for kGap more presents.
async function step(page, act, read = true) {
  const count = (await taken(page)).length;
  const from = await presents(page);
  await act();
  if (read) await page.waitFor(`Module.hostWebTest.taken.length > ${count}`);
  await page.waitFor(`Module.hostWebTest.frames.length >= ${from + kGap}`);
}

// The keys the show read that do something, as the recorder is given them.
const showKeys = (keys) => keys.filter(([, code]) => code !== kOther);

// The page's frames and sounds so far against the recorder's for `keys`.
async function checkAgainstRecorder(page, keys, label) {
  const n = await presents(page);
  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${n})`);
  const want = recorderFrames(n, keys, kPointer);
  for (let i = 0; i < n; ++i) assert.equal(frames[i], want[i], `${label}: frame ${i + 1} of ${n}`);
  assert.deepEqual(soundLines(await page.evaluate('Module.hostWebTest.sounds'), n), recorderSounds(n, keys, kPointer), `${label}: sounds`);
  return { n, want };
}

// One row of the key table, its own key delivered by act(page) (a key press
// or a button's click); `label` names it in failures.
async function checkRow(row, act, label) {
  const page = await startShow();
  const muteState = () => page.evaluate(`[document.getElementById('mute').getAttribute('aria-pressed'), document.getElementById('mute').textContent]`);
  for (const key of row.before) await step(page, () => page.press(...domKey(key)));
  const ownAt = (await taken(page)).length;
  switch (row.check) {
  case 'picture':
  case 'sound': {
    await step(page, () => act(page));
    for (const key of row.after) await step(page, () => page.press(...domKey(key)));
    const keys = await taken(page);
    assert.deepEqual(keys.map(([, code]) => code), [...row.before, row.key, ...row.after].map(codeOf), `${label}: the keys the show read`);
    if (row.check === 'sound') assert.deepEqual(await muteState(), ['true', 'Unmute'], `${label}: the mute button after the first press`);
    // Long enough for an effect that shows some frames later (0 shows once the next part draws).
    await page.waitFor(`Module.hostWebTest.frames.length >= ${keys.at(-1)[0] + 60}`);
    const { n, want } = await checkAgainstRecorder(page, keys, label);
    const without = keys.filter((_, i) => i !== ownAt);
    if (row.check === 'picture') assert.notDeepEqual(recorderFrames(n, without, kPointer), want, `${label}: no picture shows the key`);
    else assert.notDeepEqual(recorderSounds(n, without, kPointer), recorderSounds(n, keys, kPointer), `${label}: no sound shows the key`);
    if (row.check === 'sound') {
      await step(page, () => act(page));
      assert.deepEqual(await muteState(), ['false', 'Mute'], `${label}: the mute button after the second press`);
      await checkAgainstRecorder(page, await taken(page), `${label} again`);
    }
    break;
  }
  case 'still': {
    await act(page);
    const { held, after: still } = await waitForStill(page);
    assert.equal(still, held, `${label}: paused, yet presents`);
    assert.equal(await page.evaluate(kCanvasHash), await page.evaluate(`Module.hostWebTest.frames[${held - 1}]`), `${label}: the canvas is not the last present`);
    await act(page);
    await page.waitFor(`Module.hostWebTest.frames.length >= ${held + 30}`);
    const keys = await taken(page);
    assert.deepEqual(keys.map(([, code]) => code), [80, 80], `${label}: the keys the show read`);
    await checkAgainstRecorder(page, [], label);  // a pause presents nothing, so the frames are the show's own
    break;
  }
  case 'end': {
    await act(page);
    await page.waitFor(`document.body.dataset.state === 'ended'`);
    const keys = await taken(page);
    assert.deepEqual(keys.map(([, code]) => code), [27], `${label}: the keys the show read`);
    const fade = (await presents(page)) - keys[0][0];
    assert.ok(fade >= 32 && fade <= 34, `${label}: ${fade} presents after it, where the show read it, want the fade's 32`);
    assert.ok((await page.evaluate('Module.hostWebTest.sounds')).at(-1).stop, `${label}: the sound stops at the end`);
    break;
  }
  case 'window': {
    // The browser's key, not the show's: it reads no key of its own.
    await step(page, () => act(page), row.row === 'F11');
    await page.waitFor(`Module.hostWebTest.frames.length >= ${(await presents(page)) + 30}`);
    const keys = await taken(page);
    assert.deepEqual(showKeys(keys), [], `${label}: the show read ${JSON.stringify(keys)}`);
    await checkAgainstRecorder(page, [], label);
    break;
  }
  default:
    assert.fail(`${row.row}: unknown check ${row.check}`);
  }
  await page.send('Page.close');
}

for (const row of kTable) {
  test(`key ${row.row}: ${row.effect}`, { timeout: 120000 }, async () => {
    await checkRow(row, (page) => pressRow(page, row), `key ${row.row}`);
  });
}

// Where the digits need Shift (AZERTY's row of digits), a key press carries
// the symbol and the digit key's code: the show reads the digit.
test('a digit key that types a symbol is its digit', { timeout: 120000 }, async () => {
  const page = await startShow();
  for (const [symbol, digit] of [['&', '1'], ['(', '5']]) {
    await step(page, () => page.press(symbol, `Digit${digit}`, digit.charCodeAt(0)));
    const keys = await taken(page);
    assert.equal(keys[keys.length - 1][1], digit.charCodeAt(0), `${symbol} on Digit${digit}`);
  }
  await page.send('Page.close');
});

test('every page button with a key is a row of the button table', { timeout: 60000 }, async () => {
  const page = await session.browser.newPage();
  await page.open(`${session.server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  const labels = await page.evaluate(`[...document.querySelectorAll('button[data-key]')].map((b) => b.textContent)`);
  assert.deepEqual([...labels].sort(), kButtons.map(([label]) => label).sort());
  await page.send('Page.close');
});

for (const [label, rowName] of kButtons) {
  const row = kTable.find((r) => r.row === rowName);
  test(`button ${label}: ${row.effect}`, { timeout: 120000 }, async () => {
    await checkRow(row, (page) => clickButton(page, label), `button ${label}`);
  });
}
