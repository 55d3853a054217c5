// page.test.mjs -- the show's web page in headless Chromium against the
// headless recorder: the same presented frames and the same sound images for
// the same keys, real key presses through the browser's input, the end of the
// show, no request outside the page's folder, and the line shown when the
// browser has no WebAssembly.
// Environment (tests/web/run.sh sets it): WEB_TEST_PAGE (the built page),
// WEB_TEST_RECORDER (the recorder), WEB_TEST_SOUNDLOG (tests/web/soundlog.cpp).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve } from './browser.mjs';
import { fnv1a64Hex } from './fnv.mjs';

const pageDir = process.env.WEB_TEST_PAGE;
const capture = process.env.WEB_TEST_RECORDER;
const soundlog = process.env.WEB_TEST_SOUNDLOG;

// Start-up picture 1, tones 2..97, the first fade 98..129, the main scene from
// 130: the keys land in the main scene, space starts the next part at 171.
const kFrames = 300;
const kKeys = [[140, '8'], [150, 'G'], [160, 'W'], [170, 'SPACE']];
const kCodes = { '8': 56, G: 71, W: 87, SPACE: 32 };
const kPointer = [100, 60];  // a canvas pixel
// The headless window's client area starts at screen (512, 394).
const kHeadlessPointer = [kPointer[0] + 512, kPointer[1] + 394];

let server;
let browser;

before(async () => {
  assert.ok(pageDir && capture && soundlog, 'WEB_TEST_PAGE, WEB_TEST_RECORDER and WEB_TEST_SOUNDLOG must be set (tests/web/run.sh sets them)');
  server = await serve(pageDir);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

function recorderFrames() {
  const folder = mkdtempSync(join(tmpdir(), 'plovdemo-web-'));
  try {
    const file = join(folder, 'hashes.txt');
    execFileSync(capture, [
      '--frames', String(kFrames), '--keys', kKeys.map(([f, k]) => `${f}:${k}`).join(','),
      '--pointer', `0:${kHeadlessPointer[0]}:${kHeadlessPointer[1]}`, '--frame-hashes', file,
    ]);
    return readFileSync(file, 'utf8').split('\n').filter((line) => /^\d+ /.test(line)).map((line) => line.split(' ')[1]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function recorderSounds() {
  const out = execFileSync(soundlog, [
    String(kFrames), String(kHeadlessPointer[0]), String(kHeadlessPointer[1]),
    ...kKeys.map(([f, k]) => `${f}:${kCodes[k]}`),
  ]);
  return out.toString().trim().split('\n');
}

function soundLines(sounds) {
  return sounds.filter((s) => s.frame < kFrames)
    .map((s) => (s.stop ? `${s.frame} stop` : `${s.frame} start ${s.loop ? 1 : 0} ${s.bytes} ${s.hash}`));
}

// The canvas read back as the 24-bit bottom-up bitmap it was drawn from, hashed
// like the presents.
const kCanvasHash = `(() => {
  const c = document.getElementById('screen');
  const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const bits = new Uint8Array(c.width * c.height * 3);
  let at = 0;
  for (let y = c.height - 1; y >= 0; --y)
    for (let x = 0; x < c.width; ++x)
      for (const channel of [2, 1, 0]) bits[at++] = rgba[(y * c.width + x) * 4 + channel];
  return (${fnv1a64Hex})(bits);
})()`;

async function openShow() {
  const page = await browser.newPage();
  await page.open(`${server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  return page;
}

async function clickToStart(page) {
  const box = await page.evaluate(`(() => { const r = document.getElementById('overlay').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(box[0], box[1]);
  await page.waitFor(`document.body.dataset.state === 'running'`);
}

const presents = (page) => page.evaluate('Module.hostWebTest.frames.length');

test('the page presents the recorder\'s frames and sound, takes real keys, and ends on Escape', { timeout: 180000 }, async () => {
  const page = await openShow();
  const wantFrames = recorderFrames();
  const wantSounds = recorderSounds();
  await page.evaluate(`Module.hostWebTest = { keys: ${JSON.stringify(kKeys.map(([f, k]) => [f, kCodes[k]]))},
                                              pointer: ${JSON.stringify(kPointer)} }`);
  await clickToStart(page);
  await page.waitFor(`Module.hostWebTest.frames.length >= ${kFrames}`, 60);

  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kFrames})`);
  assert.equal(frames.length, wantFrames.length);
  for (let i = 0; i < frames.length; ++i) assert.equal(frames[i], wantFrames[i], `frame ${i + 1}`);
  const started = await page.evaluate('Module.hostWebTest.sounds');
  assert.deepEqual(soundLines(started), wantSounds);
  // Every image went to Web Audio, whose clock runs: the click let it play.
  assert.ok(started.every((s) => s.stop || s.played));
  const audio = await page.evaluate('[Module.audioContext.state, Module.audioContext.currentTime]');
  assert.equal(audio[0], 'running');
  assert.ok(audio[1] > 1, `audio clock at ${audio[1]} s`);

  // P through the browser's input pauses: no more presents, the canvas shows
  // the last one, and the page still answers.
  await page.press('p', 'KeyP', 80);
  const pause = (millis) => new Promise((resolve) => setTimeout(resolve, millis));
  let held = await presents(page);
  for (let tries = 0; tries < 20; ++tries) {  // until a quarter second passes without a present
    await pause(250);
    const now = await presents(page);
    if (now === held) break;
    held = now;
  }
  await pause(400);
  assert.equal(await presents(page), held, 'paused: no present');
  assert.equal(await page.evaluate(kCanvasHash), await page.evaluate(`Module.hostWebTest.frames[${held - 1}]`));

  await page.press('P', 'KeyP', 80);  // shifted: the same key
  await page.waitFor(`Module.hostWebTest.frames.length > ${held + 10}`);

  // Escape fades out over 32 presents, stops the sound and the page says the show has ended.
  const beforeEscape = await presents(page);
  await page.press('Escape', 'Escape', 27);
  await page.waitFor(`document.body.dataset.state === 'ended'`);
  assert.match(await page.evaluate(`document.getElementById('status').textContent`), /show has ended/);
  assert.ok(await page.evaluate('!document.getElementById("overlay").hidden'));
  const after = await presents(page);
  assert.ok(after >= beforeEscape + 32 && after <= beforeEscape + 34, `${after - beforeEscape} presents after Escape`);
  const sounds = await page.evaluate('Module.hostWebTest.sounds');
  assert.ok(sounds.at(-1).stop, 'the sound stops at the end');

  // Nothing came from outside the page's folder.
  const foreign = page.urls.filter((url) => !url.startsWith(server.origin + '/'));
  assert.deepEqual(foreign, []);
  assert.deepEqual([...new Set(server.requests)].sort(), ['/', '/page.js', '/plovdemo.js', '/plovdemo.wasm']);
});

test('a browser without WebAssembly, or without its SIMD, gets one line saying so', { timeout: 60000 }, async () => {
  const cases = [
    ['delete window.WebAssembly;', /no WebAssembly\.$/],
    // A validator that knows no vector instruction (opcode prefix 0xfd).
    [`const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xfd) && validate(bytes);`, /no SIMD\.$/],
  ];
  for (const [beforeLoad, want] of cases) {
    const page = await browser.newPage();
    await page.open(`${server.origin}/`, { beforeLoad });
    await page.waitFor(`document.body.dataset.state === 'failed'`);
    const line = await page.evaluate(`document.getElementById('status').textContent`);
    assert.match(line, want);
    assert.ok(!line.includes('\n'));
    assert.equal(await page.evaluate(`document.getElementById('overlay').disabled`), true);
    await page.send('Page.close');
  }
});

test('the canvas is scaled by whole device pixels, and the button makes it fullscreen', { timeout: 60000 }, async () => {
  const page = await browser.newPage();
  // 1.5 device pixels per CSS pixel: a whole CSS scale would not be sharp.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 900, deviceScaleFactor: 1.5, mobile: false });
  await page.open(`${server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  const size = () => page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return [r.width * devicePixelRatio, r.height * devicePixelRatio]; })()`);
  // Layout keeps CSS sizes in 1/64 pixel steps: a whole multiple to within that.
  const whole = (devicePixels) => Math.abs(devicePixels - 256 * Math.round(devicePixels / 256)) < 0.1;
  const [width, height] = await size();
  assert.equal(width, height);
  assert.ok(whole(width) && width >= 3 * 256, `${width} device pixels`);

  const box = await page.evaluate(`(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(box[0], box[1]);
  await page.waitFor(`document.fullscreenElement === document.getElementById('stage')`);
  const [full] = await size();
  assert.ok(whole(full) && full >= 256, `${full} device pixels in fullscreen`);
});
