// phone.test.mjs -- the page in Chromium's phone emulation (390x844 CSS
// pixels at 3 device pixels each, touch on): a tap starts the show, the
// page's controls steer it as the keys do (the recorder gives the same frames
// and sound for the keys the show read: next part and mute), the drawn
// pointer follows a touch and no browser arrow lies over it, pause, the end
// and the restart, a burst of taps that leaves no queue; and on phones held either way and on laptops, the picture
// and the controls in view, in screenshots in which every show pixel is an
// exact square.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, serve } from './browser.mjs';
import {
  environmentSet, kCanvasHash, kCollectViolations, pageDir, recorderFrames, recorderSounds, soundLines, waitForStill,
} from './reference.mjs';

const kPortrait = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                    screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const kPointer = [100, 60];  // a canvas pixel
const kFrames = 300;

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

async function openPhone() {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', kPortrait);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.open(`${server.origin}/`, { beforeLoad: kCollectViolations });
  await page.waitFor(`document.body.dataset.state === 'ready'`);
  return page;
}

async function tapToStart(page, hook) {
  assert.equal(await page.evaluate(`document.getElementById('overlay').textContent`), 'Tap to start');
  await page.evaluate(`Module.hostWebTest = ${JSON.stringify(hook)}`);
  const [x, y] = await page.centre('#overlay');
  await page.tap(x, y);
  await page.waitFor(`document.body.dataset.state === 'running'`);
}

const control = (label) => `#side button.control:is(${
  { next: '[data-key="32"]', pause: '[data-key="80"]', end: '[data-key="27"]', mute: '#mute' }[label]})`;
const presents = (page) => page.evaluate('Module.hostWebTest.frames.length');

test('on a phone a tap starts the show, and the controls steer it as the keys do', { timeout: 180000 }, async () => {
  const page = await openPhone();
  assert.equal(await page.evaluate(`document.getElementById('keys').open`), false, 'the key table is folded on touch');
  await tapToStart(page, { pointer: kPointer });

  // Next part and mute, tapped in the main scene: the recorder, given the
  // keys where the show read them, presents the same frames and sound.
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  await page.tap(...await page.centre(control('next')));
  await page.waitFor('Module.hostWebTest.taken.length >= 1');
  await page.tap(...await page.centre(control('mute')));
  await page.waitFor('Module.hostWebTest.taken.length >= 2');
  assert.equal(await page.evaluate(`document.getElementById('mute').getAttribute('aria-pressed')`), 'true');
  await page.waitFor(`Module.hostWebTest.frames.length >= ${kFrames}`, 60);
  const taken = await page.evaluate('Module.hostWebTest.taken');
  assert.deepEqual(taken.map(([, code]) => code), [32, 77]);
  const want = recorderFrames(kFrames, taken, kPointer);
  const frames = await page.evaluate(`Module.hostWebTest.frames.slice(0, ${kFrames})`);
  assert.equal(frames.length, want.length);
  for (let i = 0; i < frames.length; ++i) assert.equal(frames[i], want[i], `frame ${i + 1} (keys read at ${taken.join(' ')})`);
  assert.deepEqual(soundLines(await page.evaluate('Module.hostWebTest.sounds'), kFrames), recorderSounds(kFrames, taken, kPointer));
  // The same show without the keys differs after them: the taps did move it on.
  assert.notDeepEqual(recorderFrames(kFrames, [], kPointer), want);

  // The drawn pointer follows a touch on the canvas, and nothing of the
  // browser's lies over it.
  await page.evaluate('Module.hostWebTest.pointer = null');
  const box = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left, r.top, r.width / 256]; })()`);
  await page.tap(box[0] + (kPointer[0] + 0.5) * box[2], box[1] + (kPointer[1] + 0.5) * box[2]);
  await page.waitFor(`(Module.hostWebTest.pointerRead || []).join() === '${kPointer.join()}'`);
  assert.equal(await page.evaluate(`getComputedStyle(document.getElementById('screen')).cursor`), 'none');
  assert.equal(await page.evaluate(`document.elementFromPoint(${box[0] + 128 * box[2]}, ${box[1] + 128 * box[2]}).id`), 'screen');

  // Mute again: the sound comes back.
  const heard = (await page.evaluate('Module.hostWebTest.sounds')).length;
  await page.tap(...await page.centre(control('mute')));
  await page.waitFor(`Module.hostWebTest.sounds.length > ${heard} && !Module.hostWebTest.sounds.at(-1).stop`);
  assert.equal(await page.evaluate(`document.getElementById('mute').getAttribute('aria-pressed')`), 'false');

  // Pause stops the presents, the canvas keeps the last; a second tap goes on.
  await page.tap(...await page.centre(control('pause')));
  const { held, after: still } = await waitForStill(page);
  assert.equal(still, held, 'paused: no present');
  assert.equal(await page.evaluate(kCanvasHash), await page.evaluate(`Module.hostWebTest.frames[${held - 1}]`));
  await page.tap(...await page.centre(control('pause')));
  await page.waitFor(`Module.hostWebTest.frames.length > ${held + 10}`);

  // End fades out over 32 presents from where the show read it, and the page
  // says so; its overlay restarts.
  await page.tap(...await page.centre(control('end')));
  await page.waitFor(`document.body.dataset.state === 'ended'`);
  const [endAt, endCode] = await page.evaluate('Module.hostWebTest.taken.at(-1)');
  assert.equal(endCode, 27);
  const ended = await presents(page);
  assert.ok(ended >= endAt + 32 && ended <= endAt + 34, `${ended - endAt} presents after End`);
  assert.equal(await page.evaluate(`document.getElementById('status').textContent`), 'The show has ended.');
  assert.equal(await page.evaluate(`document.querySelector('${control('next')}').disabled`), true);
  await page.tap(...await page.centre('#overlay'));
  await page.waitFor(`document.body.dataset.state === 'ready' && !window.Module.hostWebTest`);
  assert.deepEqual(await page.evaluate('window.violations'), []);
  await page.send('Page.close');
});

// The count of keys the show has read, once it stops changing for half a second.
async function settledTaken(page) {
  let taken = -1;
  for (let tries = 0; tries < 40; ++tries) {
    const now = await page.evaluate('Module.hostWebTest.taken.length');
    if (now === taken) return now;
    taken = now;
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  throw new Error(`the show went on reading keys: ${taken}`);
}

test('a burst of taps on Pause is a few presses, with nothing left queued', { timeout: 120000 }, async (t) => {
  const page = await openPhone();
  await tapToStart(page, { hash: false });
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  const pause = control('pause');

  // 300 presses in one task: one key, the rest refused while it waits.
  const before = await page.evaluate(`(() => {
    const before = Module.hostWebTest.taken.length;
    for (let i = 0; i < 300; ++i) document.querySelector('${pause}').click();
    return before;
  })()`);
  assert.equal(await settledTaken(page), before + 1);
  const { held, after: still } = await waitForStill(page);
  assert.equal(still, held, 'one press paused the show');

  // 300 real taps sent at once, which the browser takes as fast as it can:
  // after the last, the show reads at most the one key still waiting, and it
  // is paused exactly when it read an odd count of them.
  const [x, y] = await page.centre(pause);
  const startedAt = Date.now();
  const sent = [];
  for (let i = 0; i < 300; ++i) {
    sent.push(page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }));
    sent.push(page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
  }
  await Promise.all(sent);
  t.diagnostic(`300 taps in ${Date.now() - startedAt} ms`);
  const atLast = await page.evaluate('Module.hostWebTest.taken.length');
  const settled = await settledTaken(page);
  assert.ok(settled - atLast <= 1, `${settled - atLast} keys read after the last tap`);
  t.diagnostic(`${settled - before - 1} of 300 real taps read as presses`);
  const taken = await page.evaluate('Module.hostWebTest.taken');
  assert.ok(taken.slice(before).every(([, code]) => code === 80));
  const paused = (settled - before) % 2 === 1;
  const frames = await page.evaluate('Module.hostWebTest.frames.length');
  if (paused) {
    const { held: last, after } = await waitForStill(page);
    assert.equal(after, last, `${settled - before} presses: paused`);
  } else {
    await page.waitFor(`Module.hostWebTest.frames.length > ${frames + 10}`);
  }
  await page.send('Page.close');
});

// Every show pixel of the screenshot is a scale x scale block of the canvas
// pixel's colour, the canvas starting on a device pixel.
async function checkBlocks(page, what) {
  const [left, top, width, height] = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left * devicePixelRatio, r.top * devicePixelRatio, r.width * devicePixelRatio, r.height * devicePixelRatio]; })()`);
  const near = (v) => Math.abs(v - Math.round(v)) < 0.02;
  assert.ok(near(left) && near(top), `${what}: canvas at device pixel (${left}, ${top})`);
  const scale = Math.round(width / 256);
  assert.ok(scale >= 1 && near(width) && Math.round(width) === 256 * scale && Math.round(height) === 256 * scale,
            `${what}: ${width}x${height} device pixels`);
  const canvas = await page.evaluate(`Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 256, 256).data)`);
  const shot = await page.screenshot();
  // The screenshot may place the page a device pixel away from where the
  // layout reports it: the canvas is looked for within one pixel of there.
  const offBlocks = (x0, y0) => {
    let wrong = 0, first = '';
    for (let y = 0; y < 256 * scale; ++y)
      for (let x = 0; x < 256 * scale; ++x) {
        const c = ((y / scale | 0) * 256 + (x / scale | 0)) * 4;
        const s = ((y0 + y) * shot.width + x0 + x) * 4;
        if (shot.data[s] !== canvas[c] || shot.data[s + 1] !== canvas[c + 1] || shot.data[s + 2] !== canvas[c + 2])
          if (!wrong++) first = `(${x}, ${y}): ${[...shot.data.subarray(s, s + 3)]} for ${canvas.slice(c, c + 3)}`;
      }
    return { wrong, first };
  };
  let best = { wrong: Infinity };
  for (const dy of [0, 1, -1])
    for (const dx of [0, 1, -1]) {
      const x0 = Math.round(left) + dx, y0 = Math.round(top) + dy;
      if (x0 < 0 || y0 < 0 || x0 + 256 * scale > shot.width || y0 + 256 * scale > shot.height) continue;
      const found = offBlocks(x0, y0);
      if (found.wrong < best.wrong) best = found;
    }
  assert.equal(best.wrong, 0, `${what}: ${best.wrong} device pixels off their block, first at canvas device pixel ${best.first}`);
  return scale;
}

// Phones held either way and two laptops: the scale (device pixels per show
// pixel) is the largest at which the picture and the five controls beside or
// under it are all in view.
const kScreens = [
  { width: 667, height: 375, ratio: 2, scale: 2 },      // held sideways: the picture beside the controls
  { width: 740, height: 360, ratio: 3, scale: 3 },
  { width: 640, height: 360, ratio: 3, scale: 3 },
  { width: 568, height: 320, ratio: 2, scale: 2 },      // the shortest: 256 of 320 CSS pixels
  { width: 844, height: 390, ratio: 3, scale: 4 },
  { width: 360, height: 640, ratio: 3, scale: 3 },      // upright: the controls under the picture
  { width: 390, height: 844, ratio: 3, scale: 4 },
  { width: 412, height: 915, ratio: 3, scale: 4 },
  { width: 800, height: 1280, ratio: 2, scale: 6 },
  { width: 1350, height: 940, ratio: 1, scale: 3, laptop: true },
  { width: 1366, height: 768, ratio: 1, scale: 2, laptop: true },
];

const kFive = ['next', 'pause', 'end', 'mute'].map(control).concat('#fullscreen');

test('on every screen the whole picture, at the largest exact scale that fits, and the five controls are in view', { timeout: 240000 }, async () => {
  const page = await openPhone();
  await tapToStart(page, { hash: false });
  await page.waitFor('Module.hostWebTest.frames.length >= 140', 60);
  await page.tap(...await page.centre(control('pause')));
  const { held, after: still } = await waitForStill(page);
  assert.equal(still, held);
  for (const screen of kScreens) {
    const what = `${screen.width}x${screen.height}@${screen.ratio}`;
    const upright = screen.height > screen.width;
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: screen.width, height: screen.height, deviceScaleFactor: screen.ratio, mobile: !screen.laptop,
      screenOrientation: { type: upright ? 'portraitPrimary' : 'landscapePrimary', angle: upright ? 0 : 90 },
    });
    await page.waitFor(`innerWidth === ${screen.width} && innerHeight === ${screen.height}`);
    await page.evaluate('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
    const boxes = await page.evaluate(`${JSON.stringify(['#screen', ...kFive])}.map((selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return [selector, r.left, r.top, r.right, r.bottom, r.width * r.height];
    })`);
    for (const [selector, left, top, right, bottom, area] of boxes)
      assert.ok(area > 0 && left >= 0 && top >= 0 && right <= screen.width + 0.01 && bottom <= screen.height + 0.01,
                `${what}: ${selector} at ${[left, top, right, bottom].map(Math.round)}, out of view`);
    assert.equal(await page.evaluate('document.documentElement.scrollWidth'), screen.width, `${what}: the page is wider than the screen`);
    assert.equal(await checkBlocks(page, what), screen.scale, `${what}: the scale`);
  }
  await page.send('Page.close');
});
