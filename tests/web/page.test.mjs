// page.test.mjs -- the show's web page in headless Chromium against the
// headless recorder: the same presented frames and the same sound images for
// the same keys, real key presses through the browser's input, the end of the
// show, no request outside the page's folder and a policy that refuses any,
// a browser that refuses sound (with the visitor's click, and a start without
// one, which is told at once), keys before the start, the line shown when the
// browser has no WebAssembly, and a layout that does not move, fits its lines
// and has fingertip-sized, readable controls, and axe-core's accessibility
// rules kept; a hidden page waits as a pause does; the manifest, sharing,
// and the page run offline after one visit.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng, launch, serve } from './browser.mjs';
import {
  environmentSet, fnv1a64Hex, kCanvasHash, kCollectViolations, kDisabledContrast, kRun, pageDir, recorderFrames, recorderScenes, recorderSounds, soundLines, waitForStill,
} from './reference.mjs';

const { frames: kFrames, keys: kKeys, pointer: kPointer } = kRun;
// The page's own files; the browser may also ask for the favicon and the
// manifest, and the service worker asks for itself and keeps them all.
const kPageFiles = ['/', '/page.js', '/plovdemo.js', '/plovdemo.wasm'];
const kKeptFiles = ['/sw.js', '/index.html', '/favicon.png', '/preview.png', '/icon-192.png', '/icon-512.png',
                    '/manifest.webmanifest'];

let server;
let browser;

before(async () => {
  assert.ok(environmentSet, 'WEB_TEST_PAGE, WEB_TEST_RECORDER and WEB_TEST_SOUNDLOG must be set (tests/web/run.sh sets them)');
  server = await serve(pageDir);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

async function openShow(beforeLoad = kCollectViolations) {
  const page = await browser.newPage();
  await page.open(`${server.origin}/`, { beforeLoad });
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
  const wantFrames = recorderFrames(kFrames, kKeys, kPointer);
  const wantSounds = recorderSounds(kFrames, kKeys, kPointer);
  await page.evaluate(`Module.hostWebTest = { keys: ${JSON.stringify(kKeys)}, pointer: ${JSON.stringify(kPointer)} }`);
  await clickToStart(page);
  await page.waitFor(`Module.hostWebTest.frames.length >= ${kFrames}`, 60);

  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kFrames})`);
  assert.equal(frames.length, wantFrames.length);
  for (let i = 0; i < frames.length; ++i) assert.equal(frames[i], wantFrames[i], `frame ${i + 1}`);
  const started = await page.evaluate('Module.hostWebTest.sounds');
  assert.deepEqual(soundLines(started, kFrames), wantSounds);
  // Every image went to Web Audio, whose clock runs: the click let it play.
  assert.ok(started.every((s) => s.stop || s.played));
  const audio = await page.evaluate('[Module.audioContext.state, Module.audioContext.currentTime]');
  assert.equal(audio[0], 'running');
  assert.ok(audio[1] > 1, `audio clock at ${audio[1]} s`);

  // P through the browser's input pauses: no more presents, the canvas shows
  // the last one, and the page still answers.
  await page.press('p', 'KeyP', 80);
  const { held, after: still } = await waitForStill(page);
  assert.equal(still, held, 'paused: no present');
  assert.equal(await page.evaluate(kCanvasHash), await page.evaluate(`Module.hostWebTest.frames[${held - 1}]`));

  await page.press('P', 'KeyP', 80);  // shifted: the same key
  await page.waitFor(`Module.hostWebTest.frames.length > ${held + 10}`);

  // Escape fades out over 32 presents, stops the sound and the page says the show has ended.
  const beforeEscape = await presents(page);
  await page.press('Escape', 'Escape', 27);
  await page.waitFor(`document.body.dataset.state === 'ended'`);
  assert.match(await page.evaluate(`document.getElementById('status').textContent`), /show has ended/);
  assert.match(await page.evaluate(`document.getElementById('overlay').textContent`), /Watch again/);
  assert.ok(await page.evaluate('!document.getElementById("overlay").hidden'));
  const after = await presents(page);
  assert.ok(after >= beforeEscape + 32 && after <= beforeEscape + 34, `${after - beforeEscape} presents after Escape`);
  const sounds = await page.evaluate('Module.hostWebTest.sounds');
  assert.ok(sounds.at(-1).stop, 'the sound stops at the end');

  // Nothing came from outside the page's folder, and the page's policy let
  // every file of its own through.
  const foreign = page.urls.filter((url) => !url.startsWith(server.origin + '/'));
  assert.deepEqual(foreign, []);
  // The service worker keeps a copy of the page's other files too, as it installs.
  const asked = [...new Set(server.requests)];
  assert.deepEqual(kPageFiles.filter((path) => !asked.includes(path)), []);
  assert.deepEqual(asked.filter((path) => !kPageFiles.includes(path) && !kKeptFiles.includes(path)), []);
  assert.deepEqual(await page.evaluate('window.violations'), [], page.console.join('\n'));
});

// Laptops and phones either way round, and an address whose scene is 5,000
// characters long.
const kLayouts = [
  { width: 1350, height: 940, ratio: 1 },
  { width: 1366, height: 768, ratio: 1 },
  { width: 390, height: 844, ratio: 3, phone: true },
  { width: 568, height: 320, ratio: 2, phone: true },
  { width: 360, height: 640, ratio: 3, phone: true, query: `?scene=${'x'.repeat(5000)}` },
];

// Installed before the page loads: the layout shifts the visitor did not cause.
const kCollectShifts = `window.shifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifts.push(entry.value);
  }).observe({ type: 'layout-shift', buffered: true });`;

test('nothing moves once shown, the lines wrap, the controls are fingertip-sized, their disabled labels readable, and a still waits in the square', { timeout: 120000 }, async () => {
  for (const layout of kLayouts) {
    const what = `${layout.width}x${layout.height}@${layout.ratio}${layout.query ? ' with a long ?scene=' : ''}`;
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width: layout.width, height: layout.height, deviceScaleFactor: layout.ratio, mobile: Boolean(layout.phone) });
    if (layout.phone) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.open(`${server.origin}/${layout.query || ''}`, { beforeLoad: kCollectShifts });
    await page.waitFor(`document.body.dataset.state === 'ready'`);
    await page.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    assert.deepEqual(await page.evaluate('window.shifts'), [], `${what}: layout shifts`);
    // A laptop's page may scroll down (the scroll bar takes its width), never sideways.
    const wide = await page.evaluate('document.documentElement.scrollWidth');
    assert.ok(wide <= layout.width, `${what}: the page is ${wide} px wide, wider than the screen`);
    const small = await page.evaluate(`[...document.querySelectorAll('button.control, summary')]
      .map((e) => [e.textContent, e.getBoundingClientRect()]).filter(([, r]) => r.width && (r.width < 44 || r.height < 44))
      .map(([label, r]) => label + ' ' + Math.round(r.width) + 'x' + Math.round(r.height))`);
    assert.deepEqual(small, [], `${what}: targets under 44 px`);
    const contrast = await page.evaluate(kDisabledContrast);
    assert.ok(contrast >= 4.5, `${what}: a disabled label's contrast is ${contrast}`);
    // Before the start the square shows a frame of the show, not black.
    const [left, top, right, bottom] = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * devicePixelRatio)); })()`);
    const shot = await page.screenshot();
    let lit = 0;
    for (let y = top; y < Math.min(bottom, shot.height); ++y)
      for (let x = left; x < Math.min(right, shot.width); ++x) {
        const at = (y * shot.width + x) * 4;
        lit += shot.data[at] + shot.data[at + 1] + shot.data[at + 2] > 30;
      }
    assert.ok(lit > (right - left) * (bottom - top) / 100, `${what}: ${lit} lit device pixels in the square before the start`);
    await page.send('Page.close');
  }
});

// axe-core, installed from npm by tests/web/npm.sh (the web_npm fixture).
const kAxe = process.env.WEB_TEST_NPM ? join(process.env.WEB_TEST_NPM, 'axe-core', 'axe.min.js') : '';

test('axe-core finds nothing to fault before the start and while the show runs', { timeout: 60000 }, async (t) => {
  if (!kAxe || !existsSync(kAxe)) {
    assert.ok(!process.env.CI, `axe-core is not installed (${kAxe || 'WEB_TEST_NPM unset'}; bash tests/web/npm.sh)`);
    t.skip('axe-core is not installed');
    return;
  }
  const page = await openShow();
  // Put in by the test's own evaluation, which the page's policy does not govern.
  await page.evaluate(readFileSync(kAxe, 'utf8'));
  const faults = () => page.evaluate(`axe.run(document).then((r) => r.violations.map((v) => v.id + ': ' + v.nodes.length))`);
  assert.deepEqual(await faults(), [], 'before the start');
  await page.evaluate('Module.hostWebTest = { hash: false }');
  await clickToStart(page);
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  assert.deepEqual(await faults(), [], 'while the show runs');
  await page.send('Page.close');
});

test('a hidden page presents nothing, its music plays on, and the show goes on where it was', { timeout: 120000 }, async () => {
  const page = await openShow();
  await page.evaluate(`Module.hostWebTest = { pointer: ${JSON.stringify(kPointer)} }`);
  await clickToStart(page);
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);

  // Another tab in front hides the page, as a visitor's would.
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', newWindow: false, background: false });
  await page.waitFor(`document.visibilityState === 'hidden'`);
  const { held, after: still } = await waitForStill(page);
  assert.equal(still, held, 'hidden: no present');
  const heardAt = await page.evaluate('Module.audioContext.currentTime');
  await page.waitFor(`Module.audioContext.currentTime > ${heardAt + 0.5}`);
  const sounds = await page.evaluate('Module.hostWebTest.sounds');
  assert.ok(sounds.at(-1).loop && !sounds.at(-1).stop, 'the music loops on while hidden');
  assert.equal(await presents(page), held, 'hidden: still no present');

  // Shown again, it goes on from the frame it held: the recorder, which never
  // waited, presents the same frames.
  await browser.send('Target.closeTarget', { targetId });
  await page.waitFor(`document.visibilityState === 'visible'`);
  await page.waitFor(`Module.hostWebTest.frames.length >= ${held + 60}`, 60);
  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${held + 60})`);
  const want = recorderFrames(held + 60, [], kPointer);
  for (let i = 0; i < want.length; ++i) assert.equal(frames[i], want[i], `frame ${i + 1} (hidden after ${held})`);
  await page.send('Page.close');
});

test('installable, and after one visit it reloads and runs with the network gone', { timeout: 120000 }, async () => {
  const own = await serve(pageDir);
  const page = await browser.newPage();
  try {
    await page.open(`${own.origin}/`, { beforeLoad: kCollectViolations });
    await page.waitFor(`document.body.dataset.state === 'ready'`);
    const { errors } = await page.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses');
    // The worker has taken the page and kept every file of it.
    await page.waitFor('navigator.serviceWorker.controller !== null');
    await page.waitFor(`caches.open('plovdemo-page').then((c) => c.keys()).then((k) => k.length >= ${kKeptFiles.length + 2})`);
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((e) => e.errorId), [], 'installable');

    // Sharing: the share sheet where there is one, else the address copied.
    const [label, canShare] = await page.evaluate(`[document.getElementById('share').textContent, Boolean(navigator.share)]`);
    assert.equal(label, canShare ? 'Share' : 'Copy link');
    if (!canShare) {
      await browser.send('Browser.grantPermissions', { origin: own.origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
      await page.click(...await page.centre('#share'));
      await page.waitFor(`document.getElementById('status').textContent === 'The link is copied.'`);
      assert.equal(await page.evaluate('navigator.clipboard.readText()'), `${own.origin}/`);
    }

    // The network goes: the server ends every connection and the browser is offline.
    own.stop();
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const before = own.requests.length;
    await page.send('Page.reload', { ignoreCache: false });
    await page.waitFor(`document.body.dataset.state === 'ready'`);
    await page.evaluate(`Module.hostWebTest = { pointer: ${JSON.stringify(kPointer)} }`);
    await clickToStart(page);
    await page.waitFor('Module.hostWebTest.frames.length >= 200', 60);
    const frames = await page.evaluate('Module.hostWebTest.frames.slice(0, 200)');
    const want = recorderFrames(200, [], kPointer);
    for (let i = 0; i < want.length; ++i) assert.equal(frames[i], want[i], `offline: frame ${i + 1}`);
    assert.equal(own.requests.length, before, 'nothing reached the server');
    assert.deepEqual(await page.evaluate('window.violations'), []);
  } finally {
    await page.send('Page.close');
    own.close();
  }
});

test('the page\'s policy refuses what is not its own', { timeout: 60000 }, async () => {
  const page = await openShow();
  // A picture and a fetch from another origin, and an inline script.
  await page.evaluate(`new Promise((resolve) => {
    const far = new Image(); far.onerror = resolve; far.src = 'http://localhost:9/x.png';
  })`);
  await page.evaluate(`fetch('http://localhost:9/x').catch(() => 0)`);
  await page.evaluate(`(() => { const s = document.createElement('script'); s.textContent = 'window.ranInline = 1';
    document.body.appendChild(s); })()`);
  await page.waitFor('window.violations.length >= 3');
  const refused = await page.evaluate('window.violations');
  assert.ok(refused.some((v) => v.startsWith('img-src http://localhost:9')), refused.join('; '));
  assert.ok(refused.some((v) => v.startsWith('connect-src http://localhost:9')), refused.join('; '));
  assert.ok(refused.some((v) => v === 'script-src-elem inline'), refused.join('; '));
  assert.equal(await page.evaluate('window.ranInline'), undefined);
  await page.send('Page.close');
});

test('keys before the start do nothing to the page, and a refused sound leaves the show running silently', { timeout: 60000 }, async () => {
  // A window short enough that the page scrolls.
  const refuse = `AudioContext.prototype.resume = function () {
    return Promise.reject(new DOMException('refused', 'NotAllowedError'));
  };`;
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 400, deviceScaleFactor: 1, mobile: false });
  await page.open(`${server.origin}/`, { beforeLoad: kCollectViolations + refuse });
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  assert.ok(await page.evaluate('document.documentElement.scrollHeight > innerHeight + 100'), 'the page scrolls');
  for (const [key, code, keyCode] of [[' ', 'Space', 32], ['PageDown', 'PageDown', 34], ['ArrowDown', 'ArrowDown', 40], ['End', 'End', 35]])
    await page.press(key, code, keyCode);
  assert.equal(await page.evaluate('scrollY'), 0);
  assert.equal(await page.evaluate('document.body.dataset.state'), 'ready');

  await page.evaluate('Module.hostWebTest = { hash: false }');
  await clickToStart(page);
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  assert.match(await page.evaluate(`document.getElementById('status').textContent`), /^The browser refused sound: the show runs on silently\.$/);
  assert.ok((await page.evaluate('Module.hostWebTest.sounds')).every((s) => s.stop || !s.played));
  assert.deepEqual(page.console.filter((line) => line.startsWith('exception')), []);
  assert.equal(await page.evaluate(`document.getElementById('mute').disabled`), true);
  await page.send('Page.close');
});

test('started without a gesture, under a policy that wants one, the show starts at once without sound and says so', { timeout: 60000 }, async () => {
  const strict = await launch({ autoplay: 'document-user-activation-required' });
  try {
    await startedWithoutGesture(await strict.newPage());
  } finally {
    await strict.close();
  }
});

async function startedWithoutGesture(page) {
  await page.open(`${server.origin}/`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  await page.evaluate('Module.hostWebTest = { hash: false }');
  // A script's click is no gesture of the visitor's: the context stays suspended.
  const [state, line, mute] = await page.evaluate(`(() => {
    document.getElementById('overlay').click();
    const mute = document.getElementById('mute');
    return [document.body.dataset.state, document.getElementById('status').textContent, [mute.disabled, mute.textContent]];
  })()`);
  assert.equal(state, 'running', 'the show started in the click, without waiting for the audio');
  assert.equal(line, 'The browser refused sound: the show runs on silently.');
  assert.deepEqual(mute, [true, 'No sound']);
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  assert.ok((await page.evaluate('Module.hostWebTest.sounds')).every((s) => s.stop || !s.played));
  // The show's M still reaches the show; the button keeps saying there is no sound.
  await page.press('m', 'KeyM', 77);
  await page.waitFor('Module.hostWebTest.taken.some(([, code]) => code === 77)');
  assert.deepEqual(await page.evaluate(`[document.getElementById('mute').textContent, document.getElementById('mute').getAttribute('aria-pressed')]`),
                   ['No sound', 'false']);
}

// The chooser is written from the show's scene table when the page is built:
// a scene added, renamed or left out on one side fails here.
test('the scene chooser links every scene of the show\'s table, by the names --scene takes, in its order', async () => {
  const page = await openShow();
  const links = await page.evaluate(`[...document.querySelectorAll('#scenes a')].map((a) => [a.dataset.scene, a.getAttribute('href')])`);
  assert.deepEqual(links, recorderScenes().map((name) => [name, `?scene=${name}`]));
  await page.send('Page.close');
});

test('?scene= begins with that scene, as the recorder\'s --scene does; an unknown one says so', { timeout: 120000 }, async () => {
  const kSceneFrames = 200;  // start-up and the first 70 frames of the scene
  for (const scene of ['ball', 'logo']) {
    const page = await browser.newPage();
    await page.open(`${server.origin}/?scene=${scene}`);
    await page.waitFor(`document.body.dataset.state === 'ready'`);
    assert.equal(await page.evaluate(`document.querySelector('a[aria-current]').dataset.scene`), scene);
    await page.evaluate(`Module.hostWebTest = { pointer: ${JSON.stringify(kPointer)} }`);
    await clickToStart(page);
    await page.waitFor(`Module.hostWebTest.frames.length >= ${kSceneFrames}`, 60);
    const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kSceneFrames})`);
    const want = recorderFrames(kSceneFrames, [], kPointer, ['--scene', scene]);
    for (let i = 0; i < want.length; ++i) assert.equal(frames[i], want[i], `?scene=${scene}: frame ${i + 1}`);
    assert.notDeepEqual(recorderFrames(kSceneFrames, [], kPointer), want, `${scene} differs from the show's own start`);
    await page.send('Page.close');
  }
  const page = await browser.newPage();
  await page.open(`${server.origin}/?scene=disco`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  assert.equal(await page.evaluate(`document.getElementById('status').textContent`), 'There is no scene "disco": the show starts as usual.');
  await page.send('Page.close');
});

test('the Gentle switch is on for reduced motion and gives the recorder\'s --gentle frames; it is key E', { timeout: 120000 }, async () => {
  const kGentleFrames = 300;  // start-up and the ball scene's first flashes, which the mode eases
  const page = await browser.newPage();
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  await page.open(`${server.origin}/?scene=ball`);
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  const pressed = () => page.evaluate(`document.getElementById('gentle').getAttribute('aria-pressed')`);
  assert.equal(await pressed(), 'true');
  assert.match(await page.evaluate(`document.getElementById('warning').textContent`), /Photosensitivity warning/);
  await page.evaluate(`Module.hostWebTest = { pointer: ${JSON.stringify(kPointer)} }`);
  await clickToStart(page);
  assert.equal(await page.evaluate(`document.getElementById('warning').hidden`), true, 'the warning gives its room to the picture');
  await page.waitFor(`Module.hostWebTest.frames.length >= ${kGentleFrames}`, 60);
  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kGentleFrames})`);
  const want = recorderFrames(kGentleFrames, [], kPointer, ['--scene', 'ball', '--gentle']);
  for (let i = 0; i < want.length; ++i) assert.equal(frames[i], want[i], `gentle: frame ${i + 1}`);
  assert.notDeepEqual(recorderFrames(kGentleFrames, [], kPointer, ['--scene', 'ball']), want, 'the mode eased the balls');
  // While the show runs the switch is the show's key E, and E on the keyboard turns the switch.
  await page.evaluate(`document.getElementById('gentle').click()`);
  assert.equal(await pressed(), 'false');
  await page.press('e', 'KeyE', 69);
  assert.equal(await pressed(), 'true');
  await page.send('Page.close');

  // Without reduced motion the switch starts off.
  const plain = await openShow();
  assert.equal(await plain.evaluate(`document.getElementById('gentle').getAttribute('aria-pressed')`), 'false');
  await plain.send('Page.close');
});

test('the volume control sets the gain node through a limiter above 0 dB, and is remembered', { timeout: 60000 }, async () => {
  const page = await openShow();
  const setVolume = (db) => page.evaluate(`(() => { const v = document.getElementById('volume');
    v.value = '${db}'; v.dispatchEvent(new Event('input')); })()`);
  await setVolume(12);
  assert.equal(await page.evaluate(`document.getElementById('volumeValue').textContent`), '+12 dB');
  await clickToStart(page);
  const graph = await page.evaluate(`(() => { const l = Module.audioLimiter;
    return [Module.audioOutput.gain.value, l.threshold.value, l.knee.value, l.ratio.value, l.attack.value]; })()`);
  assert.ok(Math.abs(graph[0] - Math.pow(10, 12 / 20)) < 1e-3, `gain ${graph[0]}`);
  assert.deepEqual(graph.slice(1, 4), [-1, 0, 20]);
  assert.ok(graph[4] <= 0.003, `attack ${graph[4]}`);
  // Back to the show's own level: a gain of exactly 1.
  await setVolume(0);
  assert.equal(await page.evaluate('Module.audioOutput.gain.value'), 1);
  await setVolume(24);
  await page.send('Page.close');

  // The next visit starts at the last volume.
  const again = await openShow();
  assert.equal(await again.evaluate(`document.getElementById('volume').value`), '24');
  assert.equal(await again.evaluate(`document.getElementById('volumeValue').textContent`), '+24 dB');
  await again.evaluate(`localStorage.removeItem('plovdemo-volume')`);
  await again.send('Page.close');
});

test('the preview a shared link shows is the recorder\'s frame 420, and the favicon and the installed page\'s icons are the icon', () => {
  const preview = decodePng(readFileSync(join(pageDir, 'preview.png')));
  assert.deepEqual([preview.width, preview.height], [512, 512]);
  // Back to the 24-bit bottom-up bitmap the show presented, one pixel of each 2x2 block.
  const bits = new Uint8Array(256 * 256 * 3);
  let at = 0, blocks = true;
  for (let y = 255; y >= 0; --y)
    for (let x = 0; x < 256; ++x) {
      const p = (2 * y * 512 + 2 * x) * 4;
      for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
        for (let c = 0; c < 3; ++c) blocks &&= preview.data[p + (dy * 512 + dx) * 4 + c] === preview.data[p + c];
      for (const channel of [2, 1, 0]) bits[at++] = preview.data[p + channel];
    }
  assert.ok(blocks, 'every show pixel is a 2x2 block');
  assert.equal(fnv1a64Hex(bits), recorderFrames(420, [], null).at(-1));
  const icon = decodePng(readFileSync(join(pageDir, 'favicon.png')));
  assert.deepEqual([icon.width, icon.height], [128, 128]);
  let lit = 0;
  for (let i = 0; i < icon.data.length; i += 4) lit += icon.data[i] === 255 && icon.data[i + 1] === 255 && icon.data[i + 2] === 255;
  assert.ok(lit > 1000 && lit < 128 * 64, `${lit} white pixels of the logo`);
  // The installed page's icons: the same logo, 1 and 3 pixels a pixel, in the
  // middle of a black square, within the 80% a launcher's mask keeps.
  for (const [name, side, scale] of [['icon-192.png', 192, 1], ['icon-512.png', 512, 3]]) {
    const big = decodePng(readFileSync(join(pageDir, name)));
    assert.deepEqual([big.width, big.height], [side, side], name);
    const margin = (side - 128 * scale) / 2;
    let same = true, outside = 0;
    for (let y = 0; y < side; ++y)
      for (let x = 0; x < side; ++x) {
        const at = (y * side + x) * 4;
        const inside = x >= margin && x < side - margin && y >= margin && y < side - margin;
        if (!inside) { outside += big.data[at] | big.data[at + 1] | big.data[at + 2]; continue; }
        const from = (((y - margin) / scale | 0) * 128 + ((x - margin) / scale | 0)) * 4;
        for (let c = 0; c < 3; ++c) same &&= big.data[at + c] === icon.data[from + c];
      }
    assert.ok(same, `${name}: the favicon's logo, ${scale} pixels a pixel`);
    assert.equal(outside, 0, `${name}: black around the logo`);
    assert.ok(128 * scale <= 0.8 * side, `${name}: within the mask`);
  }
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
  assert.ok(Math.abs(width - height) < 0.1, `${width} by ${height}`);
  assert.ok(whole(width) && width >= 3 * 256, `${width} device pixels`);

  const box = await page.evaluate(`(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await page.click(box[0], box[1]);
  await page.waitFor(`document.fullscreenElement === document.getElementById('stage')`);
  const [full] = await size();
  assert.ok(whole(full) && full >= 256, `${full} device pixels in fullscreen`);
});
